// Island pruning: a scan-line flood fill that rejects a trial leaving a
// closed free area whose size is not a multiple of 5.
#pragma once

#include "model/grid.h"

namespace tessra {

// Slot 0 holds the sentinel; each free cell can be pushed at most twice, so
// 120 seed slots always suffice.
constexpr int kSeedSlots = 121;

extern int islCt;
extern char* isSrch[kSeedSlots];
extern char** is_PP;
extern char* is_P;
extern int dF, uF;
void ResetIslandState();  // the variables above back to their start values

int Islands();

void R1(char* Pt);
void filoIn(char* Pt);
char* filoOut();

}  // namespace tessra
