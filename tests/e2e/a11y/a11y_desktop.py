"""A private desktop for the screen-reader tests: Xvfb and openbox, a session bus of its own,
and on request the accessibility bus launcher on it (with its bus and registry), then the
program. Everything started ends with the desktop. Waits are polls with generous deadlines:
a condition that holds ends them at once, a loaded machine only makes them longer."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

# Generous: the sanitizer build starts several times slower.
START_S = 60.0
REACT_S = 20.0


def wait_until(condition, timeout_s, what):
    deadline = time.monotonic() + timeout_s
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


class Desktop:
    def __init__(self, launcher=True, enabled=True):
        self.dir = tempfile.mkdtemp(prefix="tincturo-a11y-")
        self.runtime = os.path.join(self.dir, "run")
        self.home = os.path.join(self.dir, "home")
        os.makedirs(self.runtime, mode=0o700)
        os.makedirs(self.home)
        self.log = open(os.path.join(self.dir, "log"), "w")
        self.processes = []
        self.program = None
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.home, GSETTINGS_BACKEND="memory",
                        NO_AT_BRIDGE="1")
        try:
            self._start_x()
            self._start_session_bus()
            if launcher:
                self._start_launcher(enabled)
        except BaseException:
            self.close()
            raise

    # ---- Starting

    def _spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, stdout=self.log, stderr=self.log,
                                   stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def _start_x(self):
        read, write = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.display = ":" + number
        self.env["DISPLAY"] = self.display
        self._spawn(["openbox", "--sm-disable"])
        wait_until(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).find("window id") >= 0,
                   START_S, "openbox")

    def _start_session_bus(self):
        self.session_address = "unix:path=" + os.path.join(self.runtime, "bus")
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                           "--address=" + self.session_address])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.session_address
        wait_until(lambda: bus.poll() is None and os.path.exists(os.path.join(self.runtime, "bus")),
                   START_S, "the session bus")

    def _start_launcher(self, enabled):
        # The bus starts the launcher at the first call, as a desktop's does.
        self.a11y_address = wait_until(
            lambda: self.session_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"),
            START_S, "the accessibility bus launcher").split('"')[1]
        self.launcher_pid = self.owner_pid(self.session_address, "org.a11y.Bus")
        if enabled:
            self.set_enabled(True)
        # The registry starts with the bus: asked for at once so that its pid is known.
        self.registry_pid = wait_until(
            lambda: self.owner_pid(self.a11y_address, "org.a11y.atspi.Registry", start=True),
            START_S, "the registry")

    # ---- Buses

    def run(self, argv):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30)
        return result.stdout if result.returncode == 0 else ""

    def session_call(self, destination, path, member, *arguments):
        return self.run(["dbus-send", "--session", "--type=method_call", "--print-reply",
                         "--dest=" + destination, path, member, *arguments])

    def owner_pid(self, address, name, start=False):
        if start:
            self.run(["dbus-send", "--bus=" + address, "--type=method_call", "--print-reply",
                      "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus.StartServiceByName", "string:" + name, "uint32:0"])
        reply = self.run(["dbus-send", "--bus=" + address, "--type=method_call", "--print-reply",
                          "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name])
        words = reply.split()
        return int(words[-1]) if words and words[-1].isdigit() else None

    def set_enabled(self, on):
        self.session_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                          "string:org.a11y.Status", "string:IsEnabled",
                          "variant:boolean:" + ("true" if on else "false"))

    # ---- The program

    def start_program(self, binary):
        self.program = self._spawn([binary])
        self.main_window = wait_until(
            lambda: self.run(["xdotool", "search", "--onlyvisible", "--name", "^Tincturo 2.0$"]).split(),
            START_S, "the main window")[0]
        # Focused: keys typed now reach it.
        wait_until(lambda: self.run(["xdotool", "getwindowfocus"]).strip() == self.main_window,
                   START_S, "the main window's focus")

    def keys(self, *names):
        self.run(["xdotool", "key", "--delay", "40", *names])

    # ---- Ending

    def close(self):
        extra = []
        for name in ("launcher_pid", "registry_pid"):
            pid = getattr(self, name, None)
            if pid:
                extra.append(pid)
        for pid in reversed([p.pid for p in self.processes] + extra):
            try:
                os.kill(pid, signal.SIGCONT)
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def log_text(self):
        self.log.flush()
        with open(os.path.join(self.dir, "log")) as f:
            return f.read()[-4000:]
