// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/strip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "games/games.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "shell/shell_support.h"

namespace tessra {
namespace {

using shelltest::PatternPixel;
using shelltest::ShellTest;
using shelltest::UseBoard;

// Checks the strip of pieces that ShowMen draws low on the screen. Two small helpers give each
// piece its place, and ExpectWholeStrip compares the cells there with the Rot 1 shape, using the
// fill pattern the test expects for that piece. The tests change statuses, search flags or the
// board before drawing; the last one compares grid cells instead of pixels.
int StripLeft(char man) { return 55 * (man - 'a') - (man == 'b' ? 10 : 0); }
// The anchor row within the three-row area: pieces c, d and e start at the top, the others one row
// down, which leaves room for a cell at dr -1.
int StripRow(char man) { return (man == 'c' || man == 'd' || man == 'e') ? 0 : 1; }

// The inside of one 8-pixel strip cell against a pattern and colour.
::testing::AssertionResult StripCellIs(char man, int r, int c, int pattern, int colour) {
    const int x0 = StripLeft(man) + 8 * c;
    const int y0 = 437 + 8 * r;
    // Compares 7 by 7 pixels, leaving out the cell's first row and column. For piece l, column 4
    // starts at x 637, so only x 638 and 639 are looked at.
    for (int y = y0 + 1; y < y0 + 8; ++y)
        for (int x = x0 + 1; x < x0 + 8 && x < 640; ++x)
            if (GetPixel(x, y) != PatternPixel(pattern, colour, x, y))
                return ::testing::AssertionFailure() << man << " cell (" << r << "," << c << ") pixel ("
                                                     << x << "," << y << ") is " << int(GetPixel(x, y));
    return ::testing::AssertionSuccess();
}

// Every piece shows its Rot 1 cells at its place, nothing else in its area.
void ExpectWholeStrip(int pattern[12]) {
    for (char man = 'a'; man <= 'l'; ++man) {
        bool cell[3][5] = {};
        // Cells left unmarked are expected blank below, so a stray stamp fails as well as a
        // missing one.
        for (const Offset& o : kShape[man - 'a'][0]) cell[StripRow(man) + o.dr][o.dc] = true;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) {
                if (StripLeft(man) + 8 * c >= 640) continue;
                EXPECT_TRUE(StripCellIs(man, r, c, cell[r][c] ? pattern[man - 'a'] : 0,
                                        cell[r][c] ? PieceColour(man) : 0));
            }
    }
}

using StripTest = ShellTest;

TEST_F(StripTest, PoolPiecesSolidWithTheKeyLegend) {
    ShowMen();
    int solid[12] = {};
    ExpectWholeStrip(solid);
    const char* legend = " 1      2      3      4      5      6     7      8      9       0      -      =";
    EXPECT_EQ(ReadTextLine(470), legend + 1);
    // The text read above does not settle colour or exact position, so the drawn pixels are kept
    // and compared with the same string drawn afresh.
    std::vector<std::uint8_t> drawn, want;
    for (int y = 470; y <= 479; ++y)
        for (int x = 0; x < 640; ++x) drawn.push_back(GetPixel(x, y));
    ClearRect(kBottomLine);
    setcolor(3);
    outtextxy(0, 0, legend);
    for (int y = 470; y <= 479; ++y)
        for (int x = 0; x < 640; ++x) want.push_back(GetPixel(x, y));
    EXPECT_EQ(drawn, want) << "colour 3, from x 0 with its leading blank";
}

TEST_F(StripTest, PlacedAndOutOfPlayPieces) {
    // Index 0 is piece a. The letters u, w and v on a, f and h all expect pattern 3, z on c and l
    // expects 4, and the other seven stay at 0.
    nxManA[0] = 'u';
    nxManA[5] = 'w';
    nxManA[7] = 'v';
    nxManA[2] = 'z';
    nxManA[11] = 'z';
    ShowMen();
    int pattern[12] = {};
    pattern[0] = pattern[5] = pattern[7] = 3;
    pattern[2] = pattern[11] = 4;
    ExpectWholeStrip(pattern);
}

TEST_F(StripTest, NoLegendDuringASearchOrThePointSearch) {
    inAuto = 1;  // the stamps into the scratch grid must still be made
    ShowMen();
    int solid[12] = {};
    ExpectWholeStrip(solid);
    EXPECT_EQ(ReadTextLine(470), "");
    // Cleared first, so that cheat alone has to keep the legend away.
    inAuto = 0;
    cheat = 1;
    ShowMen();
    EXPECT_EQ(ReadTextLine(470), "");
    cheat = 0;
}

TEST_F(StripTest, ThreeRowBoardShowsEveryPieceWhole) {
    UseBoard('3');
    ShowMen();
    int solid[12] = {};
    ExpectWholeStrip(solid);
}

// Board, end-of-row markers, left wall and the row under the board.
std::string FrameAndBoard() {
    std::string out;
    // Reads one row above and below the board and one column past its right edge, so a stamp left
    // outside the board shows up too.
    for (int r = -1; r <= rm; ++r) {
        for (int c = 0; c <= cm; ++c) out += find[r][c];
        if (r >= 0 && r < rm) out += find[r][20];
        out += '\n';
    }
    return out;
}

TEST_F(StripTest, LeavesTheGridAsItWas) {
    for (char board : {'6', '3', '9'}) {
        SCOPED_TRACE(board);
        UseBoard(board);
        // A piece being moved across the frame, and pieces on the board.
        DrawMan('j', 0, cm - 2, 1, 'j');
        DrawMan('c', 1, 0, 1, 'c');
        DrawMan('a', rm - 1, 1, 1, 'a');
        const std::string before = FrameAndBoard();
        ShowMen();
        EXPECT_EQ(FrameAndBoard(), before);
    }
}

}  // namespace
}  // namespace tessra
