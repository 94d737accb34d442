// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/settings.h"

namespace tessra {

// Each setting with the value the program starts with, listed once for both
// the definitions and ResetSettings.
#define TESSRA_SETTINGS(X) \
    X(solrow, 6)           \
    X(showSize, 57)        \
    X(brdMax, 64)          \
    X(music, 1)            \
    X(showF, kFull)        \
    X(continu, -1)         \
    X(ssave, 0)            \
    X(hatch, 1)            \
    X(glow, 1)             \
    X(bdColor, 96)         \
    X(zF, kPuzzleMode)     \
    X(inAuto, 0)

#define TESSRA_DEFINE(name, start) int name = start;
TESSRA_SETTINGS(TESSRA_DEFINE)
#undef TESSRA_DEFINE

void ResetSettings() {
#define TESSRA_RESET(name, start) name = start;
    TESSRA_SETTINGS(TESSRA_RESET)
#undef TESSRA_RESET
}

#undef TESSRA_SETTINGS

const char* const kPlayModeNames[kPlayModes] = {
    "puzzle", "survivalPlay", "survivalWait", "twoPlayerTurn", "twoPlayerWait", "twoPlayerKept", "twoPlayerEnd",
};

}  // namespace tessra
