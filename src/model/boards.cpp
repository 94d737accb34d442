// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/boards.h"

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

}  // namespace tessra
