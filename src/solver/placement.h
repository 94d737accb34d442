// SPDX-License-Identifier: GPL-3.0-or-later
// The placement test: the scan for the next fitting anchor, and the count.
#pragma once

#include <cstdint>

namespace tessra {

void Validfy(char man, int R, int C);  // next fit after (R, C) in the current Rot
int OLapChk();  // counts free cells into dotTot; returns dotTot % 5

// Trial anchors the scan has taken (each time it reaches the stamp); read by
// the benchmark.
extern std::int64_t trialCt;
void ResetPlacementState();  // the variables above back to their start values

}  // namespace tessra
