// SPDX-License-Identifier: GPL-3.0-or-later
// Board reset, frame stamp and the hole lists of the boards with holes.
#pragma once

namespace tessra {

constexpr int kHoleSlots = 69;
extern int r[kHoleSlots];  // hole rows
extern int c[kHoleSlots];  // hole columns
void ResetHoleState();     // both lists as the program starts

// Index range [first, last] of the current board's holes; first > last when none.
int HoleFirst();
int HoleLast();
// The same for the board of `cells` squares (rows x columns).
int HoleFirstOf(int cells);
int HoleLastOf(int cells);

// What Holes does.
constexpr int kHolesStamp = 0;     // stamp the frame and the holes into the grid again
constexpr int kHolesReset = 1;     // reset the board (grid, stack, piece states) and redraw
constexpr int kHolesDesign = 2;    // the reset, for a board the designer makes
constexpr int kHolesTakeOver = 4;  // the grid's holes become the hole list
void Holes(int flag);
void StampFrame();     // the board frame alone

}  // namespace tessra
