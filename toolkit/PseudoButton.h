#pragma once

class TPanel;

// The two looks of a panel used as a push button; both windows use them.
// Pressed: a raised ring, then a sunken one (BevelInner lowered, then BevelOuter space).
void PressPanel(TPanel* panel);
// Released: one raised ring (BevelInner raised, then BevelOuter none).
void ReleasePanel(TPanel* panel);
