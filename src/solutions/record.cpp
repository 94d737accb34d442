// SPDX-License-Identifier: GPL-3.0-or-later
#include "solutions/record.h"

#include "model/grid.h"
#include "model/pieces.h"

namespace tessra {

bool RecordCheck(const unsigned char* rec) {
    constexpr int kMaxRows = kGridRows - 1;  // the last grid row lies under the board
    constexpr int kMaxCols = kGridCols - 1;  // column 20 is the left wall
    if (rm < 1 || rm > kMaxRows || cm < 1 || cm > kMaxCols) return false;
    bool taken[kMaxRows][kMaxCols] = {};
    for (int i = 0; i < 12; ++i) {
        const unsigned char* t = rec + 3 * i;
        if (t[0] != 'a' + i && t[0] != 'm' + i) return false;
        if (t[1] < 1 || t[1] > 4) return false;
        if (t[2] < 30) return false;
        const int pos = t[2] - 30;
        const int rf = pos / (cm + 1);
        const int cf = pos % (cm + 1);
        // A flipped letter without a mirror form has no shape: its five cells
        // fall on one square and the overlap test below turns it away.
        const Offset* shape = kShape[t[0] - 'a'][t[1] - 1];
        for (int k = 0; k < 5; ++k) {
            const int row = rf + shape[k].dr;
            const int col = cf + shape[k].dc;
            if (row < 0 || row >= rm || col < 0 || col >= cm) return false;
            if (taken[row][col]) return false;
            taken[row][col] = true;
        }
    }
    return true;
}

}  // namespace tessra
