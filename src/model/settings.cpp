// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/settings.h"

namespace tessra {

// The settings and their start values: TESSRA_SETTINGS in model/settings.h.
#define TESSRA_DEFINE(name, start) int name = start;
TESSRA_SETTINGS(TESSRA_DEFINE, TESSRA_DEFINE)
#undef TESSRA_DEFINE

void ResetSettings() {
#define TESSRA_RESET(name, start) name = start;
    TESSRA_SETTINGS(TESSRA_RESET, TESSRA_RESET)
#undef TESSRA_RESET
}

const char* const kPlayModeNames[kPlayModes] = {
    "puzzle", "survivalPlay", "survivalWait", "twoPlayerTurn", "twoPlayerWait", "twoPlayerKept", "twoPlayerEnd",
};

}  // namespace tessra
