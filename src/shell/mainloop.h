// SPDX-License-Identifier: GPL-3.0-or-later
// The main loop and its command keys.
#pragma once

#include "games/keys.h"
#include "platform/graphics.h"

namespace tessra {

extern int quit;      // loop runs while non-zero
extern int pF;        // -1 program palette, 1 standard palette
extern int sF;        // zoom limit state
extern int brdStep;   // zoom step
extern palettetype palBor, palWg;
void ResetMainLoopState();  // the variables above back to their start values

void MainLoop();
void ResumeStep();          // calls Auto() when a search is paused
void NormalKey(int kb);     // upper-cased code
void ExtendedKey(int code); // second code
// N and K are the games' (games/keys.h).

}  // namespace tessra
