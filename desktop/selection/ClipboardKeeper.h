#pragma once

// Inside desktop/ only: the owner of a copied text on CLIPBOARD, at the program's end and as the
// whole of the background keeper after it (tincturo-keeper, desktop/selection/KeeperMain.cpp).
// The keeper is built without the C++ library's run-time, so that it maps little while it
// waits: nothing here allocates with new, throws, or reads the clock through <chrono>.

#include "desktop/selection/ClipboardAnswers.h"
#include "desktop/selection/PastedText.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <string_view>

// Owns the CLIPBOARD selection with one text, on an unmapped window of its own and a connection
// of its own, and answers other clients' requests for it: TARGETS, TIMESTAMP, UTF8_STRING, STRING
// and TEXT, alone or several at once in a MULTIPLE request (as clipboard managers ask). Every
// request is another client's word: one faked with XSendEvent, for another selection, or with no
// requestor gets no answer; an unknown target is refused; a requestor that is gone makes the
// answer fail harmlessly. Its window names the process and the machine that keep the text
// (_NET_WM_PID, WM_CLIENT_MACHINE).
//
// It talks XCB, not Xlib: Xlib reads everything the server has for a client whenever it waits
// for an event or a reply, and keeps it in a queue whose nodes it never frees, so a client that
// floods the owner with requests would pile them up in its memory, and hold it past any time
// limit while Xlib read. XCB reads at most 4 kB at a time, once every event already read is
// answered; answers to a burst go out in one write. While the owner is behind (more than
// kMaxBacklog events taken one after another without a wait) it drops requests unanswered
// until it has caught up, all but the first of each of a few requestors (a paste amid a flood), and
// gives back what a burst took; a MULTIPLE request, which needs a round trip and so would read
// every event before its reply, is answered only while nothing else waits.
class ClipboardKeeper {
  public:
    static constexpr int kMaxBacklog = 256;

    // CLOCK_MONOTONIC in milliseconds: the clock of the deadlines below.
    static long long NowMs();

    ClipboardKeeper() = default;
    ~ClipboardKeeper();
    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

    // Connects to the display `displayName` (DISPLAY when null or empty); false when it cannot.
    // The text is cut to the most a code field holds, so that one request always carries it.
    // Once only.
    bool Connect(const char* displayName, std::string_view text);

    // Names the calling process on the window (_NET_WM_PID) and takes CLIPBOARD with a
    // timestamp from the server (a round trip). False when the server did not give it to us.
    bool Take();
    // From Take() until another client takes the selection or destroys the window.
    bool Owned() const { return owned_; }
    // Another client destroyed the window (and with it our hold on the selection).
    bool Gone() const { return gone_; }

    // Offers the text to the clipboard manager, where one runs (CLIPBOARD_MANAGER converted to
    // SAVE_TARGETS), answering requests until it replies or until `deadlineMs` (NowMs()),
    // whatever other clients do meanwhile. True when the text no longer needs us: the manager
    // (or a newer copy) has taken the selection.
    bool HandToManager(long long deadlineMs);
    // Answers requests until `deadlineMs`, or until `descriptor` becomes readable.
    void ServeUntil(long long deadlineMs, int descriptor);
    // Answers requests until the selection or the window is lost, or the server ends.
    void Serve();

  private:
    static constexpr long long kNoDeadline = -1;

    // Gives events to Handle, and those that are not ours to `other`, until done() holds, the
    // deadline (if any) has come, the selection is lost, or the server ends; also wakes when
    // `descriptor` (or -1) becomes readable, for done() to look.
    template <typename Other, typename Done>
    void Run(long long deadlineMs, int descriptor, Other other, Done done);
    // The next event, reading a few kB only when none is left and `wait` says so; nothing when
    // none has come.
    xcb_generic_event_t* NextEvent(bool wait);
    // Whether the event comes while the owner is behind a flood, and is not to be answered.
    bool Behind(const xcb_generic_event_t& event);
    // True when the event was ours.
    bool Handle(const xcb_generic_event_t& event, bool behind);
    void AnswerRequest(const xcb_selection_request_event_t& request);
    bool Answer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target);
    bool AnswerMultiple(xcb_window_t requestor, xcb_atom_t property);
    // Nothing more waits on the connection.
    bool Quiet() const;

    xcb_connection_t* c_ = nullptr;
    // The text, and its Latin-1 form for STRING (and TEXT where it fits).
    char text_[kMaxFieldBytes];
    std::size_t textSize_ = 0;
    char latin1_[kMaxFieldBytes];
    std::size_t latin1Size_ = 0;
    bool fitsLatin1_ = false;
    ClipboardAtoms atoms_;
    xcb_atom_t pidProperty_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
    xcb_atom_t saveTargets_ = XCB_ATOM_NONE;
    xcb_atom_t saveProperty_ = XCB_ATOM_NONE;
    xcb_atom_t stamp_ = XCB_ATOM_NONE;
    xcb_window_t window_ = XCB_NONE;
    xcb_timestamp_t takenAt_ = 0;
    bool owned_ = false;
    bool gone_ = false;
    // Events taken one after another without a wait, and whether a burst made us drop some.
    int inARow_ = 0;
    bool wasBehind_ = false;
    // The requestors answered while behind, in this burst.
    static constexpr std::size_t kMaxRequestorsBehind = 8;
    xcb_window_t answeredBehind_[kMaxRequestorsBehind] = {};
    std::size_t answeredBehindCount_ = 0;
};
