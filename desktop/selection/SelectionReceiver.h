#pragma once

#include "desktop/selection/SelectionTransfer.h"
#include "desktop/selection/TransferDeadline.h"
#include "desktop/x11display/XDisplay.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Receives text from another client's selection (a paste) without trusting anything it sends:
// sizes are ours, property types and formats are checked, an incremental transfer advances one
// event at a time from the event loop, and only one transfer runs at a time, on a window of its
// own that ends with it (so a late chunk of an abandoned transfer can never mix into the next).
//
// It also keeps everything else another client can send about pastes and drops away from the
// toolkit: unsolicited selection answers and drag-and-drop messages (FilterEvent), and it takes
// the drag-and-drop marker off our windows so no drag source offers us a drop.
//
// Any client can send us any event, so only answers that fit our request count: a selection
// answer must name our transfer window, selection, target, property and request time (which the
// owner copies from our request); property changes must come from the server itself; and a map
// notice counts only from the server and about a window of ours.
class SelectionReceiver {
  public:
    enum class Source { Primary, Clipboard };
    // The cleaned text, or nothing when the owner refused, sent no text, or stalled.
    using Done = std::function<void(std::optional<std::string>)>;

    explicit SelectionReceiver(XDisplay* display);
    ~SelectionReceiver();
    SelectionReceiver(const SelectionReceiver&) = delete;
    SelectionReceiver& operator=(const SelectionReceiver&) = delete;

    // Asks the owner of `source` for its text; `done` runs once, from a later FilterEvent or
    // from GiveUpIfOverdue. A transfer still running is abandoned first (its `done` gets nothing).
    void Request(Source source, unsigned long time, Done done);
    bool Busy() const { return window_ != 0; }
    // Milliseconds until the running transfer is given up (TransferDeadline), -1 when none runs.
    long MsUntilGiveUp() const;
    // Gives the transfer up when its owner has been silent too long or it has taken too long.
    void GiveUpIfOverdue();

    // Looks at an X event (an XEvent*) before the toolkit does. True when it belongs to a
    // transfer, is a selection answer, a drag-and-drop message or a map or unmap notice another
    // client made up: the toolkit must not see it.
    bool FilterEvent(const void* xevent);

  private:
    void Ask(unsigned long target);
    void Finish(std::optional<std::string> text);
    PropertyReading ReadProperty(std::string& storage);
    void Answered(bool refused);
    void ChunkArrived();
    void Act(SelectionTransfer::Step step);

    XDisplay* display_;
    XWindowId window_ = 0;
    unsigned long selection_ = 0;
    unsigned long time_ = 0;
    unsigned long target_ = 0;
    std::unique_ptr<SelectionTransfer> transfer_;
    std::optional<TransferDeadline> deadline_;
    Done done_;
    struct Atoms;
    std::unique_ptr<Atoms> atoms_;
};
