// SPDX-License-Identifier: GPL-3.0-or-later
// The shared screen rectangles, and the board's place at the current size.
#include "screen/layout.h"

#include "model/grid.h"
#include "model/settings.h"
#include "platform/graphics.h"

namespace tessra {

void SetViewport(const Rect& rect) { setviewport(rect.x0, rect.y0, rect.x1, rect.y1, 0); }

void ClearRect(const Rect& rect) {
    SetViewport(rect);
    clearviewport();
}

// Integer division truncating toward zero, as the board is centred: at the
// largest 6X10 size (639 - 640) / 2 is 0, not -1.
int BoardLeft() { return (639 - showSize * cm) / 2; }
int BoardTop() { return (389 - showSize * rm) / 2; }

}  // namespace tessra
