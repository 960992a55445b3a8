#pragma once

// Tells double clicks across all of the program's windows: a press elsewhere in between, in any
// window, starts afresh.
class ClickCounter {
  public:
    // A second press of the same button this soon, this near, is a double click.
    static constexpr unsigned long kDoubleClickMs = 500;
    static constexpr int kDoubleClickPixels = 4;

    // A press at a root position and X time; true when it is the second of a double click (the
    // third press starts a new pair, as the fourth ends it).
    bool Press(unsigned button, unsigned long time, int rootX, int rootY);
    // The pointer moved: once it strays from the last press, the next press starts afresh.
    void Moved(int rootX, int rootY);

  private:
    bool Near(int rootX, int rootY) const;

    unsigned button_ = 0;
    unsigned long time_ = 0;
    int x_ = 0;
    int y_ = 0;
    int clicks_ = 0;
};
