// SPDX-License-Identifier: GPL-3.0-or-later
// The search's pass on bit maps: the same placements, trials, dead ends and
// pictures as the pass built on Validfy, Islands and TryFit, which stay the
// reference it is tested against.
#pragma once

namespace tessra {

// False: every pass takes the reference procedures (tests compare the two).
extern bool leanSearch;

// Whether the lean pass can take the position on the board: a board of at
// most 128 cells whose stack, piece states and grid tell one story.
bool LeanTakes();

// One pass of forward moves and take-backs, as the reference pass in Auto
// does it, until the board is full or tF is kPassStops. The grid, the stack, the piece
// states and the counters are exact at every poll, redraw and survival step;
// Man, Rot, Rf, Cf, pastlast and dotTot are too, and at the return.
void LeanPass(int& tF);

}  // namespace tessra
