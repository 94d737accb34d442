// SPDX-License-Identifier: GPL-3.0-or-later
// Board reset and the frame stamp.
#include "manual/holes.h"

#include "manual/designer.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "screen/layout.h"
#include "solver/search.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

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
        for (int k = 0; k < 12; ++k)
            if (kFlippedLetter[k]) nxManA[k] = 'b';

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
