// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/paint.h"

#include <gtest/gtest.h>

#include <string>

#include "games/games.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/graphics.h"
#include "screen/layout.h"
#include "shell/shell_support.h"

namespace tessra {
namespace {

using shelltest::PatternPixel;
using shelltest::ShellTest;
using shelltest::UseBoard;

// Every pixel of a cell's inside (its shared edges belong to the next cells).
::testing::AssertionResult CellIs(int r, int c, int pattern, int colour) {
    // Cells sit s apart and share one pixel line, so the checked inside runs from 1 to s - 1. With
    // ten columns over 570 pixels, s is 57: cell (0,1) starts at x 91 and is checked from 92 to
    // 147.
    const int s = showSize;
    const int x0 = BoardLeft() + c * s;
    const int y0 = BoardTop() + r * s;
    for (int y = y0 + 1; y < y0 + s; ++y)
        for (int x = x0 + 1; x < x0 + s; ++x) {
            // The expected colour comes from the screen position, not from the offset inside the
            // cell, so a pattern must run on unbroken from one cell to the next.
            const int want = PatternPixel(pattern, colour, x, y);
            if (GetPixel(x, y) != want)
                return ::testing::AssertionFailure()
                       << "cell (" << r << "," << c << ") pixel (" << x << "," << y << ") is "
                       << int(GetPixel(x, y)) << ", pattern " << pattern << " colour " << colour
                       << " gives " << want;
        }
    return ::testing::AssertionSuccess();
}

// Writes from column 0 and leaves the rest of the row as it was. There is no length check, so the
// text must fit the row. Letters are pieces, '.' is a free cell and '^' a hole.
void Put(int r, const std::string& text) {
    for (int c = 0; c < static_cast<int>(text.size()); ++c) find[r][c] = text[c];
}

using PaintTest = ShellTest;

TEST_F(PaintTest, EmptyBoardIsCentredWithTheFreeCellPattern) {
    Show();
    EXPECT_EQ(BoardLeft(), 34);
    EXPECT_EQ(BoardTop(), 23);
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c) ASSERT_TRUE(CellIs(r, c, 1, 1));
    // The outer edges: the board spans (34,23) to (34+570, 23+342) inclusive.
    bool anyLeft = false, anyRight = false;
    // A patterned edge may have black pixels, so one lit pixel per edge column is enough, while
    // the columns just outside must be black on every row.
    for (int y = 23; y <= 23 + 342; ++y) {
        anyLeft |= GetPixel(34, y) != 0;
        anyRight |= GetPixel(34 + 570, y) != 0;
        EXPECT_EQ(GetPixel(33, y), 0);
        EXPECT_EQ(GetPixel(34 + 571, y), 0);
    }
    EXPECT_TRUE(anyLeft);
    EXPECT_TRUE(anyRight);

    bdColor = 95;  // free cells in the background colour: invisible
    Show();
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c) ASSERT_TRUE(CellIs(r, c, 0, 0));
}

TEST_F(PaintTest, PieceColoursPatternsAndHatching) {
    Put(0, "abcdefghij");
    Put(1, "klrtuvwx^.");
    // Indexed by piece letter minus 'a': 'a' is 4 and 'l', the twelfth, is 3.
    const int colours[] = {4, 1, 2, 5, 6, 14, 13, 9, 10, 11, 12, 3};
    Show();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(CellIs(0, i, 0, colours[i])) << char('a' + i);
    EXPECT_TRUE(CellIs(1, 0, 0, 12));
    EXPECT_TRUE(CellIs(1, 1, 0, 3));
    const char flipped[] = "rtuvwx";
    // A flipped piece is stored 12 letters up and keeps its plain colour: 'r' - 12 is 'f', index
    // 5, colour 14. Pattern 2 is the hatching that tells it apart.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(CellIs(1, 2 + i, 2, colours[flipped[i] - 12 - 'a'])) << flipped[i];
    EXPECT_TRUE(CellIs(1, 8, 0, 0)) << "a hole is black";
    EXPECT_TRUE(CellIs(1, 9, 1, 1));

    hatch = -1;
    Show();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(CellIs(1, 2 + i, 0, colours[flipped[i] - 12 - 'a'])) << flipped[i];
}

TEST_F(PaintTest, ShimmerOfTheTwoBottomPiecesDuringASearch) {
    Put(0, "ab.rr.....");
    progA[0] = 'a';
    progA[3] = 'r';  // flipped: the shimmer wins over hatching
    progCt = 6;
    inAuto = 1;
    h1 = 4;
    h2 = 7;
    // Both cycles have three patterns, so the fourth Show must be back at the first one.
    const int bottom[] = {5, 6, 7, 5};
    const int second[] = {8, 9, 10, 8};
    for (int call = 0; call < 4; ++call) {
        Show();
        EXPECT_TRUE(CellIs(0, 0, bottom[call], 4)) << "call " << call;
        EXPECT_TRUE(CellIs(0, 3, second[call], 14)) << "call " << call;
        EXPECT_TRUE(CellIs(0, 1, 0, 1)) << "other pieces are solid";
    }

    // With the shimmer off, the flipped 'r' falls back to its hatching and 'a' to solid.
    glow = -1;
    Show();
    EXPECT_TRUE(CellIs(0, 0, 0, 4));
    EXPECT_TRUE(CellIs(0, 3, 2, 14));

    glow = 1;
    progCt = 36;  // a full board is shown plainly
    Show();
    EXPECT_TRUE(CellIs(0, 0, 0, 4));
    EXPECT_TRUE(CellIs(0, 3, 2, 14));

    // Back to a count that shimmered above, so that inAuto alone explains the solid piece.
    progCt = 6;
    inAuto = 0;  // no search, no shimmer
    Show();
    EXPECT_TRUE(CellIs(0, 0, 0, 4));
}

TEST_F(PaintTest, HighlightsInTheirOrder) {
    Put(0, "rr.cc.....");
    Man = 'r';
    repick = 1;  // picked up again: pattern 3 even when flipped and hatched
    Show();
    EXPECT_TRUE(CellIs(0, 0, 3, 14));
    EXPECT_TRUE(CellIs(0, 3, 0, 2));

    repick = 0;
    // Man is still 'r', but without repick it gets no highlight and shows its hatching again.
    found1 = 'c';
    Show();
    EXPECT_TRUE(CellIs(0, 3, 3, 2));
    EXPECT_TRUE(CellIs(0, 0, 2, 14));
    found1 = 0;

    // Two players: the second player's pieces carry the ownership mark.
    zF = 3;
    // With pn at 0 the current piece gets the mark, pattern 6; with pn at 1 below it does not.
    pn = 0;
    Man = 'c';
    Show();
    EXPECT_TRUE(CellIs(0, 3, 6, 2));
    pn = 1;
    Man = 'r';
    Show();
    EXPECT_TRUE(CellIs(0, 0, 2, 14)) << "placed by the first player";
    EXPECT_TRUE(CellIs(0, 3, 6, 2)) << "a piece keeps its mark when another is current";
    zF = 0;
    // The mark outlasts the change of Man, so it is cleared by hand along with zF.
    wgp1['c' - 'a'] = 0;
}

TEST_F(PaintTest, LaterCellsPaintTheSharedEdges) {
    Put(0, "bc........");
    Put(1, "e.........");
    Show();
    const int s = showSize;
    const int x = BoardLeft() + s;  // the edge between (0,0) and (0,1)
    // The edge takes the colour of the right-hand 'c', not of 'b'. The ends are left out because
    // further cells meet there.
    for (int y = BoardTop() + 1; y < BoardTop() + s; ++y) EXPECT_EQ(GetPixel(x, y), 2) << y;
    const int y = BoardTop() + s;  // the edge between (0,0) and (1,0)
    for (int xx = BoardLeft() + 1; xx < BoardLeft() + s; ++xx) EXPECT_EQ(GetPixel(xx, y), 6) << xx;
}

TEST_F(PaintTest, PaintsOnlyTheBoardCells) {
    SetViewport(kWholeScreen);
    setfillpattern(ufilpat[0], 7);
    bar(0, 0, 639, 389);
    Show();
    // Both points lie outside the board, which ends at x 604 and y 365, so they keep the 7 unless
    // Show wipes more than its cells.
    EXPECT_EQ(GetPixel(10, 10), 7) << "Show does not clear the board area";
    EXPECT_EQ(GetPixel(630, 380), 7);
    EXPECT_TRUE(CellIs(5, 9, 1, 1));
}

TEST_F(PaintTest, BoardsWithHolesAndTheDesignersHole) {
    UseBoard('9');
    Show();
    EXPECT_EQ(BoardLeft(), 42);
    EXPECT_EQ(BoardTop(), 46);
    EXPECT_TRUE(CellIs(0, 7, 1, 1));
    EXPECT_TRUE(CellIs(0, 6, 0, 0));
    find[0][7] = 'b';  // the hole being moved
    Show();
    EXPECT_TRUE(CellIs(0, 7, 0, 1));
}

}  // namespace
}  // namespace tessra
