// SPDX-License-Identifier: GPL-3.0-or-later
// Board reset and frame stamp; the hole lists they stamp are the boards' own
// (model/boards.h).
#pragma once

#include "model/boards.h"

namespace tessra {

// What Holes does.
constexpr int kHolesStamp = 0;     // stamp the frame and the holes into the grid again
constexpr int kHolesReset = 1;     // reset the board (grid, stack, piece states) and redraw
constexpr int kHolesDesign = 2;    // the reset, for a board the designer makes
constexpr int kHolesTakeOver = 4;  // the grid's holes become the hole list
void Holes(int flag);
void StampFrame();     // the board frame alone

}  // namespace tessra
