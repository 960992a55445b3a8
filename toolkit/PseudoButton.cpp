/*
 * Sets the two bevels of a panel standing in for a button, pressed or released.
 */
#include "toolkit/PseudoButton.h"

#include "toolkit/TPanel.h"

void PressPanel(TPanel* panel) {
    panel->SetBevelInner(TBevelCut::bvLowered);
    panel->SetBevelOuter(TBevelCut::bvSpace);
}

void ReleasePanel(TPanel* panel) {
    panel->SetBevelInner(TBevelCut::bvRaised);
    panel->SetBevelOuter(TBevelCut::bvNone);
}
