// SPDX-License-Identifier: GPL-3.0-or-later
// In-process set-up for the platform's own tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"

namespace tessra::platformtest {

// A fresh headless back end with `script`, graphics open with every default.
inline void Fresh(const std::string& script = "", HeadlessOptions options = {}) {
    options.script = script;
    std::string error;
    ASSERT_TRUE(UseHeadlessBackend(options, &error)) << error;
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
}

// Pixels of colour `c` inside the screen rectangle, and their bounding box.
struct Box {
    int count = 0, x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
};
inline Box ColourBox(int c, int left = 0, int top = 0, int right = kScreenW - 1, int bottom = kScreenH - 1) {
    Box b;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (GetPixel(x, y) == c) {
                ++b.count;
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

}  // namespace tessra::platformtest
