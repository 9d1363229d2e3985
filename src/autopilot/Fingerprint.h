// The fingerprint panels, as a person plays them: a panel whose title speaks of a
// fingerprint shows one thing to press (the scanner as a picture, then the file's close
// button), and the pilot presses it. Read off the screen only (Screen.h).
#pragma once

#include "autopilot/Screen.h"

namespace autopilot {

// The button a shown fingerprint panel asks for, or nullptr when none is up. A panel is
// one whose texts name a fingerprint; of its pressable buttons, the one it shows as a
// picture comes first (that is what the panel says to press), else its captioned one.
const ShownButton* FingerprintPanelButton(const ScreenView& screen);

}  // namespace autopilot
