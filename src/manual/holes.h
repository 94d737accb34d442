// Board reset, frame stamp and the hole lists of the boards with holes.
#pragma once

namespace tessra {

constexpr int kHoleSlots = 69;
extern int r[kHoleSlots];  // hole rows
extern int c[kHoleSlots];  // hole columns

// Index range [first, last] of the current board's holes; first > last when none.
int HoleFirst();
int HoleLast();
// The same for the board of `cells` squares (rows x columns).
int HoleFirstOf(int cells);
int HoleLastOf(int cells);

void Holes(int flag);  // 0 stamp frame+holes, 1 reset, 2 reset+designer, 4 take over holes
void StampFrame();     // the board frame alone

}  // namespace tessra
