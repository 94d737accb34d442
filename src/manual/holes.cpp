// SPDX-License-Identifier: GPL-3.0-or-later
// Board reset, the frame stamp, and the hole lists of 8X8, 5X13 and 8X15.
#include "manual/holes.h"

#include <algorithm>
#include <iterator>

#include "manual/designer.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "screen/layout.h"
#include "model/settings.h"
#include "solver/search.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

// One list for the three boards, in disjoint ranges: 8X8 0..3, 5X13 4..8,
// 8X15 9..68. The designer rewrites them; they hold for the whole run.
int r[kHoleSlots] = {
    3, 3, 4, 4,                                      // 8X8
    1, 2, 2, 2, 3,                                   // 5X13
    4, 7, 7, 7,                                      // 8X15: the notch and the foot
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // then the triangle's sides
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    3, 3, 3, 3, 3, 3, 3, 3,
    4, 4, 4, 4, 4, 4,
    5, 5, 5, 5,
    6, 6,
};
int c[kHoleSlots] = {
    3, 4, 4, 3,
    6, 5, 6, 7, 6,
    7, 6, 7, 8,
    0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14,
    0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14,
    0, 1, 2, 3, 4, 10, 11, 12, 13, 14,
    0, 1, 2, 3, 11, 12, 13, 14,
    0, 1, 2, 12, 13, 14,
    0, 1, 13, 14,
    0, 14,
};

namespace {
// The lists as the program starts: they are constant-initialised, so a copy
// made before main holds their start values.
struct StartingLists {
    int rows[kHoleSlots];
    int cols[kHoleSlots];
    StartingLists() {
        std::copy(std::begin(r), std::end(r), rows);
        std::copy(std::begin(c), std::end(c), cols);
    }
} const startingLists;
}  // namespace

void ResetHoleState() {
    std::copy(std::begin(startingLists.rows), std::end(startingLists.rows), r);
    std::copy(std::begin(startingLists.cols), std::end(startingLists.cols), c);
}

// The cell count tells the boards apart.
int HoleFirst() { return HoleFirstOf(rm * cm); }
int HoleLast() { return HoleLastOf(rm * cm); }

int HoleFirstOf(int cells) {
    switch (cells) {
        case 64: return 0;
        case 65: return 4;
        case 120: return 9;
        default: return 0;
    }
}

int HoleLastOf(int cells) {
    switch (cells) {
        case 64: return 3;
        case 65: return 8;
        case 120: return 68;
        default: return -1;
    }
}

void StampFrame() {
    char* const cell0 = &find[0][0];
    // The row above the board; its column 20 is the left wall of row 0.
    for (int k = 0; k < kGridCols; ++k) cell0[k - kGridCols] = '^';
    for (int row = 0; row < rm; ++row) {
        find[row][cm] = '-';
        find[row][20] = '^';
    }
    for (int col = 0; col < cm; ++col) find[rm][col] = '^';
    // Row 9 too, counted on from its first cell: on 3X20 it runs past column 20.
    for (int k = 0; k < cm + 2; ++k) cell0[9 * kGridCols + k] = '^';
}

void Holes(int flag) {
    const int first = HoleFirst();
    const int last = HoleLast();

    if (flag == kHolesTakeOver) {
        int k = first;
        for (int row = 0; row < rm && k <= last; ++row)
            for (int col = 0; col < cm && k <= last; ++col)
                if (find[row][col] == '^') {
                    r[k] = row;
                    c[k] = col;
                    ++k;
                }
        return;
    }

    if (flag == kHolesReset || flag == kHolesDesign) {
        // Storage order: whole rows, then the last row up to its end marker.
        char* const cell0 = &find[0][0];
        const int end = (rm - 1) * kGridCols + cm;
        for (int k = 0; k <= end; ++k) cell0[k] = '.';

        for (int k = 0; k < 13; ++k) nxManA[k] = 'a';
        for (const char* chiral = "fhijkl"; *chiral; ++chiral) nxManA[*chiral - 'a'] = 'b';

        Man = '.';
        progCt = 0;
        repick = 0;
        slideF = 0;
        // A search paused over the old board is over: its near misses must
        // not count toward the next search's.
        inAuto = 0;
        for (auto& g : got) g = 0;

        ClearRect(kBoardArea);
        Messages();
        ShowMen();
    }

    StampFrame();
    for (int k = first; k <= last; ++k) find[r[k]][c[k]] = '^';

    if (flag != kHolesDesign || rm * cm == 60) return;
    Designer();
}

}  // namespace tessra
