// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pointer_view.h"

#include "platform/graphics.h"

namespace tessra {

// Remembers what was last painted so that a click can be resolved against it. The painting calls
// overwrite one shared record, clamping sizes and steps as they go, and the last board or page
// drawn decides which screen is current. A clear covering the whole picture forgets both, while a
// smaller one can only hide the strip.
PointerView pointerView;

void PointerSeesBoard(int left, int top, int cell, int rows, int cols, const char* grid, int stride, char man) {
    PointerView& v = pointerView;
    v.screen = PointerScreen::kBoard;
    v.boardLeft = left;
    v.boardTop = top;
    v.cellSize = cell > 0 ? cell : 1;
    v.rows = rows < 0 ? 0 : rows > kViewRows ? kViewRows : rows;
    v.cols = cols < 0 ? 0 : cols > kViewCols ? kViewCols : cols;
    // The clamped counts bound the copy, but stride still steps by the caller's full row, so
    // cut-off columns don't shift later rows.
    for (int r = 0; r < v.rows; ++r)
        for (int c = 0; c < v.cols; ++c) v.cells[r][c] = grid[r * stride + c];
    v.active = 0;
    // 'm' to 'x' fold onto 'a' to 'l': 'n' minus 12 is 'b'. Other codes leave 0.
    if (man >= 'a' && man <= 'x') v.active = man > 'l' ? static_cast<char>(man - 12) : man;
}

void PointerSeesStrip(const int x[kStripPieces], int top, int bottom) {
    PointerView& v = pointerView;
    for (int i = 0; i < kStripPieces; ++i) v.stripX[i] = x[i];
    v.stripTop = top;
    v.stripBottom = bottom;
    v.stripShown = true;
}

void PointerSeesPage(long first, long shown, int perColumn, int columns, int smallW, int smallH, int stepX,
                     int stepY) {
    PointerView& v = pointerView;
    v.screen = PointerScreen::kBrowser;
    v.stripShown = false;
    v.pageFirst = first;
    v.pageShown = shown < 0 ? 0 : shown;
    v.perColumn = perColumn > 0 ? perColumn : 1;
    v.columns = columns < 0 ? 0 : columns;
    v.smallW = smallW;
    v.smallH = smallH;
    v.stepX = stepX > 0 ? stepX : 1;
    v.stepY = stepY > 0 ? stepY : 1;
}

void PointerSeesCleared(int x0, int y0, int x1, int y1) {
    PointerView& v = pointerView;
    if (x0 <= 0 && y0 <= 0 && x1 >= kScreenW - 1 && y1 >= kScreenH - 1) {
        v.screen = PointerScreen::kNone;
        v.stripShown = false;
        return;
    }
    // Both ranges are inclusive, so one shared row is enough to hide the strip.
    if (v.stripShown && y0 <= v.stripBottom && y1 >= v.stripTop && x0 <= kScreenW - 1 && x1 >= 0)
        v.stripShown = false;
}

}  // namespace tessra
