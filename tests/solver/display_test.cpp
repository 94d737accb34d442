// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/display.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "solver/search.h"
#include "solver/solver_support.h"

namespace tessra {
namespace {

// First column at or right of x (screen) with a lit pixel in the counters' band.
int FirstLit(int x) {
    for (; x <= kCounters.x1; ++x)
        for (int y = kCounters.y0; y <= kCounters.y1; ++y)
            if (GetPixel(x, y) != 0) return x;
    return -1;
}

TEST(ShowCounters, WritesTheFirstThreeCountersInColourNine) {
    solvertest::UseHeadlessOnce();
    ClearRect(kBottomLine);  // the piece strip's legend shares the line
    got[0] = 99999;
    got[1] = 99999;
    got[2] = 99999;
    ShowCounters();
    got[0] = 111;
    got[1] = 102;
    got[2] = 8;
    got[3] = 777;
    ShowCounters();
    EXPECT_EQ(ReadTextLine(kCounters.y0), "111    102    8")
        << "the old digits are cleared first; got[3] is not shown";
    // Each number starts in the 8-pixel cell at x 0, 55 and 111 of the rectangle.
    for (int x : {0, 55, 111}) {
        const int lit = FirstLit(kCounters.x0 + x);
        EXPECT_GE(lit, kCounters.x0 + x);
        EXPECT_LT(lit, kCounters.x0 + x + 8);
    }
    int nine = 0, other = 0;
    for (int y = kCounters.y0; y <= kCounters.y1; ++y)
        for (int x = kCounters.x0; x <= kCounters.x1; ++x) {
            const int px = GetPixel(x, y);
            nine += px == 9;
            other += px != 9 && px != 0;
        }
    EXPECT_GT(nine, 0);
    EXPECT_EQ(other, 0);
    // Nothing is drawn left of the rectangle.
    for (int y = kCounters.y0; y <= kCounters.y1; ++y) EXPECT_EQ(GetPixel(kCounters.x0 - 1, y), 0);
    for (auto& g : got) g = 0;
}

}  // namespace
}  // namespace tessra
