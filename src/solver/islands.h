// SPDX-License-Identifier: GPL-3.0-or-later
// Island pruning: a scan-line flood fill that rejects a trial leaving a
// closed free area whose size is not a multiple of 5.
#pragma once

#include "model/grid.h"

namespace tessra {

// Slot 0 holds the sentinel; each free cell can be pushed at most twice, so
// 120 seed slots always suffice.
constexpr int kSeedSlots = 121;

extern int islCt;                 // cells counted in the area being filled
extern char* isSrch[kSeedSlots];  // the fill's seed stack: cells a row run starts from
extern char** is_PP;              // its top entry
extern char* is_P;                // the cell the fill stands on
extern int dF, uF;                // 1 while the run below (dF) or above (uF) has its seed
void ResetIslandState();  // the variables above back to their start values

int Islands();

void R1(char* Pt);      // count the cell, mark it, seed the runs below and above
void filoIn(char* Pt);  // push a seed (first in, last out)
char* filoOut();        // pop one into is_P; the sentinel at the bottom stays

}  // namespace tessra
