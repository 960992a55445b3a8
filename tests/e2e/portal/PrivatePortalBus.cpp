/*
 * Runs a private dbus-daemon from a fresh folder under /tmp and, on request, the portal front-end
 * with the test back-end behind it, so a test talks to a portal whose answers it controls. The
 * constructor writes the bus configuration and waits for the bus's own name, and StartPortalAs
 * refuses to run while no bus is up. Every startup wait goes through WaitForName, which polls
 * NameHasOwner over a short-lived client connection and gives up as soon as the awaited child is
 * reaped. The back-end's standard output file is also the record of picks that BackendLines
 * parses. Fail keeps only the first failure, together with the logs at that moment, and the
 * destructor ends each process still held and removes the folder.
 */
#include "tests/e2e/portal/PrivatePortalBus.h"
#include "tests/e2e/support/TextFile.h"

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/WaitUntil.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <unistd.h>

namespace {

// The back-end's bus name, which the .portal file written in StartPortalAs names as DBusName.
constexpr const char* kBackendName = "org.freedesktop.impl.portal.desktop.tincturotest";
// Must match both UseIn in the .portal file and XDG_CURRENT_DESKTOP given to the front-end, so
// that the front-end picks this back-end.
constexpr const char* kDesktopName = "tincturotest";
constexpr const char* kFrontEnd = "/usr/libexec/xdg-desktop-portal";

// True when `name` has an owner on the bus at `address`; a bus not yet listening is false.
bool NameHasOwner(const std::string& address, const std::string& name) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) {
        return false;
    }
    bool owned = false;
    if (sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_set_method_call_timeout(bus, 2000000) >= 0 && sd_bus_start(bus) >= 0) {
        sd_bus_message* reply = nullptr;
        int has = 0;
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                               name.c_str()) >= 0 &&
            sd_bus_message_read(reply, "b", &has) >= 0) {
            // A failed call or read leaves owned false, which the polling in WaitForName treats as
            // not yet.
            owned = has != 0;
        }
        sd_bus_message_unref(reply);
    }
    sd_bus_flush_close_unref(bus);
    return owned;
}

} // namespace

PrivatePortalBus::PrivatePortalBus() {
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's name.
    char pattern[] = "/tmp/tincturo-bus-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        // An early return leaves busPid_ at -1, so IsRunning is false. It also leaves dir_ empty,
        // so the destructor removes nothing.
        Fail("cannot make a temporary folder");
        return;
    }
    dir_ = pattern;
    logPath_ = dir_ + "/log";
    backendOutputPath_ = dir_ + "/backend-picks";
    const std::string socket = dir_ + "/bus";
    // The socket lives inside the folder, so it goes when the folder is removed.
    address_ = "unix:path=" + socket;
    // Only a service folder of our own, empty unless a test makes the portal activatable: a call
    // to a missing name fails instead of starting the system's service.
    std::filesystem::create_directories(dir_ + "/services");
    std::ofstream(dir_ + "/bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n  <type>session</type>\n  <listen>"
        << address_ << "</listen>\n  <servicedir>" << dir_
        << "/services</servicedir>\n  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
           "  </policy>\n</busconfig>\n";
    // --nofork keeps dbus-daemon as our own child, so EndChild can end and reap it. Its output is
    // appended to the shared log.
    busPid_ = SpawnChild(
        {"dbus-daemon", "--config-file=" + dir_ + "/bus.conf", "--nofork", "--nopidfile"}, {},
        logPath_);
    if (busPid_ <= 0) {
        Fail("dbus-daemon cannot be started");
        return;
    }
    // WaitForName sets busPid_ to -1 if the daemon exits, which also makes IsRunning false.
    if (!WaitForName("org.freedesktop.DBus", busPid_, 20000)) {
        Fail("the private session bus did not come up");
    }
}

PrivatePortalBus::~PrivatePortalBus() {
    // Started by the bus, not by us: ended by its pid, which the bus told.
    if (activatedFrontEndPid_ > 0) {
        kill(activatedFrontEndPid_, SIGTERM);
    }
    // Ends the front-end and the back-end before the bus, then marks each pid as -1 so no pid is
    // ended twice.
    for (pid_t* pid : {&frontEndPid_, &backendPid_, &busPid_}) {
        if (*pid > 0) {
            EndChild(*pid);
        }
        *pid = -1;
    }
    // dir_ is empty only when mkdtemp failed.
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

bool PrivatePortalBus::StartPortal(const std::vector<std::string>& backendMode, int timeoutMs) {
    return StartPortalAs(backendMode, false, 0, timeoutMs);
}

bool PrivatePortalBus::MakePortalActivatable(const std::vector<std::string>& backendMode,
                                             int startDelayMs) {
    return StartPortalAs(backendMode, true, startDelayMs, 20000);
}

// Asks the bus for the Unix pid of the connection that owns the portal name. pid stays 0 when the
// name has no owner or any step fails. A nonzero pid is recorded for the destructor only when we
// did not spawn the front-end ourselves, that is, when the bus activated it.
pid_t PrivatePortalBus::PortalPid() {
    sd_bus* bus = nullptr;
    std::uint32_t pid = 0;
    if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address_.c_str()) >= 0 &&
        sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0) {
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "GetConnectionUnixProcessID", nullptr,
                               &reply, "s", "org.freedesktop.portal.Desktop") >= 0) {
            sd_bus_message_read(reply, "u", &pid);
        }
        sd_bus_message_unref(reply);
    }
    sd_bus_flush_close_unref(bus);
    if (pid > 0 && frontEndPid_ <= 0) {
        activatedFrontEndPid_ = static_cast<pid_t>(pid);
    }
    return static_cast<pid_t>(pid);
}

bool PrivatePortalBus::StartPortalAs(const std::vector<std::string>& backendMode, bool activatable,
                                     int startDelayMs, int timeoutMs) {
    if (!IsRunning()) {
        return false;
    }
    // These match only as the sole argument. The back-end then runs silent, and the .portal file
    // leaves out one interface instead.
    const bool noPicker = backendMode == std::vector<std::string>{"nopicker"};
    const bool noAccess = backendMode == std::vector<std::string>{"noaccess"};
    std::vector<std::string> argv{TEST_PORTAL_BACKEND, kBackendName};
    if (noPicker || noAccess) {
        argv.push_back("silent");
    } else {
        // Other modes are passed through as they are: {"pick","0.2","0.4","0.6"} gives
        // TEST_PORTAL_BACKEND NAME pick 0.2 0.4 0.6.
        argv.insert(argv.end(), backendMode.begin(), backendMode.end());
    }
    // The back-end's output goes to its own file, which BackendLines and Log read later.
    backendPid_ = SpawnChild(argv, {AddressVariable()}, backendOutputPath_);
    if (backendPid_ <= 0 || !WaitForName(kBackendName, backendPid_, timeoutMs)) {
        Fail("the test portal back-end did not come up");
        return false;
    }
    const std::string portals = dir_ + "/portals";
    std::filesystem::create_directories(portals);
    // With "nopicker", Interfaces lists only Access; with "noaccess", it lists only Screenshot.
    std::ofstream(portals + "/tincturotest.portal")
        << "[portal]\nDBusName=" << kBackendName
        << "\nInterfaces=" << (noPicker ? "" : "org.freedesktop.impl.portal.Screenshot;")
        << (noAccess ? "" : "org.freedesktop.impl.portal.Access;") << "\nUseIn=" << kDesktopName
        << "\n";
    if (activatable) {
        // The bus starts the front-end at the first call, as a desktop's session bus does.
        std::ostringstream start;
        // The bus starts the service without our environment, so /usr/bin/env supplies the
        // variables that SpawnChild passes in the direct path.
        start << "/usr/bin/env XDG_DESKTOP_PORTAL_DIR=" << portals
              << " XDG_CURRENT_DESKTOP=" << kDesktopName << " XDG_RUNTIME_DIR=" << dir_ << " "
              << kFrontEnd << " -r";
        std::ofstream(dir_ + "/services/org.freedesktop.portal.Desktop.service")
            << "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec="
            << (startDelayMs > 0 ? "/bin/sh -c \"sleep " + std::to_string(startDelayMs / 1000.0) +
                                       "; exec " + start.str() + "\""
                                 : start.str())
            << "\n";
        return true; // the bus watches its service folder
    }
    // The bare "G_MESSAGES_DEBUG" removes that variable from the child's environment.
    frontEndPid_ = SpawnChild({kFrontEnd, "-r"},
                              {AddressVariable(), "XDG_DESKTOP_PORTAL_DIR=" + portals,
                               std::string("XDG_CURRENT_DESKTOP=") + kDesktopName,
                               "XDG_RUNTIME_DIR=" + dir_, "G_MESSAGES_DEBUG"},
                              logPath_);
    if (frontEndPid_ <= 0 ||
        !WaitForName("org.freedesktop.portal.Desktop", frontEndPid_, timeoutMs)) {
        Fail("the portal front-end did not come up");
        return false;
    }
    return true;
}

// The lambda records whether the owner was reaped, so a dead child ends the wait at once instead
// of running out the timeout. The result of WaitUntil is not used; a final NameHasOwner check
// decides.
bool PrivatePortalBus::WaitForName(const std::string& name, pid_t& owner, int timeoutMs) {
    bool ended = false;
    WaitUntil([&] { return (ended = ChildReaped(owner)) || NameHasOwner(address_, name); },
              timeoutMs);
    if (ended) {
        owner = -1; // reaped: the pid is no longer ours to end
    }
    return !ended && NameHasOwner(address_, name);
}

// rfind with position 0 matches only at the start of the line: "pick handle=/x/y" with prefix
// "pick handle=" yields "/x/y". A missing file yields no lines.
std::vector<std::string> PrivatePortalBus::BackendLines(const std::string& prefix) const {
    std::vector<std::string> values;
    std::istringstream lines(ReadTextFile(backendOutputPath_));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0) {
            values.push_back(line.substr(prefix.size()));
        }
    }
    return values;
}

std::vector<std::string> PrivatePortalBus::PickParents() const {
    return BackendLines("pick parent=");
}

std::vector<std::string> PrivatePortalBus::PickHandles() const {
    return BackendLines("pick handle=");
}

// Only a front-end we spawned is killed; one the bus activated is left. Resetting the pid keeps
// the destructor from ending it again.
void PrivatePortalBus::KillFrontEnd() {
    if (frontEndPid_ > 0) {
        kill(frontEndPid_, SIGKILL);
        WaitForChildExit(frontEndPid_, 5000);
        frontEndPid_ = -1;
    }
}

std::string PrivatePortalBus::Log() const {
    return ReadTextFile(logPath_) + ReadTextFile(backendOutputPath_);
}

// Only the first failure is kept, so later consequences do not hide the cause.
void PrivatePortalBus::Fail(const std::string& why) {
    if (failure_.empty()) {
        failure_ = why + "\n" + Log();
    }
}
