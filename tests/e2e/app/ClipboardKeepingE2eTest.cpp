// What the program puts on CLIPBOARD outlives it: the line of `tincturo --pick --copy`, kept by a
// small background owner, and a code copied from a field when the window program ends, handed to
// the clipboard manager where one runs and otherwise kept the same way.

#include "tests/e2e/app/TincturoSession.h"
#include "tests/e2e/support/TextFile.h"

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

Atom AtomNamed(Display* d, const char* name) {
    return XInternAtom(d, name, False);
}

// The answer of a selection owner to one conversion, as the requestor finds it.
struct Reply {
    bool notified = false; // a SelectionNotify came
    Atom property = None;  // as the notification names it: None for a refusal
    Atom type = None;
    int format = 0;
    std::string bytes;       // format 8
    std::vector<long> items; // format 32
};

// Converts CLIPBOARD to `target` into `property` of `requestor` (a window of `d`) and waits for
// the owner's answer.
Reply Convert(Display* d, Window requestor, Atom target, Atom property, int timeoutMs = kReactMs) {
    Reply reply;
    const Atom clipboard = AtomNamed(d, "CLIPBOARD");
    XDeleteProperty(d, requestor, property != None ? property : target);
    XConvertSelection(d, clipboard, target, property, requestor, CurrentTime);
    XFlush(d);
    XEvent event{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!XCheckTypedWindowEvent(d, requestor, SelectionNotify, &event)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return reply;
        }
        pollfd wait{ConnectionNumber(d), POLLIN, 0};
        poll(&wait, 1, 20);
        XEventsQueued(d, QueuedAfterReading);
    }
    reply.notified = true;
    reply.property = event.xselection.property;
    if (reply.property == None) {
        return reply;
    }
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, requestor, reply.property, 0, 1 << 16, True, AnyPropertyType,
                           &reply.type, &reply.format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (reply.format == 8) {
            reply.bytes.assign(reinterpret_cast<const char*>(data), count);
        } else if (reply.format == 32) {
            const auto* items = reinterpret_cast<const long*>(data);
            reply.items.assign(items, items + count);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return reply;
}

// The 8-bit text of a window property; empty when it is unset.
std::string TextProperty(Display* d, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, window, property, 0, 1 << 16, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 8) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return text;
}

Window ClipboardOwner(Display* d) {
    return XGetSelectionOwner(d, AtomNamed(d, "CLIPBOARD"));
}

// The process that says it owns the window (_NET_WM_PID), or -1.
pid_t ProcessOf(Display* d, Window window) {
    const std::vector<unsigned long> pid = LongProperty(d, window, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? -1 : static_cast<pid_t>(pid.front());
}

// A process that has ended: gone, or a zombie nobody reaps (it is no child of ours).
bool ProcessEnded(pid_t pid) {
    const std::string stat = ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z");
}

// What a detached background process holds: its session, working folder and open descriptors.
struct Holdings {
    pid_t session = -1;
    std::string cwd;
    std::vector<std::string> descriptors; // "0 /dev/null", "3 socket" ...
};

Holdings HoldingsOf(pid_t pid) {
    Holdings held;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string stat = ReadTextFile(proc + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        pid_t group = 0;
        fields >> state >> parent >> group >> held.session;
    }
    std::error_code error;
    held.cwd = std::filesystem::read_symlink(proc + "/cwd", error).string();
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error)) {
        std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.rfind("socket:", 0) == 0) {
            target = "socket";
        }
        held.descriptors.push_back(entry.path().filename().string() + " " + target);
    }
    std::sort(held.descriptors.begin(), held.descriptors.end());
    return held;
}

constexpr const char* kPickColor = "#3A5F8C";

// `tincturo --pick --copy` on a bare Xvfb whose whole screen is kPickColour.
class PickCopyE2eTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{320, 240, 24}});
        if (server_->IsRunning()) {
            server_->RunProgram({"xsetroot", "-solid", kPickColor});
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_->IsRunning()) << server_->Failure();
        display_ = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(display_);
        input_ = std::make_unique<FakeInput>(display_.get());
        Display* d = display_.get();
        requestor_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        property_ = AtomNamed(d, "TEST_CLIPBOARD");
        // The test owns the clipboard first: a copy shows as a new owner.
        XSetSelectionOwner(d, AtomNamed(d, "CLIPBOARD"), requestor_, CurrentTime);
        ASSERT_EQ(ClipboardOwner(d), requestor_);
        char dir[] = "/tmp/tincturo-copy-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }

    void TearDown() override {
        if (pid_ > 0) {
            EndChild(pid_);
        }
        // Any keeper left ends when the test takes the clipboard back.
        if (display_) {
            XSetSelectionOwner(display_.get(), AtomNamed(display_.get(), "CLIPBOARD"), requestor_,
                               CurrentTime);
            XSync(display_.get(), False);
        }
        std::filesystem::remove_all(dir_);
    }

    // Runs the pick with these arguments after --pick, ends it with `key`; its status.
    std::optional<int> Pick(const std::vector<std::string>& arguments, KeySym key,
                            const std::vector<std::string>& envChanges = {}) {
        input_->MoveTo(100, 100);
        std::filesystem::remove(dir_ + "/out");
        std::filesystem::remove(dir_ + "/err");
        std::vector<std::string> argv = {TINCTURO_BINARY, "--pick"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = {"DISPLAY=" + server_->DisplayName()};
        env.insert(env.end(), envChanges.begin(), envChanges.end());
        pid_ = SpawnChildWithOutputs(argv, env, dir_ + "/out", dir_ + "/err");
        if (pid_ <= 0) {
            return std::nullopt;
        }
        // A pick that ends at once (refused arguments) is not waited for.
        std::optional<int> ended;
        const bool shown = WaitUntil(
            [&] {
                ended = WaitForChildExit(pid_, 0);
                return ended || !ViewablePopups(display_.get()).empty();
            },
            kStartMs);
        if (ended) {
            pid_ = -1;
            return ended;
        }
        if (!shown) {
            return std::nullopt;
        }
        input_->Tap(key);
        const std::optional<int> status = WaitForChildExit(pid_, kReactMs);
        if (status) {
            pid_ = -1;
        }
        return status;
    }

    static std::unique_ptr<XvfbServer> server_;
    XConnection display_;
    std::unique_ptr<FakeInput> input_;
    Window requestor_ = None;
    Atom property_ = None;
    std::string dir_;
    pid_t pid_ = -1;
};

std::unique_ptr<XvfbServer> PickCopyE2eTest::server_;

struct CopyCase {
    std::vector<std::string> arguments;
    const char* line;
};

TEST_F(PickCopyE2eTest, ThePickedLineStaysOnTheClipboardUntilAnotherProgramCopies) {
    const CopyCase cases[] = {
        {{"--copy"}, "#3A5F8C"},
        {{"--format", "all", "--copy"}, "#3A5F8C\t$008C5F3A\t58 95 140"},
        {{"--copy", "--format=rgb"}, "58 95 140"},
    };
    Display* d = display_.get();
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<int> status = Pick(c.arguments, XK_Return);
        ASSERT_EQ(status, 0) << ReadTextFile(dir_ + "/err");
        EXPECT_EQ(ReadTextFile(dir_ + "/out"), std::string(c.line) + "\n");
        EXPECT_EQ(ReadTextFile(dir_ + "/err"), "");

        // The pick has ended; the line is pasteable, from a process of its own.
        const Window owner = ClipboardOwner(d);
        ASSERT_NE(owner, requestor_) << "nothing was copied";
        ASSERT_NE(owner, None) << "the copy went with the pick";
        const Reply pasted = Convert(d, requestor_, AtomNamed(d, "UTF8_STRING"), property_);
        EXPECT_EQ(pasted.bytes, c.line);
        const pid_t keeper = ProcessOf(d, owner);
        ASSERT_GT(keeper, 0);
        EXPECT_FALSE(ProcessEnded(keeper));
        // Detached, holding nothing but its display connection.
        const Holdings held = HoldingsOf(keeper);
        EXPECT_EQ(held.session, keeper) << "not a session of its own";
        EXPECT_EQ(held.cwd, "/");
        ASSERT_EQ(held.descriptors.size(), 4u);
        EXPECT_EQ(held.descriptors[0], "0 /dev/null");
        EXPECT_EQ(held.descriptors[1], "1 /dev/null");
        EXPECT_EQ(held.descriptors[2], "2 /dev/null");
        EXPECT_TRUE(held.descriptors[3].ends_with(" socket")) << held.descriptors[3];

        // Another program copies: the keeper ends.
        XSetSelectionOwner(d, AtomNamed(d, "CLIPBOARD"), requestor_, CurrentTime);
        XSync(d, False);
        EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(keeper); }, kReactMs))
            << "the keeper outlived its selection";
    }
}

TEST_F(PickCopyE2eTest, ACancelledPickCopiesNothing) {
    EXPECT_EQ(Pick({"--copy"}, XK_Escape), 1);
    EXPECT_EQ(ReadTextFile(dir_ + "/out"), "");
    EXPECT_EQ(ClipboardOwner(display_.get()), requestor_) << "the clipboard changed hands";
}

TEST_F(PickCopyE2eTest, TheKeeperAnswersEachTextTargetAndShrugsOffHostileRequests) {
    ASSERT_EQ(Pick({"--copy"}, XK_Return), 0);
    Display* d = display_.get();
    const Window owner = ClipboardOwner(d);
    ASSERT_NE(owner, requestor_);
    ASSERT_NE(owner, None);
    const pid_t keeper = ProcessOf(d, owner);
    const Atom utf8 = AtomNamed(d, "UTF8_STRING");

    const Reply targets = Convert(d, requestor_, AtomNamed(d, "TARGETS"), property_);
    EXPECT_EQ(targets.type, XA_ATOM);
    for (const char* name : {"TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "STRING", "TEXT"}) {
        EXPECT_NE(std::find(targets.items.begin(), targets.items.end(),
                            static_cast<long>(AtomNamed(d, name))),
                  targets.items.end())
            << name << " is not offered";
    }
    struct TextCase {
        const char* target;
        Atom type;
    };
    for (const TextCase& c : {TextCase{"UTF8_STRING", utf8}, TextCase{"STRING", XA_STRING},
                              TextCase{"TEXT", XA_STRING}}) {
        SCOPED_TRACE(c.target);
        const Reply text = Convert(d, requestor_, AtomNamed(d, c.target), property_);
        EXPECT_EQ(text.property, property_);
        EXPECT_EQ(text.type, c.type);
        EXPECT_EQ(text.bytes, kPickColor);
    }
    // Targets it does not have are refused.
    for (const char* name : {"image/png", "DELETE", "INSERT_SELECTION"}) {
        SCOPED_TRACE(name);
        const Reply refused = Convert(d, requestor_, AtomNamed(d, name), property_);
        EXPECT_TRUE(refused.notified);
        EXPECT_EQ(refused.property, None);
    }
    // Several at once, as clipboard managers ask: each pair answered in its own property, a
    // refused one (a target it lacks, MULTIPLE within MULTIPLE, no property) marked None.
    {
        const Atom multiple = AtomNamed(d, "MULTIPLE");
        const Atom first = AtomNamed(d, "TEST_FIRST");
        const Atom second = AtomNamed(d, "TEST_SECOND");
        const long pairs[] = {static_cast<long>(utf8),
                              static_cast<long>(first),
                              static_cast<long>(AtomNamed(d, "image/png")),
                              static_cast<long>(AtomNamed(d, "TEST_NOT_WRITTEN")),
                              static_cast<long>(multiple),
                              static_cast<long>(property_),
                              static_cast<long>(XA_STRING),
                              static_cast<long>(second),
                              static_cast<long>(utf8),
                              static_cast<long>(None)};
        const Atom atomPair = AtomNamed(d, "ATOM_PAIR");
        XChangeProperty(d, requestor_, multiple, atomPair, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs), std::size(pairs));
        XEvent event{};
        XConvertSelection(d, AtomNamed(d, "CLIPBOARD"), multiple, multiple, requestor_,
                          CurrentTime);
        ASSERT_TRUE(WaitUntil(
            [&] { return XCheckTypedWindowEvent(d, requestor_, SelectionNotify, &event); },
            kReactMs));
        EXPECT_EQ(event.xselection.property, multiple);
        const std::vector<unsigned long> answered =
            LongProperty(d, requestor_, "MULTIPLE", atomPair);
        EXPECT_EQ(answered,
                  (std::vector<unsigned long>{utf8, first, AtomNamed(d, "image/png"), None,
                                              multiple, None, XA_STRING, second, utf8, None}));
        EXPECT_EQ(LongProperty(d, requestor_, "TEST_NOT_WRITTEN", XA_STRING).size(), 0u);
        for (const char* name : {"TEST_FIRST", "TEST_SECOND"}) {
            SCOPED_TRACE(name);
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, requestor_, AtomNamed(d, name), 0, 64, True, AnyPropertyType,
                               &type, &format, &count, &left, &data);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), data ? count : 0),
                      kPickColor);
            if (data != nullptr) {
                XFree(data);
            }
        }
        // Without a property to list its pairs in, MULTIPLE means nothing.
        EXPECT_EQ(Convert(d, requestor_, multiple, None).property, None);
    }
    // An old requestor that names no property finds the text under the target's name.
    const Reply old = Convert(d, requestor_, utf8, None);
    EXPECT_EQ(old.property, utf8);
    EXPECT_EQ(old.bytes, kPickColor);

    // A requestor gone before the answer, a request faked to write on the root, and a faked
    // loss of the selection.
    {
        XConnection other = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(other);
        Display* o = other.get();
        const Window doomed = XCreateSimpleWindow(o, DefaultRootWindow(o), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(o, AtomNamed(o, "CLIPBOARD"), utf8, property_, doomed, CurrentTime);
        XDestroyWindow(o, doomed);

        XEvent fake{};
        fake.xselectionrequest.type = SelectionRequest;
        fake.xselectionrequest.owner = owner;
        fake.xselectionrequest.requestor = DefaultRootWindow(o);
        fake.xselectionrequest.selection = AtomNamed(o, "CLIPBOARD");
        fake.xselectionrequest.target = utf8;
        fake.xselectionrequest.property = property_;
        XSendEvent(o, owner, False, NoEventMask, &fake);

        XEvent clear{};
        clear.xselectionclear.type = SelectionClear;
        clear.xselectionclear.window = owner;
        clear.xselectionclear.selection = AtomNamed(o, "CLIPBOARD");
        XSendEvent(o, owner, False, NoEventMask, &clear);
        XSync(o, False);
    }
    const Reply after = Convert(d, requestor_, utf8, property_);
    EXPECT_EQ(after.bytes, kPickColor) << "the keeper stopped answering";
    EXPECT_EQ(ClipboardOwner(d), owner);
    EXPECT_FALSE(ProcessEnded(keeper));
    EXPECT_TRUE(LongProperty(d, DefaultRootWindow(d), "TEST_CLIPBOARD", utf8).empty());
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), property_, 0, 16, False, AnyPropertyType, &type,
                       &format, &count, &left, &data);
    EXPECT_EQ(type, None) << "a faked request wrote on the root window";
    if (data != nullptr) {
        XFree(data);
    }

    XSetSelectionOwner(d, AtomNamed(d, "CLIPBOARD"), requestor_, CurrentTime);
    XSync(d, False);
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(keeper); }, kReactMs));
}

// Its resident memory in kB (VmRSS), 0 when it cannot be read.
long ResidentKb(pid_t pid) {
    std::istringstream status(ReadTextFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

TEST_F(PickCopyE2eTest, TheKeeperEndsWhenAnotherClientDestroysItsWindow) {
    ASSERT_EQ(Pick({"--copy"}, XK_Return), 0);
    Display* d = display_.get();
    const Window owner = ClipboardOwner(d);
    const pid_t keeper = ProcessOf(d, owner);
    ASSERT_GT(keeper, 0);

    // A destruction another client only tells of is none.
    XEvent told{};
    told.xdestroywindow.type = DestroyNotify;
    told.xdestroywindow.event = owner;
    told.xdestroywindow.window = owner;
    XSendEvent(d, owner, False, NoEventMask, &told);
    XSync(d, False);
    EXPECT_EQ(Convert(d, requestor_, AtomNamed(d, "UTF8_STRING"), property_).bytes, kPickColor);
    EXPECT_FALSE(ProcessEnded(keeper));

    // CLIPBOARD goes to None with the window, and nothing tells the keeper it lost it.
    XDestroyWindow(d, owner);
    XSync(d, False);
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(keeper); }, kReactMs))
        << "the keeper outlived its window";
}

// Requests that come faster than the keeper answers are answered in turn, not queued up in
// its memory: its size after 100,000 of them is its size before.
TEST_F(PickCopyE2eTest, TheKeepersMemoryStaysFlatUnderARequestFlood) {
    std::vector<std::string> env;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back (its quarantine) to catch late uses: with it,
    // every event ever read would count, however promptly it was freed. Its allocator also keeps
    // what a burst took, which the keeper gives back elsewhere: some 2.5 MB, after 100,000
    // requests as after 400,000 (Xlib's queue had grown by 21 MB).
    const char* options = std::getenv("ASAN_OPTIONS");
    env.push_back("ASAN_OPTIONS=" + std::string(options != nullptr ? options : "") +
                  ":quarantine_size_mb=0");
    constexpr long kFloodAllowanceKb = 4096;
#else
    constexpr long kFloodAllowanceKb = 1024;
#endif
    ASSERT_EQ(Pick({"--copy"}, XK_Return, env), 0);
    Display* d = display_.get();
    const pid_t keeper = ProcessOf(d, ClipboardOwner(d));
    ASSERT_GT(keeper, 0);
    const Atom clipboard = AtomNamed(d, "CLIPBOARD");
    const Atom targets[] = {AtomNamed(d, "UTF8_STRING"), AtomNamed(d, "TARGETS")};
    // Answered once first, so that what the first answer costs is in the size before.
    ASSERT_EQ(Convert(d, requestor_, targets[0], property_).bytes, kPickColor);
    const long before = ResidentKb(keeper);
    ASSERT_GT(before, 0);

    constexpr int kRequests = 100000;
    for (int sent = 0; sent < kRequests; sent += 1000) {
        for (int i = 0; i < 1000; ++i) {
            XConvertSelection(d, clipboard, targets[i % 2], property_, requestor_, CurrentTime);
        }
        // Our own answers are thrown away unread; the keeper's are still to come.
        XSync(d, True);
    }
    // Once the keeper has caught up (a request that comes while it is behind is dropped),
    // one asked for into a property of its own is answered: the flood is over.
    const Atom last = AtomNamed(d, "TEST_LAST");
    XEvent answer{};
    const auto answered = [&] {
        while (XCheckTypedWindowEvent(d, requestor_, SelectionNotify, &answer)) {
            if (answer.xselection.property == last) {
                return true;
            }
        }
        XEventsQueued(d, QueuedAfterReading);
        return false;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            XConvertSelection(d, clipboard, targets[0], last, requestor_, CurrentTime);
            XFlush(d);
            return WaitUntil(answered, 500);
        },
        4 * kStartMs))
        << "the keeper did not get through the flood";
    EXPECT_EQ(TextProperty(d, requestor_, last), kPickColor);
    const long after = ResidentKb(keeper);
    EXPECT_LT(after - before, kFloodAllowanceKb)
        << "from " << before << " kB to " << after << " kB";
    EXPECT_FALSE(ProcessEnded(keeper));
}

// In `ps`, the keeper says what it is, not the command line of the program it came from; its
// window says on which machine the process it names runs.
TEST_F(PickCopyE2eTest, TheKeeperIsNamedForWhatItIsAndNamesItsMachine) {
    ASSERT_EQ(Pick({"--copy", "--format", "rgb"}, XK_Return), 0);
    Display* d = display_.get();
    const Window owner = ClipboardOwner(d);
    const pid_t keeper = ProcessOf(d, owner);
    ASSERT_GT(keeper, 0);
    const std::string proc = "/proc/" + std::to_string(keeper);
    EXPECT_EQ(ReadTextFile(proc + "/comm"), "tincturo-keeper\n");
    std::string command = ReadTextFile(proc + "/cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    while (!command.empty() && command.back() == ' ') {
        command.pop_back();
    }
    EXPECT_EQ(command, "tincturo clipboard keeper");

    char host[256] = "";
    ASSERT_EQ(gethostname(host, sizeof host), 0);
    XTextProperty machine{};
    ASSERT_NE(XGetWMClientMachine(d, owner, &machine), 0) << "no WM_CLIENT_MACHINE";
    EXPECT_EQ(machine.encoding, XA_STRING);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(machine.value), machine.nitems), host);
    XFree(machine.value);
}

// The window program: a code copied from a field, then the program closed.
enum class Manager { Absent, Saving, Hanging, SavingWithoutTaking, Flooding };

struct FieldCase {
    const char* label;
    Manager manager;
    const char* option; // the clipboard manager's way of misbehaving, if any
};

// Whether CLIPBOARD ever had no owner while this watched, as the server reports every change
// of its owner (X Fixes): a bridge to another clipboard drops the text at such a moment.
class ClipboardGapWatch {
  public:
    explicit ClipboardGapWatch(Display* display) : display_(display) {
        int errorBase = 0;
        if (XFixesQueryExtension(display, &eventBase_, &errorBase)) {
            XFixesSelectSelectionInput(
                display, DefaultRootWindow(display), AtomNamed(display, "CLIPBOARD"),
                XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                    XFixesSelectionClientCloseNotifyMask);
            XSync(display, False);
            watching_ = true;
        }
    }

    bool Watching() const { return watching_; }

    // The changes reported so far: each new owner, "none" for a moment without one.
    std::vector<std::string> Changes() {
        XSync(display_, False);
        XEvent event{};
        while (XCheckTypedEvent(display_, eventBase_ + XFixesSelectionNotify, &event)) {
            const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
            const bool none =
                notice.subtype != XFixesSetSelectionOwnerNotify || notice.owner == None;
            changes_.push_back(none ? "none" : "owner");
        }
        return changes_;
    }

  private:
    Display* display_;
    int eventBase_ = 0;
    bool watching_ = false;
    std::vector<std::string> changes_;
};

class FieldCopyAfterExitE2eTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldCopyAfterExitE2eTest, TheCopiedCodePastesAfterTheProgramHasEnded) {
    TincturoSession session;
    ASSERT_TRUE(session.Ready());
    Display* d = session.X();
    pid_t managerPid = -1;
    if (GetParam().manager != Manager::Absent) {
        std::vector<std::string> argv = {CLIPBOARD_MANAGER_BINARY};
        if (GetParam().option != nullptr) {
            argv.push_back(GetParam().option);
        }
        managerPid = session.Server().StartProgram(argv);
        ASSERT_GT(managerPid, 0);
        ASSERT_TRUE(WaitUntil(
            [&] { return XGetSelectionOwner(d, AtomNamed(d, "CLIPBOARD_MANAGER")) != None; },
            kStartMs))
            << session.Log();
    }
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitUntilShown());
    const std::optional<std::string> copied = session.CopyEdit(MainLayout::kHtml);
    ASSERT_EQ(copied, "#000000");
    const pid_t program = session.Pid();

    ClipboardGapWatch gaps(d);
    ASSERT_TRUE(gaps.Watching());
    const auto closed = std::chrono::steady_clock::now();
    RequestClose(d, session.MainWindow());
    ASSERT_EQ(session.WaitForExit(), 0) << session.Log();
    // The hand-over waits 0.4 s at most, then the keeper starts (it has 1 s to report),
    // whatever other clients do meanwhile: about 0.45 s in all here with a flooding client. The
    // rest of the limit is for the close itself, and for a machine that the flood, the server
    // and a sanitizer build keep busy; a client that held the program kept it for 42 s and more.
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::milliseconds(5000));
    // From the field's owner to the one that keeps the code, with never a moment between.
    const std::vector<std::string> changes = gaps.Changes();
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(std::count(changes.begin(), changes.end(), "none"), 0)
        << "CLIPBOARD had no owner for a moment";

    const Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Reply pasted =
        Convert(d, requestor, AtomNamed(d, "UTF8_STRING"), AtomNamed(d, "TEST_CLIPBOARD"));
    // Also while a flood goes on: a paste amid it is answered.
    EXPECT_EQ(pasted.bytes, "#000000") << session.Log();
    if (GetParam().manager == Manager::Flooding) {
        session.Server().StopProgram(managerPid);
    }
    const Window owner = ClipboardOwner(d);
    ASSERT_NE(owner, None) << "the copied code went with the program";
    if (GetParam().manager == Manager::Saving) {
        char* name = nullptr;
        XFetchName(d, owner, &name);
        EXPECT_STREQ(name, "test clipboard manager") << "the manager did not take the code over";
        if (name != nullptr) {
            XFree(name);
        }
        EXPECT_NE(session.Log().find("saved #000000"), std::string::npos) << session.Log();
    } else {
        // Kept by a process of the program's, which ends once another client copies.
        const pid_t keeper = ProcessOf(d, owner);
        ASSERT_GT(keeper, 0);
        EXPECT_NE(keeper, program);
        EXPECT_FALSE(ProcessEnded(keeper));
        XSetSelectionOwner(d, AtomNamed(d, "CLIPBOARD"), requestor, CurrentTime);
        XSync(d, False);
        EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(keeper); }, kReactMs));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Managers, FieldCopyAfterExitE2eTest,
    ::testing::Values(FieldCase{"NoManager", Manager::Absent, nullptr},
                      FieldCase{"ASavingManager", Manager::Saving, nullptr},
                      FieldCase{"AHangingManager", Manager::Hanging, "--ignore"},
                      // As XWayland's bridge in wlroots: "saved", but not taken over.
                      FieldCase{"AManagerThatSavesWithoutTakingIt", Manager::SavingWithoutTaking,
                                "--no-take"},
                      FieldCase{"AManagerThatFloodsTheClipboard", Manager::Flooding, "--flood"}),
    [](const auto& info) { return std::string(info.param.label); });

// Ctrl+C in the launching terminal, a SIGTERM, the terminal closed: each ends the program as a
// close does, then with the signal's own status.
class FieldCopyAtSignalE2eTest : public ::testing::TestWithParam<int> {};

TEST_P(FieldCopyAtSignalE2eTest, TheCopiedCodeOutlivesTheSignalThatEndsTheProgram) {
    TincturoSession session;
    ASSERT_TRUE(session.Ready());
    Display* d = session.X();
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitUntilShown());
    ASSERT_EQ(session.CopyEdit(MainLayout::kHtml), "#000000");
    const pid_t program = session.Pid();

    ASSERT_EQ(kill(program, GetParam()), 0);
    EXPECT_EQ(session.WaitForExit(), 128 + GetParam()) << session.Log();
    const Window owner = ClipboardOwner(d);
    ASSERT_NE(owner, None) << "the copied code went with the program";
    const pid_t keeper = ProcessOf(d, owner);
    EXPECT_GT(keeper, 0);
    EXPECT_NE(keeper, program);
    const Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(
        Convert(d, requestor, AtomNamed(d, "UTF8_STRING"), AtomNamed(d, "TEST_CLIPBOARD")).bytes,
        "#000000");
    // The keeper takes the same signals as any process: it is not a close for it.
    ASSERT_EQ(kill(keeper, GetParam()), 0);
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(keeper); }, kReactMs));
}

INSTANTIATE_TEST_SUITE_P(Signals, FieldCopyAtSignalE2eTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(FieldCopyAfterExitE2eTestPlain, AProgramThatCopiedNothingLeavesTheClipboardAlone) {
    TincturoSession session;
    ASSERT_TRUE(session.Ready());
    Display* d = session.X();
    const Window holder = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, AtomNamed(d, "CLIPBOARD"), holder, CurrentTime);
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitUntilShown());
    RequestClose(d, session.MainWindow());
    ASSERT_EQ(session.WaitForExit(), 0) << session.Log();
    EXPECT_EQ(ClipboardOwner(d), holder);
}

} // namespace
