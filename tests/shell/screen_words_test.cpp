// SPDX-License-Identifier: GPL-3.0-or-later
// The words a page shows beside the picture: the rows read back from the
// screen named by the part of the layout they lie in, and the board in a few
// words, from the real program and from text drawn by hand.
#include "shell/screen_words.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/internal.h"
#include "platform/key_wait.h"
#include "platform/platform_support.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using platformtest::Fresh;

void Text(int x, int y, int colour, const char* s) {
    setviewport(0, 0, 639, 479, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(colour);
    outtextxy(x, y, s);
}

TEST(ScreenWords, EachRowIsNamedByItsPartOfTheLayout) {
    Fresh();
    Text(0, 0, 15, "QUICK HELP");  // no row of the board screen
    Text(8, kGameLine.y0, 9, "AL    \x02");
    Text(100, kMessageLine.y0, 1, "Store this new solution? \"Y\"es or \"N\"o");
    Text(0, kStatusLine.y0, 2, "Full Speed Ready");
    Text(0, kBottomLine.y0, 7, "Slide with \x18\x19\x1A\x1B");
    EXPECT_EQ(ScreenWords(),
              "game\tAL    \u263B\n"
              "message\tStore this new solution? \"Y\"es or \"N\"o\n"
              "status\tFull Speed Ready\n"
              "bottom\tSlide with \u2191\u2193\u2192\u2190\n");
}

TEST(ScreenWords, ALineIsReadWithinColumns) {
    Fresh();
    Text(0, kGameLine.y0, 9, "ALICE");
    Text(kModeTitle.x0 + 3, kGameLine.y0, 13, "TENACIANS");
    Text(520, kGameLine.y0, 9, "BOB");
    EXPECT_EQ(ReadTextLine(kGameLine.y0, kModeTitle.x0, kModeTitle.x1), "TENACIANS");
    EXPECT_EQ(ReadTextLine(kGameLine.y0, 0, 100), "ALICE");
    EXPECT_EQ(ReadTextLine(kGameLine.y0, 500, 639), "BOB");
    EXPECT_EQ(ReadTextLine(kGameLine.y0, 0, 5), "") << "no glyph fits";
}

TEST(ScreenWords, TheBoardInAFewWordsFromTheRealProgram) {
    const struct {
        const char* keys;
        const char* summary;
    } cases[] = {
        {"", "6X10 board, 0 of 12 pieces placed, TESSRA"},
        {"1 <Right> <Right> 2", "6X10 board, 2 of 12 pieces placed, TESSRA"},
        {"<Alt+A>", "6X10 board, 12 of 12 pieces placed, TESSRA"},
        {"B 8 <Esc>", "8X8 board, 0 of 12 pieces placed, TESSRA"},
        {"1 <F1>", "6X10 board, 1 of 12 pieces placed"},  // the help covers the game line
        {"<F4> A <Enter> <Enter>", "6X10 board, 0 of 12 pieces placed, TENACIANS"},
        {"<F3> A <Enter> B <Enter>", "6X10 board, 0 of 12 pieces placed, WEDGORA"},
        {"<F4>", "6X10 board, 0 of 12 pieces placed, TENACIANS"},
    };
    for (const auto& c : cases) {
        const auto run = testing::RunScript(std::string(c.keys) + " <dump:d>\n");
        EXPECT_EQ(run.Value("d", "summary"), c.summary) << c.keys << "\n" << run.output;
    }
}

// Over the help every row is the page's, whatever its height on the screen.
TEST(ScreenWords, APageOverTheBoardIsAllPage) {
    const auto run = testing::RunScript("<F1> <dump:d>\n");
    const std::string help = run.Dump("d");
    ASSERT_NE(help.find("\n390: M - Toggle sound"), std::string::npos) << help;
    Fresh();
    Text(0, 0, 15, "QUICK HELP");
    Text(0, kMessageLine.y0, 15, "Q - QUIT");
    Text(0, 455, 15, "PAGE DOWN");
    {
        KeyWaitScope reading(KeyWait::kHelp);
        EXPECT_EQ(ScreenWords(), "page\tQUICK HELP\npage\tQ - QUIT\npage\tPAGE DOWN\n");
    }
    EXPECT_EQ(ScreenWords(), "message\tQ - QUIT\n");
}

}  // namespace
}  // namespace tessra
