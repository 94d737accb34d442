// SPDX-License-Identifier: GPL-3.0-or-later
#include "manual/holes.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "manual/manual.h"
#include "manual/manual_support.h"
#include "model/grid.h"
#include "model/settings.h"

namespace tessra {
namespace {

using manualtest::BoardRow;
using manualtest::CountCells;
using manualtest::ResetBoard;
using manualtest::RestoreStartingHoles;

struct BoardCase {
    int rows, cols, first, last;
};
constexpr BoardCase kBoards[] = {
    {3, 20, 0, -1}, {4, 15, 0, -1}, {5, 12, 0, -1}, {6, 10, 0, -1},
    {5, 13, 4, 8},  {8, 8, 0, 3},   {8, 15, 9, 68},
};

class HolesTest : public ::testing::Test {
protected:
    void SetUp() override { RestoreStartingHoles(); }
    void TearDown() override {
        RestoreStartingHoles();
        ResetBoard(6, 10);
    }
};

// Every frame cell after a reset, on every board, and nothing but 60 free cells.
TEST_F(HolesTest, ResetStampsFrameAndLeavesSixtyFreeCells) {
    for (const BoardCase& b : kBoards) {
        SCOPED_TRACE(::testing::Message() << b.rows << "X" << b.cols);
        // Dirty the grid, the stack and the statuses first.
        for (int k = 0; k < kGridStoreSize; ++k) gridStore[k] = 'q';
        progCt = 9;
        Man = 'c';
        repick = 1;
        slideF = 1;
        inAuto = 1;
        ResetBoard(b.rows, b.cols);

        EXPECT_EQ(HoleFirst(), b.first);
        EXPECT_EQ(HoleLast(), b.last);
        EXPECT_EQ(CountCells('.'), 60);
        EXPECT_EQ(CountCells('^'), b.rows * b.cols - 60);
        for (int k = 0; k < kGridCols; ++k) EXPECT_EQ((&find[0][0])[k - kGridCols], '^') << k;
        for (int row = 0; row < b.rows; ++row) {
            // On 3X20 the end marker and the left wall share column 20.
            if (b.cols < 20) {
                EXPECT_EQ(find[row][b.cols], '-') << row;
            }
            EXPECT_EQ(find[row][20], '^') << row;
        }
        for (int col = 0; col < b.cols; ++col) EXPECT_EQ(find[b.rows][col], '^') << col;
        for (int k = 0; k < b.cols + 2; ++k) EXPECT_EQ((&find[0][0])[9 * kGridCols + k], '^') << k;

        EXPECT_EQ(Man, '.');
        EXPECT_EQ(progCt, 0);
        EXPECT_EQ(repick, 0);
        EXPECT_EQ(slideF, 0);
        EXPECT_EQ(inAuto, 0);
        EXPECT_EQ(std::string(nxManA, 13), "aaaaababbbbba");
    }
}

TEST_F(HolesTest, StartingHolesOfEachBoard) {
    ResetBoard(8, 8);
    EXPECT_EQ(BoardRow(3), "...^^...");
    EXPECT_EQ(BoardRow(4), "...^^...");

    ResetBoard(5, 13);
    EXPECT_EQ(BoardRow(1), "......^......");
    EXPECT_EQ(BoardRow(2), ".....^^^.....");
    EXPECT_EQ(BoardRow(3), "......^......");

    ResetBoard(8, 15);
    const char* const triangle[8] = {
        "^^^^^^^.^^^^^^^", "^^^^^^...^^^^^^", "^^^^^.....^^^^^", "^^^^.......^^^^",
        "^^^....^....^^^", "^^...........^^", "^.............^", "......^^^......",
    };
    for (int row = 0; row < 8; ++row) EXPECT_EQ(BoardRow(row), triangle[row]) << row;
    // Every index of the range is a distinct cell.
    std::set<std::pair<int, int>> cells;
    for (int k = 9; k <= 68; ++k) cells.insert({r[k], c[k]});
    EXPECT_EQ(cells.size(), 60u);
}

// Flag 0 blocks a hole again that a lifted piece left as '.', and leaves
// the pieces and the stack alone.
TEST_F(HolesTest, StampRestoresUncoveredHoleAndFrame) {
    ResetBoard(8, 8);
    find[3][3] = '.';
    find[0][0] = 'e';
    find[2][8] = '.';    // end marker erased by a piece slid off the right
    find[8][1] = '.';    // row under the board
    (&find[0][0])[-5] = '.';
    progCt = 3;
    Holes(0);
    EXPECT_EQ(find[3][3], '^');
    EXPECT_EQ(find[0][0], 'e');
    EXPECT_EQ(find[2][8], '-');
    EXPECT_EQ(find[8][1], '^');
    EXPECT_EQ((&find[0][0])[-5], '^');
    EXPECT_EQ(progCt, 3);
}

// Flag 4 takes the uncovered squares, row by row, as the new holes.
TEST_F(HolesTest, TakeOverReadsHolesRowByRow) {
    ResetBoard(8, 8);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) find[row][col] = 'g';
    find[0][7] = '^';
    find[2][1] = '^';
    find[2][2] = '^';
    find[7][0] = '^';
    Holes(4);
    EXPECT_EQ(r[0], 0); EXPECT_EQ(c[0], 7);
    EXPECT_EQ(r[1], 2); EXPECT_EQ(c[1], 1);
    EXPECT_EQ(r[2], 2); EXPECT_EQ(c[2], 2);
    EXPECT_EQ(r[3], 7); EXPECT_EQ(c[3], 0);
    // The 5X13 range is untouched.
    EXPECT_EQ(r[4], 1); EXPECT_EQ(c[4], 6);

    // A later reset uses the taken-over holes.
    Holes(1);
    EXPECT_EQ(BoardRow(0), ".......^");
    EXPECT_EQ(BoardRow(2), ".^^.....");
    EXPECT_EQ(BoardRow(3), "........");
    EXPECT_EQ(BoardRow(7), "^.......");
}

// A stray '^' beyond the range's count is not taken: the list never
// runs into the next board's range.
TEST_F(HolesTest, TakeOverStopsWhenRangeIsFull) {
    ResetBoard(5, 13);
    for (int col = 0; col < 13; ++col) find[0][col] = '^';
    Holes(4);
    for (int k = 4; k <= 8; ++k) {
        EXPECT_EQ(r[k], 0);
        EXPECT_EQ(c[k], k - 4);
    }
    EXPECT_EQ(r[9], 4);
    EXPECT_EQ(c[9], 7);
}

}  // namespace
}  // namespace tessra
