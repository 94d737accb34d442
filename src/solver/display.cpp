// SPDX-License-Identifier: GPL-3.0-or-later
// The near-miss counters on the bottom line during a search.
#include "solver/display.h"

#include <cstdio>

#include "platform/graphics.h"
#include "screen/layout.h"
#include "solver/search.h"

namespace tessra {

ShowWatch showWatch = nullptr;

void ShowCounters() {
    setcolor(9);
    SetViewport(kCounters);
    clearviewport();
    const int x[3] = {0, 55, 111};
    for (int k = 0; k < 3; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(got[k]));
        outtextxy(x[k], 0, text);
    }
    if (showWatch) showWatch();
}

}  // namespace tessra
