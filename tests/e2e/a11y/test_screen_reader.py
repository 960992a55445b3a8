"""The program as a screen reader finds it: its tree, its events, what a client may change, and
what it costs when no screen reader can run. Each test runs in a process of its own (CTest
starts them one by one), with a desktop of its own."""

import os
import signal
import time
import unittest

from a11y_desktop import Desktop, REACT_S, START_S, wait_until

BINARY = os.environ["TINCTURO_BINARY"]
ROOT = "/org/a11y/atspi/accessible/"


def import_pyatspi(desktop):
    # The client library finds the buses through the environment when it is first imported.
    os.environ["DISPLAY"] = desktop.display
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = desktop.session_address
    os.environ["AT_SPI_BUS_ADDRESS"] = desktop.a11y_address
    import pyatspi
    return pyatspi


def find_application(pyatspi):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Tincturo":
            return app
    return None


def walk(node, parent_id, out):
    out[node.accessibleId] = (node, parent_id)
    for child in node:
        walk(child, node.accessibleId, out)


class DirectBus:
    """Our objects called straight on the accessibility bus, without the registry (which a
    test may have stopped)."""

    def __init__(self, address):
        import dbus
        self.dbus = dbus
        self.bus = dbus.bus.BusConnection(address)
        self.name = None

    def find_program(self):
        for name in self.bus.list_names():
            if not name.startswith(":") or name == self.bus.get_unique_name():
                continue
            try:
                root = self.bus.get_object(name, ROOT + "root", introspect=False)
                kit = root.Get("org.a11y.atspi.Application", "ToolkitName",
                               dbus_interface="org.freedesktop.DBus.Properties", timeout=2)
            except self.dbus.DBusException:
                continue
            if kit == "Tincturo":
                self.name = name
                return name
        return None

    def get(self, path, interface, prop):
        target = self.bus.get_object(self.name, ROOT + path, introspect=False)
        return target.Get(interface, prop, dbus_interface="org.freedesktop.DBus.Properties",
                          timeout=5)

    def text(self, path):
        target = self.bus.get_object(self.name, ROOT + path, introspect=False)
        return str(target.GetText(0, -1, dbus_interface="org.a11y.atspi.Text", timeout=5))

    def call(self, path, interface, member, *args, signature=None):
        target = self.bus.get_object(self.name, ROOT + path, introspect=False)
        return target.get_dbus_method(member, interface)(*args, signature=signature, timeout=5)


class ScreenReaderTest(unittest.TestCase):
    def desktop(self, **kwargs):
        desktop = Desktop(**kwargs)
        self.addCleanup(desktop.close)
        return desktop

    def started(self, **kwargs):
        desktop = self.desktop(**kwargs)
        desktop.start_program(BINARY)
        return desktop

    # ---- The tree

    # (id, role, name, parent's id, description or None, labelled by or None)
    TREE = [
        ("Form1", "frame", "Tincturo 2.0", "", None, None),
        ("Form1.GroupBox1", "panel", "Optimizer", "Form1", None, None),
        ("Form1.colorbox2", "image", "Current colour", "Form1.GroupBox1", "#000000", None),
        ("Form1.redscroll", "slider", "Red", "Form1.GroupBox1", None, None),
        ("Form1.greenscroll", "slider", "Green", "Form1.GroupBox1", None, None),
        ("Form1.bluescroll", "slider", "Blue", "Form1.GroupBox1", None, None),
        ("Form1.GroupBox2", "panel", "Characteristics", "Form1", None, None),
        ("Form1.html", "entry", "HTML Color:", "Form1.GroupBox2", None, "Form1.Label4"),
        ("Form1.delphi", "entry", "Delphi Color:", "Form1.GroupBox2", None, "Form1.Label5"),
        ("Form1.r", "entry", "RGB Color: Red", "Form1.GroupBox2", None, None),
        ("Form1.g", "entry", "RGB Color: Green", "Form1.GroupBox2", None, None),
        ("Form1.b", "entry", "RGB Color: Blue", "Form1.GroupBox2", None, None),
        ("Form1.GroupBox3", "panel", "Color Selector", "Form1", None, None),
        ("Form1.Image2", "image", "Spectrum", "Form1.GroupBox3", None, None),
        ("Form1.colorbox", "image", "Sampling swatch", "Form1.GroupBox3",
         "Drag your mouse over a color to get the color codes", None),
        # The decorated panel's controls move up to the window: the panels hold nothing.
        ("Form1.Image1", "image", "Tincturo", "Form1", None, None),
        ("Form1.status", "status bar", "Welcome to Tincturo", "Form1", None, None),
        ("Form1.Label8", "push button", "Close", "Form1", None, None),
        ("Form1.about", "push button", "About", "Form1", None, None),
        ("Form1.exit", "push button", "Exit", "Form1", None, None),
        ("Form2", "dialog", "About", "", None, None),
        ("Form2.Label5", "label", "Program Name: Tincturo", "Form2", None, None),
        ("Form2.Panel7", "link", "https://tincturo.test", "Form2", None, None),
        ("Form2.exit", "push button", "Okay", "Form2", None, None),
    ]
    HIDDEN = ["Form1.Shape1", "Form1.main", "Form1.Panel4", "Form1.Panel5", "Form1.Panel1",
              "Form2.Panel2", "Form2.Panel3", "Form2.Panel6", "Form2.main"]
    CLICKABLE = ["Form1.Label8", "Form1.about", "Form1.exit", "Form2.Panel7", "Form2.exit"]

    def test_both_windows_tree_holds_the_table_and_every_link_agrees(self):
        desktop = self.started()
        pyatspi = import_pyatspi(desktop)
        app = wait_until(lambda: find_application(pyatspi), START_S, "the program on the bus")
        nodes = {}
        for window in app:
            walk(window, "", nodes)
        for ident, role, name, parent, description, labelled in self.TREE:
            with self.subTest(ident):
                self.assertIn(ident, nodes)
                node, parent_id = nodes[ident]
                self.assertEqual((node.getRoleName(), node.name, parent_id), (role, name, parent))
                if description is not None:
                    self.assertEqual(node.description, description)
                targets = [r.getTarget(0).accessibleId for r in node.getRelationSet()
                           if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
                self.assertEqual(targets, [labelled] if labelled else [])
                actions = []
                if ident in self.CLICKABLE:
                    action = node.queryAction()
                    actions = [action.getName(i) for i in range(action.nActions)]
                self.assertEqual(actions, ["click"] if ident in self.CLICKABLE else [])
        for ident in self.HIDDEN:
            self.assertNotIn(ident, nodes)
        # Children, counts, indices and parents tell one story.
        for ident, (node, parent_id) in nodes.items():
            with self.subTest(links=ident):
                children = list(node)
                self.assertEqual(node.childCount, len(children))
                for index, child in enumerate(children):
                    self.assertEqual(child.getIndexInParent(), index)
                    self.assertEqual(node.getChildAtIndex(index).accessibleId, child.accessibleId)
                    self.assertEqual(child.parent.accessibleId, ident)
        slider = nodes["Form1.redscroll"][0].queryValue()
        self.assertEqual((slider.minimumValue, slider.maximumValue, slider.minimumIncrement,
                          slider.currentValue), (0.0, 255.0, 1.0, 0.0))
        # Showing: the normal window shows the sliders, not the panel (only maximised) or About.
        showing = {i for i, (n, _) in nodes.items() if n.getState().contains(pyatspi.STATE_SHOWING)}
        self.assertTrue({"Form1", "Form1.redscroll", "Form1.html"} <= showing)
        self.assertFalse({"Form1.about", "Form2", "Form2.exit"} & showing)
        self.assertTrue(nodes["Form1.redscroll"][0].getState().contains(pyatspi.STATE_FOCUSED))

    # ---- Events

    def test_tab_moves_the_focus_and_right_on_a_slider_changes_its_value_and_the_html_code(self):
        desktop = self.started()
        pyatspi = import_pyatspi(desktop)
        from gi.repository import GLib
        wait_until(lambda: find_application(pyatspi), START_S, "the program on the bus")
        seen = []

        def on_event(event):
            try:
                source = event.source.accessibleId
                focused = event.source.getState().contains(pyatspi.STATE_FOCUSED)
            except Exception:
                return
            if event.type.startswith("object:state-changed:focused"):
                # The state is already what the event says when it arrives.
                seen.append(("focus", source, event.detail1, focused == bool(event.detail1)))
            elif event.type.startswith("object:property-change:accessible-value"):
                seen.append(("value", source, event.source.queryValue().currentValue))
            elif event.type.startswith("object:text-changed:insert") and source == "Form1.html":
                seen.append(("insert", source, event.any_data))

        for kind in ("object:state-changed:focused", "object:property-change:accessible-value",
                     "object:text-changed"):
            pyatspi.Registry.registerEventListener(on_event, kind)
        # Each key once the events of the one before have come: the state read in the listener
        # is then the one the event announced.
        steps = [
            ("Tab", [("focus", "Form1.redscroll", 0, True), ("focus", "Form1.greenscroll", 1, True)]),
            ("shift+Tab", [("focus", "Form1.greenscroll", 0, True),
                           ("focus", "Form1.redscroll", 1, True)]),
            ("Right", [("value", "Form1.redscroll", 1.0), ("insert", "Form1.html", "1")]),
        ]
        expected = [event for _, events in steps for event in events]
        deadline = time.monotonic() + REACT_S
        step = {"next": 0, "waiting_for": 0}

        def drive():
            if len(seen) >= step["waiting_for"] and step["next"] < len(steps):
                key, events = steps[step["next"]]
                step["next"] += 1
                step["waiting_for"] += len(events)
                desktop.keys(key)
            if len(seen) >= len(expected) or time.monotonic() > deadline:
                pyatspi.Registry.stop()
                return False
            return True

        GLib.timeout_add(50, drive)
        pyatspi.Registry.start()
        self.assertEqual(seen[:len(expected)], expected)

    # ---- What a client may change

    def test_writing_a_slider_value_moves_it_and_rewrites_the_five_codes(self):
        desktop = self.started()
        pyatspi = import_pyatspi(desktop)
        app = wait_until(lambda: find_application(pyatspi), START_S, "the program on the bus")
        nodes = {}
        walk(app[0], "", nodes)
        cases = [  # (slider, value written, value kept, html, delphi, r, g, b)
            ("Form1.redscroll", 128.4, 128, "#800000", "clMaroon", "128", "0", "0"),
            ("Form1.bluescroll", 300.0, 255, "#8000FF", "$00FF0080", "128", "0", "255"),
            ("Form1.greenscroll", -5.0, 0, "#8000FF", "$00FF0080", "128", "0", "255"),
        ]
        for slider, written, kept, *codes in cases:
            with self.subTest(slider=slider, written=written):
                nodes[slider][0].queryValue().currentValue = written

                def now():
                    return [nodes[slider][0].queryValue().currentValue] + [
                        nodes["Form1." + f][0].queryText().getText(0, -1)
                        for f in ("html", "delphi", "r", "g", "b")]

                wait_until(lambda: now() == [float(kept)] + codes, REACT_S,
                           "the codes %s; now %s" % (codes, now()))

    def test_malformed_calls_get_errors_and_the_program_goes_on(self):
        desktop = self.started()
        direct = DirectBus(desktop.a11y_address)
        wait_until(direct.find_program, START_S, "the program on the bus")
        dbus = direct.dbus
        calls = [  # (path, interface, member, args, signature)
            ("Form1/html", "org.a11y.atspi.Text", "GetText", ("x",), "s"),
            ("Form1/html", "org.a11y.atspi.Value", "GetText", (0, 1), "ii"),
            ("Form1/nothing", "org.a11y.atspi.Accessible", "GetRole", (), ""),
            ("Form1/redscroll", "org.a11y.atspi.Accessible", "NoSuchMethod", (), ""),
            ("Form1/redscroll", "org.freedesktop.DBus.Properties", "Set",
             ("org.a11y.atspi.Value", "CurrentValue", dbus.String("1")), "ssv"),
            ("Form1/redscroll", "org.freedesktop.DBus.Properties", "Set",
             ("org.a11y.atspi.Accessible", "Name", dbus.String("x")), "ssv"),
            # The panel's buttons show only when the window is maximised: no click.
        ]
        for path, interface, member, args, signature in calls:
            with self.subTest(member=member, path=path):
                with self.assertRaises(dbus.DBusException):
                    direct.call(path, interface, member, *args, signature=signature)
        self.assertFalse(direct.call("Form1/exit", "org.a11y.atspi.Action", "DoAction", 0,
                                     signature="i"))
        # A paste's room bounds what a client may write into a field.
        self.assertTrue(direct.call("Form1/html", "org.a11y.atspi.EditableText",
                                    "SetTextContents", "7" * 100000, signature="s"))
        self.assertEqual(len(direct.text("Form1/html")), 32767)
        self.assertEqual(direct.get("Form1/redscroll", "org.a11y.atspi.Value", "CurrentValue"), 0)

    # ---- When to connect

    def test_a_screen_reader_enabled_after_the_start_still_finds_the_program(self):
        desktop = self.started(enabled=False)
        direct = DirectBus(desktop.a11y_address)
        self.assertIsNone(direct.find_program())
        desktop.set_enabled(True)
        wait_until(direct.find_program, START_S, "the program on the bus once enabled")
        self.assertEqual(direct.get("Form1/redscroll", "org.a11y.atspi.Accessible", "Name"), "Red")

    def test_without_a_launcher_nothing_is_loaded_or_opened(self):
        desktop = self.started(launcher=False)
        pid = desktop.program.pid
        # Activated again: each activation while not connected looks for the launcher anew.
        desktop.run(["xdotool", "windowminimize", "--sync", desktop.main_window])
        desktop.run(["xdotool", "windowactivate", "--sync", desktop.main_window])
        with open("/proc/%d/maps" % pid) as maps:
            self.assertNotIn("libsystemd", maps.read())
        sockets = [fd for fd in os.listdir("/proc/%d/fd" % pid)
                   if os.readlink("/proc/%d/fd/%s" % (pid, fd)).startswith("socket:")]
        self.assertEqual(len(sockets), 1, "only the X connection")

    # ---- Faults

    def test_a_hung_registry_never_freezes_the_window(self):
        # Stopped once the program is on the bus (every key then waits on it), or before the
        # program starts (its greeting to the registry is never answered).
        for stopped_first in (False, True):
            with self.subTest(stopped_first=stopped_first):
                desktop = self.desktop()
                if stopped_first:
                    os.kill(desktop.registry_pid, signal.SIGSTOP)
                desktop.start_program(BINARY)
                direct = DirectBus(desktop.a11y_address)
                wait_until(direct.find_program, START_S, "the program's objects on the bus")
                os.kill(desktop.registry_pid, signal.SIGSTOP)
                desktop.keys("Right", "Right", "Right", "Tab", "Right")

                def values():
                    return (direct.get("Form1/redscroll", "org.a11y.atspi.Value", "CurrentValue"),
                            direct.get("Form1/greenscroll", "org.a11y.atspi.Value",
                                       "CurrentValue"),
                            direct.text("Form1/html"))

                wait_until(lambda: values() == (3, 1, "#030100"), REACT_S,
                           "the keys to reach the window")


if __name__ == "__main__":
    unittest.main()
