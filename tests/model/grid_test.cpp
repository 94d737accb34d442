// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "model/pieces.h"
#include "model/settings.h"
#include "solver/solver_support.h"

namespace tessra {
namespace {

using solvertest::BoardRows;
using solvertest::ResetBoard;

// Checks the grid and the piece stack at the level of single cells and bytes: stamping and erasing
// with DrawMan, copying between find and LnG, packing stack entries, and picking the next free
// piece. These functions share globals such as find, inAuto, progA and nxManA, so each fixture
// test starts from a fresh 6 by 10 board and sets up the rest itself. The death test stands
// outside the fixture.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override { ResetBoard(6, 10); }
};

int CountOnBoard(char code) {
    int n = 0;
    for (const std::string& row : BoardRows()) n += static_cast<int>(std::count(row.begin(), row.end(), code));
    return n;
}

TEST_F(GridTest, StampsTheTabulatedCellsAndErasesThem) {
    // Rot 3 of b runs left from its anchor, so from column 4 it covers columns 4 down to 0, the
    // same cells as Rot 1 from column 0.
    EXPECT_EQ(DrawMan('b', 0, 4, 3, 'b'), 0);
    EXPECT_EQ(BoardRows()[0], "bbbbb.....");
    DrawMan('b', 0, 4, 3, '.');
    EXPECT_EQ(CountOnBoard('.'), 60);
    DrawMan('b', 0, 0, 1, 'b');
    EXPECT_EQ(BoardRows()[0], "bbbbb.....");
    DrawMan('b', 0, 0, 1, '.');

    for (int rot = 1; rot <= 4; ++rot) {
        DrawMan('a', 2, 3, rot, 'a');
        const auto rows = BoardRows();
        EXPECT_EQ(rows[1], "....a.....");
        EXPECT_EQ(rows[2], "...aaa....");
        EXPECT_EQ(rows[3], "....a.....");
        // Erased before the next turn, or cells left from this Rot could hide one that the next
        // Rot misses.
        DrawMan('a', 2, 3, rot, '.');
    }
    // Flipped l: the spine covers columns 4 to 6 of row 3, and the other two cells lie in row 2 at
    // columns 6 and 7.
    DrawMan('x', 3, 4, 1, 'x');
    EXPECT_EQ(BoardRows()[2], "......xx..");
    EXPECT_EQ(BoardRows()[3], "....xxx...");
}

TEST_F(GridTest, SpineTestOnlyDuringTheSearchAndNotForW) {
    find[2][4] = 'e';  // right neighbour of the anchor (2,3)
    // DrawMan looks at the second and third cells only while inAuto is set. A return of 1 means
    // one was taken and the grid is unchanged.
    inAuto = 1;
    EXPECT_EQ(DrawMan('j', 2, 3, 1, 'j'), 1);
    EXPECT_EQ(CountOnBoard('j'), 0) << "a spine collision writes nothing";
    find[2][4] = '.';
    find[2][5] = 'e';  // second spine cell
    EXPECT_EQ(DrawMan('j', 2, 3, 1, 'j'), 1);
    EXPECT_EQ(CountOnBoard('j'), 0);
    // Erasing is never tested; the other cells are never looked at.
    find[2][5] = '.';
    find[2][6] = 'e';
    // Column 6 is the fourth cell of j. It is overwritten and the call still reports success, so a
    // result of 0 doesn't prove that all five cells were free.
    EXPECT_EQ(DrawMan('j', 2, 3, 1, 'j'), 0);
    EXPECT_EQ(find[2][6], 'j');
    DrawMan('j', 2, 3, 1, '.');
    // c has no spine: it is stamped over anything.
    find[2][4] = 'e';
    EXPECT_EQ(DrawMan('c', 2, 3, 1, 'c'), 0);
    EXPECT_EQ(find[2][4], 'c');
    // Outside the search nothing is tested.
    inAuto = 0;
    find[2][5] = 'e';
    EXPECT_EQ(DrawMan('j', 1, 3, 1, 'j'), 0);
    EXPECT_EQ(DrawMan('k', 2, 3, 1, 'k'), 0);
    EXPECT_EQ(find[2][5], 'k');
}

TEST_F(GridTest, EveryPlayableAnchorStampsInsideTheStore) {
    const int boards[][2] = {{6, 10}, {5, 12}, {4, 15}, {3, 20}, {8, 8}, {5, 13}, {8, 15}};
    const std::string used = "abcdefghijklrtuvwx";
    for (auto [rows, cols] : boards)
        for (char man : used)
            for (int rot = 1; rot <= 4; ++rot)
                for (int rf = -2; rf < rows; ++rf)
                    for (int cf = 0; cf < cols; ++cf)
                        for (const Offset& o : kShape[man - 'a'][rot - 1]) {
                            // Worked out as a flat index because stamps may leave the board: a
                            // negative row lands in the guard rows, and a column past either side
                            // runs into a neighbouring row. The furthest reach upward is b at Rot
                            // 4 from row -2, which ends at row -6.
                            const long at = (&find[0][0] - gridStore) + (rf + o.dr) * kGridCols + cf + o.dc;
                            ASSERT_GE(at, 0) << man << rot << " " << rf << "," << cf;
                            ASSERT_LT(at, kGridStoreSize) << man << rot << " " << rf << "," << cf;
                            // ...and never in the snapshot grid.
                            const long lng = &LnG[0][0] - gridStore;
                            ASSERT_LT(at, lng)
                                << man << rot << " " << rf << "," << cf;
                        }
}

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
TEST(GridDeathTest, AStampOutsideTheStoreIsCaught) {
    // No fixture runs here, so inAuto is cleared by hand to keep the spine test out of the way.
    // From row -8, b at Rot 4 climbs to row -12.
    inAuto = 0;
    EXPECT_DEATH(DrawMan('b', -8, 0, 4, 'b'), "outside the grid store");
}
#endif

TEST_F(GridTest, TransferCopiesTheBoardAndItsFrameOnly) {
    // Mark everything in the snapshot, then copy the fresh board over it.
    std::memset(&LnG[0][0] - 4 * kGridCols, '#', (kGridRows + 8) * kGridCols);
    // A mark that a fresh board doesn't have, to prove that the cells really come from find.
    find[0][0] = 'q';
    TransferA(find, LnG);
    for (int r = 0; r <= rm; ++r) {
        for (int c = 0; c <= cm; ++c) EXPECT_EQ(LnG[r][c], find[r][c]) << r << "," << c;
        for (int c = cm + 1; c < 20; ++c) EXPECT_EQ(LnG[r][c], '#') << r << "," << c;
        // Column 20 is copied apart from the block of columns 0 to cm, and only for the board's
        // own rows, so row rm keeps its '#'.
        EXPECT_EQ(LnG[r][20], r < rm ? '^' : '#') << r;
    }
    EXPECT_EQ(LnG[-1][5], '#') << "guard rows are not copied";
    EXPECT_EQ(LnG[rm + 1][0], '#');
    // And back: the restore direction.
    find[3][3] = 'z';
    // Damages a frame cell as well as a board cell, since the restore must mend both.
    find[2][20] = 'z';
    TransferA(LnG, find);
    EXPECT_EQ(find[0][0], 'q');
    EXPECT_EQ(find[3][3], '.');
    EXPECT_EQ(find[2][20], '^');
}

TEST_F(GridTest, StackEntriesEncodeWithTheBoardStride) {
    ResetBoard(8, 15);
    Rot = 4;
    Rf = 7;
    Cf = 14;
    Progress('x');
    EXPECT_EQ(progCt, 3);
    EXPECT_EQ(progA[0], 'x');
    EXPECT_EQ(progA[1], 4);
    // On this board the third slot is 30 + 16 * Rf + Cf, where 16 is one more than the 15 columns:
    // 30 + 112 + 14 = 156.
    EXPECT_EQ(progA[2], 156);
    Rot = 2;
    Rf = 0;
    Cf = 0;
    Progress('b');
    EXPECT_EQ(progA[5], 30);
    char man;
    int rot, rf, cf;
    DecodeEntry(&progA[0], &man, &rot, &rf, &cf);
    EXPECT_EQ(man, 'x');
    EXPECT_EQ(rot, 4);
    EXPECT_EQ(rf, 7);
    EXPECT_EQ(cf, 14);
    // DecodeEntry is given no board size, so an entry has to be read on the board it was written
    // for.
    ResetBoard(3, 20);
    Rot = 1;
    Rf = 2;
    Cf = 19;
    Progress('l');
    DecodeEntry(&progA[0], &man, &rot, &rf, &cf);
    EXPECT_EQ(rf, 2);
    EXPECT_EQ(cf, 19);
    Pop();
    EXPECT_EQ(progCt, 0);
}

TEST_F(GridTest, NextManYieldsTheFirstPoolPiece) {
    EXPECT_EQ(NextMan(), 'a');
    EXPECT_EQ(nxMan_P, &nxManA[0]);
    nxManA[0] = 'u';
    nxManA[1] = 'z';
    EXPECT_EQ(NextMan(), 'c');
    nxManA[2] = 'u';
    nxManA[3] = 'u';
    nxManA[4] = 'u';
    EXPECT_EQ(NextMan(), 'f') << "status b is in the pool";
    EXPECT_EQ(nxMan_P, &nxManA[5]);
    // Fills all twelve slots with statuses outside the pool. NextMan then returns m, one past the
    // last piece l, which callers must take as none left.
    for (int k = 0; k < 12; ++k) nxManA[k] = "uvwz"[k % 4];
    EXPECT_EQ(NextMan(), 'm');
    EXPECT_EQ(StatusOf('x'), nxManA[11]);
    // Flipped letters share the slot of their base piece: r is f + 12, so it maps to index 5.
    EXPECT_EQ(&StatusOf('r'), &nxManA[5]);
}

}  // namespace
}  // namespace tessra
