// SPDX-License-Identifier: GPL-3.0-or-later
// The seven boards the game knows, and the hole lists of those with holes.
#pragma once

namespace tessra {

struct BoardRow {
    char key;
    const char* name;
    int rm, cm, cells, holes, solrow, showSize, brdMax, brdStep;
};
extern const BoardRow kCatalogue[7];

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

}  // namespace tessra
