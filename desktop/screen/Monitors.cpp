#include "desktop/screen/Monitors.h"

#include "desktop/x11display/LoadedLibrary.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Last: Xlib's interface for extensions defines min and max as macros.
#include <X11/Xlibint.h>
#include <X11/extensions/randrproto.h>
#undef min
#undef max

namespace {

bool Holds(const ScreenRect& m, int x, int y) {
    return x >= m.left && y >= m.top && x < m.left + m.width && y < m.top + m.height;
}

// RandR's requests are made here with Xlib's interface for extensions, as libXrandr makes them:
// libXrandr's first call also sets up the Generic Event extension, two round trips more at every
// start for events the program never asks for.
struct RandrMonitor {
    ScreenRect rect;
    bool primary = false;
    std::vector<CARD32> outputs;
};

// The monitors of a GetMonitors reply's data.
std::vector<RandrMonitor> ParseMonitors(const std::vector<unsigned char>& data, CARD32 count) {
    std::vector<RandrMonitor> monitors;
    std::size_t at = 0;
    for (CARD32 i = 0; i < count && at + sz_xRRMonitorInfo <= data.size(); ++i) {
        xRRMonitorInfo info{};
        std::memcpy(&info, data.data() + at, sz_xRRMonitorInfo);
        at += sz_xRRMonitorInfo;
        const std::size_t outputBytes = std::size_t{info.noutput} * 4;
        if (at + outputBytes > data.size()) {
            break;
        }
        RandrMonitor m;
        m.rect = {info.x, info.y, info.width, info.height};
        m.primary = info.primary != 0;
        m.outputs.resize(info.noutput);
        // A monitor set up by hand may have no output: no copy, and no null pointer handed on.
        if (outputBytes > 0) {
            std::memcpy(m.outputs.data(), data.data() + at, outputBytes);
        }
        at += outputBytes;
        monitors.push_back(std::move(m));
    }
    return monitors;
}

// Far more than any server has monitors for; a longer answer is read past, not kept.
constexpr CARD32 kMaxMonitorWords = 1 << 16;

// Queues GetMonitors (RandR 1.5) for the active monitors; the display is locked.
void QueueGetMonitors(Display* dpy, int opcode, Window root) {
    xRRGetMonitorsReq* req = nullptr;
    GetReq(RRGetMonitors, req);
    req->reqType = static_cast<CARD8>(opcode);
    req->randrReqType = X_RRGetMonitors;
    req->window = static_cast<CARD32>(root);
    req->get_active = xTrue;
}

// The active monitors; nothing when the server refuses the request.
std::optional<std::vector<RandrMonitor>> GetRandrMonitors(Display* dpy, int opcode, Window root) {
    // Asked without settling the version first, which would cost a round trip at every start: a
    // server older than 1.5 refuses the request, and the Xinerama heads serve instead.
    const ScopedXErrorRecording refusalExpected(RecordXErrorQuietly);
    LockDisplay(dpy);
    QueueGetMonitors(dpy, opcode, root);
    xRRGetMonitorsReply rep{};
    if (!_XReply(dpy, reinterpret_cast<xReply*>(&rep), 0, xFalse)) {
        UnlockDisplay(dpy);
        SyncHandle();
        return std::nullopt;
    }
    if (rep.length > kMaxMonitorWords) {
        _XEatDataWords(dpy, rep.length);
        UnlockDisplay(dpy);
        SyncHandle();
        return std::nullopt;
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(rep.length) * 4);
    _XRead(dpy, reinterpret_cast<char*>(data.data()), static_cast<long>(data.size()));
    UnlockDisplay(dpy);
    SyncHandle();
    return ParseMonitors(data, rep.nmonitors);
}

// Asked early, answered by a later round trip (as Xlib's XGetWindowAttributes takes the reply to
// its first request): RandR's opcode with the atoms at start, then the monitors with the fonts'
// questions, so the first window's placement waits for neither. One display at a time.
struct EarlyAnswers {
    Display* display = nullptr;
    _XAsyncHandler handler{};
    bool queued = false;
    unsigned long sequence = 0;
    bool answered = false;
    // QueryExtension
    bool opcodeAsked = false;
    std::optional<int> opcode;
    // GetMonitors, of this root window
    bool monitorsAsked = false;
    Window root = None;
    std::optional<std::vector<RandrMonitor>> monitors;
};
EarlyAnswers early;

Bool TakeOpcode(Display* dpy, xReply* rep, char* buf, int len, XPointer) {
    if (dpy != early.display || dpy->last_request_read != early.sequence) {
        return False;
    }
    early.answered = true;
    if (rep->generic.type == X_Error) {
        return True; // no RandR to speak of
    }
    xQueryExtensionReply reply{};
    const auto* got = reinterpret_cast<const xQueryExtensionReply*>(
        _XGetAsyncReply(dpy, reinterpret_cast<char*>(&reply), rep, buf, len,
                        (SIZEOF(xQueryExtensionReply) - SIZEOF(xReply)) >> 2, True));
    if (got->present) {
        early.opcode = got->major_opcode;
    }
    return True;
}

Bool TakeMonitors(Display* dpy, xReply* rep, char* buf, int len, XPointer) {
    if (dpy != early.display || dpy->last_request_read != early.sequence) {
        return False;
    }
    early.answered = true;
    if (rep->generic.type == X_Error) {
        return True; // refused (RandR older than 1.5): Xinerama's heads serve
    }
    xRRGetMonitorsReply reply{};
    const auto* got = reinterpret_cast<const xRRGetMonitorsReply*>(
        _XGetAsyncReply(dpy, reinterpret_cast<char*>(&reply), rep, buf, len,
                        (SIZEOF(xRRGetMonitorsReply) - SIZEOF(xReply)) >> 2, False));
    const CARD32 words = got->length;
    const CARD32 count = got->nmonitors;
    if (words > kMaxMonitorWords) {
        _XGetAsyncData(dpy, nullptr, buf, len, SIZEOF(xRRGetMonitorsReply),
                       static_cast<int>(words) * 4, static_cast<int>(words) * 4);
        return True;
    }
    std::vector<unsigned char> data(std::size_t{words} * 4);
    _XGetAsyncData(dpy, reinterpret_cast<char*>(data.data()), buf, len, SIZEOF(xRRGetMonitorsReply),
                   static_cast<int>(data.size()), static_cast<int>(data.size()));
    early.monitors = ParseMonitors(data, count);
    return True;
}

// Waits for the early question's answer, if it has not come with a round trip yet, and takes the
// handler off the display.
void SettleEarlyAnswer() {
    if (!early.queued) {
        return;
    }
    if (!early.answered) {
        XSync(early.display, False);
    }
    LockDisplay(early.display);
    DeqAsyncHandler(early.display, &early.handler);
    UnlockDisplay(early.display);
    early.queued = false;
}

void Expect(Display* dpy, decltype(_XAsyncHandler::handler) take) {
    early.sequence = dpy->request;
    early.answered = false;
    early.handler.next = dpy->async_handlers;
    early.handler.handler = take;
    early.handler.data = nullptr;
    dpy->async_handlers = &early.handler;
    early.queued = true;
}

// The primary output (GetOutputPrimary, RandR 1.3); 0 when there is none or it cannot be asked.
CARD32 GetRandrPrimaryOutput(Display* dpy, int opcode, Window root) {
    const ScopedXErrorRecording refusalExpected(RecordXErrorQuietly);
    LockDisplay(dpy);
    xRRGetOutputPrimaryReq* req = nullptr;
    GetReq(RRGetOutputPrimary, req);
    req->reqType = static_cast<CARD8>(opcode);
    req->randrReqType = X_RRGetOutputPrimary;
    req->window = static_cast<CARD32>(root);
    xRRGetOutputPrimaryReply rep{};
    const bool answered = _XReply(dpy, reinterpret_cast<xReply*>(&rep), 0, xTrue) != 0;
    UnlockDisplay(dpy);
    SyncHandle();
    return answered ? rep.output : 0;
}

std::optional<int> RandrOpcode(Display* display) {
    if (early.display == display && early.opcodeAsked) {
        SettleEarlyAnswer();
        return early.opcode;
    }
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (!XQueryExtension(display, RANDR_NAME, &opcode, &eventBase, &errorBase)) {
        return std::nullopt;
    }
    return opcode;
}

std::optional<MonitorList> RandrMonitors(Display* display, Window root) {
    std::optional<std::vector<RandrMonitor>> monitors;
    std::optional<int> opcode;
    if (early.display == display && early.monitorsAsked && early.root == root) {
        // Taken once: later questions (a monitor plugged in since) are asked afresh.
        SettleEarlyAnswer();
        early.monitorsAsked = false;
        opcode = early.opcode;
        monitors = std::move(early.monitors);
        early.monitors.reset();
    } else {
        opcode = RandrOpcode(display);
        if (!opcode) {
            return std::nullopt;
        }
        monitors = GetRandrMonitors(display, *opcode, root);
    }
    if (!monitors || !opcode) {
        return std::nullopt;
    }
    MonitorList list;
    // Servers flag the monitor of the primary output themselves; the output is asked for only
    // when none is flagged and there is a choice to make.
    const bool flagged = std::any_of(monitors->begin(), monitors->end(),
                                     [](const RandrMonitor& m) { return m.primary; });
    const CARD32 primaryOutput =
        !flagged && monitors->size() > 1 ? GetRandrPrimaryOutput(display, *opcode, root) : 0;
    std::optional<std::size_t> holdingPrimaryOutput;
    for (const RandrMonitor& m : *monitors) {
        if (m.rect.width <= 0 || m.rect.height <= 0) {
            continue;
        }
        if (m.primary && !list.primary) {
            list.primary = list.monitors.size();
        }
        if (primaryOutput != 0 && !holdingPrimaryOutput &&
            std::find(m.outputs.begin(), m.outputs.end(), primaryOutput) != m.outputs.end()) {
            holdingPrimaryOutput = list.monitors.size();
        }
        list.monitors.push_back(m.rect);
    }
    if (!list.primary) {
        list.primary = holdingPrimaryOutput;
    }
    if (list.monitors.empty()) {
        return std::nullopt;
    }
    return list;
}

MonitorList XineramaHeads(Display* display) {
    MonitorList list;
    static const LoadedLibrary xinerama("libXinerama.so.1");
    auto* queryExtension =
        xinerama.Find<decltype(XineramaQueryExtension)>("XineramaQueryExtension");
    auto* isActive = xinerama.Find<decltype(XineramaIsActive)>("XineramaIsActive");
    auto* queryScreens = xinerama.Find<decltype(XineramaQueryScreens)>("XineramaQueryScreens");
    if (queryExtension == nullptr || isActive == nullptr || queryScreens == nullptr) {
        return list;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!queryExtension(display, &eventBase, &errorBase) || !isActive(display)) {
        return list;
    }
    int count = 0;
    XineramaScreenInfo* heads = queryScreens(display, &count);
    for (int i = 0; i < count; ++i) {
        const XineramaScreenInfo& m = heads[i];
        if (m.width > 0 && m.height > 0) {
            list.monitors.push_back({m.x_org, m.y_org, m.width, m.height});
        }
    }
    if (heads != nullptr) {
        XFree(heads);
    }
    return list;
}

} // namespace

void AskRandrOpcodeEarly(XDisplay* display) {
    SettleEarlyAnswer();
    early = {};
    early.display = display;
    early.opcodeAsked = true;
    Display* dpy = display;
    LockDisplay(dpy);
    xQueryExtensionReq* req = nullptr;
    GetReq(QueryExtension, req);
    constexpr CARD16 kLength = sizeof(RANDR_NAME) - 1;
    req->nbytes = kLength;
    req->length += (kLength + 3) >> 2;
    const long nameLength = kLength;
    Data(dpy, RANDR_NAME, nameLength);
    Expect(dpy, TakeOpcode);
    UnlockDisplay(dpy);
}

void AskMonitorsEarly(XDisplay* display, int screen) {
    if (early.display != display || !early.opcodeAsked) {
        return;
    }
    SettleEarlyAnswer();
    if (!early.opcode) {
        return;
    }
    Display* dpy = display;
    LockDisplay(dpy);
    early.root = RootWindow(dpy, screen);
    QueueGetMonitors(dpy, *early.opcode, early.root);
    // A server older than RandR 1.5 refuses it; the error comes with a later round trip, to
    // whatever handler is installed then.
    ExpectXErrorFor(dpy->request);
    Expect(dpy, TakeMonitors);
    early.monitorsAsked = true;
    UnlockDisplay(dpy);
}

MonitorList ListMonitors(XDisplay* display, int screen) {
    const ScreenRect bounds{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    if (auto randr = RandrMonitors(display, RootWindow(display, screen))) {
        return ClipMonitors(*randr, bounds);
    }
    // Xinerama speaks of the one screen it joins; with several X screens it is off.
    if (ScreenCount(display) == 1) {
        return ClipMonitors(XineramaHeads(display), bounds);
    }
    return {};
}

MonitorList ClipMonitors(const MonitorList& list, const ScreenRect& screen) {
    MonitorList clipped;
    for (std::size_t i = 0; i < list.monitors.size(); ++i) {
        const ScreenRect& m = list.monitors[i];
        // In 64 bits: a monitor's far edge may overflow an int.
        const long long left = std::max<long long>(m.left, screen.left);
        const long long top = std::max<long long>(m.top, screen.top);
        const long long right =
            std::min<long long>(static_cast<long long>(m.left) + m.width,
                                static_cast<long long>(screen.left) + screen.width);
        const long long bottom =
            std::min<long long>(static_cast<long long>(m.top) + m.height,
                                static_cast<long long>(screen.top) + screen.height);
        if (right <= left || bottom <= top) {
            continue;
        }
        if (list.primary == i) {
            clipped.primary = clipped.monitors.size();
        }
        clipped.monitors.push_back({static_cast<int>(left), static_cast<int>(top),
                                    static_cast<int>(right - left),
                                    static_cast<int>(bottom - top)});
    }
    return clipped;
}

ScreenRect MonitorHolding(const std::vector<ScreenRect>& monitors, const ScreenRect& screen, int x,
                          int y) {
    for (const ScreenRect& m : monitors) {
        if (Holds(m, x, y)) {
            return m;
        }
    }
    return screen;
}

ScreenRect CentringMonitor(const MonitorList& list, const ScreenRect& screen,
                           std::optional<std::pair<int, int>> pointer) {
    if (list.primary && *list.primary < list.monitors.size()) {
        return list.monitors[*list.primary];
    }
    if (pointer) {
        for (const ScreenRect& m : list.monitors) {
            if (Holds(m, pointer->first, pointer->second)) {
                return m;
            }
        }
    }
    if (!list.monitors.empty()) {
        return list.monitors.front();
    }
    return screen;
}
