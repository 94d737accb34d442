// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/boards.h"

#include <algorithm>
#include <iterator>

#include "model/grid.h"

namespace tessra {

// brdMax is the largest edge that fits 640 x 390; the start size is one
// pixel above the step below it.
const BoardRow kCatalogue[7] = {
    // key  name    rm  cm  cells holes solrow showSize brdMax brdStep
    {'3', "3X20", 3, 20, 60, 0, 2, 28, 32, 5},
    {'4', "4X15", 4, 15, 60, 0, 8, 37, 42, 6},
    {'5', "5X12", 5, 12, 60, 0, 7, 47, 53, 7},
    {'6', "6X10", 6, 10, 60, 0, 6, 57, 64, 8},
    {'7', "5X13", 5, 13, 65, 5, 7, 43, 49, 7},
    {'8', "8X8", 8, 8, 64, 4, 4, 43, 48, 6},
    {'9', "8X15", 8, 15, 120, 60, 4, 37, 42, 6},
};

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

}  // namespace tessra
