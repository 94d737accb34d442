// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shut-down, run in-process on the headless back end.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "shell/mainloop.h"
#include "shell/shell_support.h"

namespace tessra {
namespace {

using shelltest::StartFresh;

// AnimationFrames fills the array and returns how many entries it used; just those are copied.
std::vector<int> Frames() {
    int frames[kAnimationFrames];
    const int n = AnimationFrames(frames);
    return std::vector<int>(frames, frames + n);
}

TEST(Animation, FramesSkipSevenAndEightAndEndOnZero) {
    EXPECT_EQ(Frames(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 0}));
}

// Nonzero colours in a band of rows.
std::set<int> ColoursIn(int y0, int y1) {
    // Colour 0 is left out, so a blank band gives an empty set, and a test for one colour proves
    // that no other ink lies in the band.
    std::set<int> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < kScreenW; ++x)
            if (GetPixel(x, y) != 0) out.insert(GetPixel(x, y));
    return out;
}

// First and last rows with any ink.
std::pair<int, int> InkRows() {
    int first = -1, last = -1;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            if (GetPixel(x, y) != 0) {
                // The first inked row sets `first` once, while each later one moves `last` down. A
                // blank screen gives {-1, -1}.
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { StartFresh(); }
    // Sets the blank screen, midx and the text settings that the tests want in place before they
    // call the title and exit drawing directly.
    void TitleStyle() {
        ClearRect(kWholeScreen);
        midx = getmaxx() / 2;
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    }
};

TEST_F(StartupTest, EachTitleFrameDrawsItsThreeColoursOnItsBackground) {
    for (int t1 : Frames()) {
        SCOPED_TRACE(t1);
        TitleStyle();
        TitleFrame(t1);
        EXPECT_EQ(getbkcolor(), t1);
        const auto [first, last] = InkRows();
        // The three texts take t1 + 4, t1 + 5 and t1 + 6, modulo 16. For t1 = 11 that is 15, 0 and
        // 1; ColoursIn does not report 0, so 15 and 1 are wanted.
        std::set<int> want;
        for (int d = 4; d <= 6; ++d)
            if (((t1 + d) & 15) != 0) want.insert((t1 + d) & 15);
        EXPECT_EQ(ColoursIn(0, kScreenH - 1), want);
        // At t1 = 12 the top text has colour 0 and leaves no ink, so the first inked row belongs
        // to another text and the check is skipped. The two checks below do the same for the other
        // texts.
        if (((t1 + 4) & 15) != 0) {
            EXPECT_EQ(ColoursIn(first, first), std::set<int>{(t1 + 4) & 15});
        }
        if (((t1 + 6) & 15) != 0) {
            EXPECT_EQ(ColoursIn(last, last), std::set<int>{(t1 + 6) & 15});
        }
        if (((t1 + 5) & 15) != 0) {
            EXPECT_EQ(ColoursIn(200, 200), std::set<int>{(t1 + 5) & 15});
        }
    }
}

TEST_F(StartupTest, TitleTextsStackedAndCentred) {
    TitleStyle();
    TitleFrame(0);
    // Top row of Zs around y 50, TESSRA around 200, bottom Zs around 370.
    EXPECT_EQ(ColoursIn(45, 55), std::set<int>{4});
    EXPECT_EQ(ColoursIn(365, 375), std::set<int>{6});
    int left = kScreenW, right = -1;
    for (int x = 0; x < kScreenW; ++x)
        if (GetPixel(x, 200) == 5) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // Without a pixel of colour 5, `right` stays -1 and the centre worked out below would mean
    // nothing.
    ASSERT_GE(right, 0);
    EXPECT_NEAR((left + right) / 2.0, 319.5, 12.0) << left << ".." << right;
}

TEST_F(StartupTest, TitleRunsItsWaits) {
    TitleStyle();
    const double start = VirtualMs();
    TitleAnimation();
    // Fifteen frames with fourteen waits of 70 ms and one of 2500 ms make 3480 ms.
    EXPECT_NEAR(VirtualMs() - start, 70 + 2500 + 13 * 70, 1.0);
    // The last frame repeats the first one's colours.
    EXPECT_EQ(getbkcolor(), 0);
    EXPECT_EQ(ColoursIn(200, 200), std::set<int>{5});
}

TEST_F(StartupTest, ExitFramesAndTheLastClears) {
    TitleStyle();
    setcolor(7);
    SetViewport(kWholeScreen);
    outtextxy(20, 20, "x");
    // The middle text has the frame number less 2, here 3 - 2 = 1. The "x" in colour 7 is there to
    // show whether a frame clears the screen: it must outlast this frame and be gone after the
    // last one.
    ExitFrame(3, false);
    EXPECT_EQ(getbkcolor(), 3);
    EXPECT_EQ(ColoursIn(200, 200), std::set<int>{1});
    EXPECT_TRUE(ColoursIn(0, 40).count(7)) << "frames draw over each other";
    ExitFrame(0, true);
    EXPECT_EQ(ColoursIn(0, kScreenH - 1), std::set<int>{14}) << "colour -2 wraps to 14";
}

TEST(Shutdown, ExitAnimationReadsExactlyOneCode) {
    StartFresh("<Up>");
    const double start = VirtualMs();
    ExitAnimation();
    // 15 * 40 + 2000 is 2600 ms. This is a lower bound, with 1 ms allowed for rounding.
    EXPECT_GE(VirtualMs() - start, 15 * 40 + 2000 - 1.0);
    // An arrow key gives two codes, 0 and then 0x48. If the animation had read none, getch would
    // return 0 here; if it had read both, 0x48 would be gone.
    EXPECT_EQ(getch(), 0x48) << "the second code of the key is still waiting";
}

TEST(Shutdown, WholeRunInstallsAndRestoresThePalette) {
    StartFresh("Q Q x");
    EXPECT_EQ(Main(), 0);
    const int program[16] = {0, 1, 10, 6, 36, 38, 12, 7, 56, 54, 52, 27, 45, 50, 9, 63};
    for (int i = 0; i < 16; ++i) {
        // After the run palWg still holds the program's palette and palBor the standard one;
        // getpalette below tells which of them the screen was left with.
        EXPECT_EQ(palWg.colors[i], program[i]) << "entry " << i;
        EXPECT_EQ(palBor.colors[i], kStandardPalette.colors[i]) << "entry " << i;
    }
    palettetype now;
    getpalette(&now);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(now.colors[i], kStandardPalette.colors[i]) << "entry " << i;
}

TEST(Shutdown, NoDisplayEndsWithStatusOne) {
    // StartFresh cannot be used here, since it asserts that graphics start. The back end itself
    // installs without error, and the lack of a display shows first in the status of Main.
    HeadlessOptions options;
    options.noDisplay = true;
    options.outDir = ::testing::TempDir();
    std::string error;
    ASSERT_TRUE(UseHeadlessBackend(options, &error)) << error;
    EXPECT_EQ(Main(), 1);
}

TEST(BreakHandler, ReportsOnTheMessageLine) {
    StartFresh();
    // The handler is called directly, without raising a signal, and its text is looked for on the
    // message line at 403.
    Ccfun(kSigInt);
    EXPECT_NE(ReadTextLine(403).find("DOS desperately tries to interrupt!"), std::string::npos)
        << ReadTextLine(403);
}

}  // namespace
}  // namespace tessra
