#include "manual/manual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manual/manual_support.h"
#include "manual/removal.h"
#include "model/grid.h"
#include "shell/keys.h"
#include "shell/settings.h"
#include "solver/search.h"

namespace tessra {
namespace {

using manualtest::BoardRow;
using manualtest::BoardRows;
using manualtest::CountCells;
using manualtest::ResetBoard;
using manualtest::Stack;
using manualtest::Take;
using Rows = std::vector<std::string>;

class ManualTest : public ::testing::Test {
protected:
    void SetUp() override { ResetBoard(6, 10); }
};

TEST_F(ManualTest, KeyOneOnEmptyBoardPutsXInTheFirstCountedFit) {
    Take('a');
    EXPECT_EQ(Man, 'a');
    EXPECT_EQ(Rot, 1);
    EXPECT_EQ(Rf, 1);
    EXPECT_EQ(Cf, 0);
    EXPECT_EQ(progCt, 3);
    EXPECT_EQ(nxManA[0], 'u');
    EXPECT_EQ(Stack(), Rows({"a 1 1 0"}));
    EXPECT_EQ(BoardRow(0), ".a........");
    EXPECT_EQ(BoardRow(1), "aaa.......");
    EXPECT_EQ(BoardRow(2), ".a........");
    EXPECT_EQ(repick, 0);
    EXPECT_EQ(slideF, 0);
    EXPECT_EQ(prevMan, 'a');
}

TEST_F(ManualTest, PiecesFollowEachOtherOnFreeCells) {
    Take('a');
    Take('b');
    Take('c');
    EXPECT_EQ(Stack(), Rows({"a 1 1 0", "b 1 0 2", "c 1 0 7"}));
    EXPECT_EQ(BoardRow(0), ".abbbbbcc.");
    EXPECT_EQ(BoardRow(1), "aaa.....cc");
    EXPECT_EQ(BoardRow(2), ".a.......c");
    EXPECT_EQ(std::string(nxManA, 3), "uuu");
}

// Five free cells shaped like the P piece mirrored: only the flipped form fits.
TEST_F(ManualTest, ChiralPieceThatFitsOnlyFlippedComesInFlipped) {
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) find[row][col] = '^';
    // 'u' Rot 1 at (3,4): (3,4) (3,5) (3,6) (2,4) (2,5).
    find[3][4] = find[3][5] = find[3][6] = find[2][4] = find[2][5] = '.';
    Take('i');
    EXPECT_EQ(Man, 'u');
    EXPECT_EQ(Rot, 1);
    EXPECT_EQ(Rf, 3);
    EXPECT_EQ(Cf, 4);
    EXPECT_EQ(nxManA['i' - 'a'], 'w');
    EXPECT_EQ(Stack(), Rows({"u 1 3 4"}));
    EXPECT_EQ(CountCells('u'), 5);
}

// No orientation fits: the piece goes to the middle, unflipped, over
// whatever lies there, and is pushed all the same.
TEST_F(ManualTest, PieceThatFitsNowhereGoesToTheCentreUnflipped) {
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) find[row][col] = '^';
    // An X shape of free cells: no P fits it.
    find[2][5] = find[3][4] = find[3][5] = find[3][6] = find[4][5] = '.';
    Take('i');
    EXPECT_EQ(Man, 'i');
    EXPECT_EQ(Rot, 1);
    EXPECT_EQ(Rf, 2);
    EXPECT_EQ(Cf, 3);
    EXPECT_EQ(nxManA['i' - 'a'], 'v');
    EXPECT_EQ(Stack(), Rows({"i 1 2 3"}));
    // i Rot 1 at (2,3): (2,3) (2,4) (2,5) (3,3) (3,4).
    EXPECT_EQ(BoardRow(2), "^^^iii^^^^");
    EXPECT_EQ(BoardRow(3), "^^^ii..^^^");
}

// A picked-up piece keeps its place in the stack: the commit rewrites its
// own entry, not the top one.
TEST_F(ManualTest, PickedUpMovedPieceIsCommittedIntoItsOwnEntry) {
    Take('a');
    Take('b');
    Take('c');
    Take('a');
    EXPECT_EQ(repick, 1);
    EXPECT_EQ(prog_P, progA);
    EXPECT_EQ(Man, 'a');
    EXPECT_EQ(Rf, 1);
    EXPECT_EQ(Cf, 0);
    Slide(kDown);
    Slide(kRight);
    EXPECT_EQ(Rf, 2);
    EXPECT_EQ(Cf, 1);
    // The entry is not touched by the move itself.
    EXPECT_EQ(Stack()[0], "a 1 1 0");
    EXPECT_EQ(BoardRow(0), "..bbbbbcc.");
    EXPECT_EQ(BoardRow(1), "..a.....cc");
    EXPECT_EQ(BoardRow(2), ".aaa.....c");
    EXPECT_EQ(BoardRow(3), "..a.......");

    Take('d');
    const Rows stack = Stack();
    ASSERT_EQ(stack.size(), 4u);
    EXPECT_EQ(stack[0], "a 1 2 1");
    EXPECT_EQ(stack[1], "b 1 0 2");
    EXPECT_EQ(stack[2], "c 1 0 7");
    EXPECT_EQ(stack[3][0], 'd');
    EXPECT_EQ(repick, 0);
}

// The active piece's own key commits it and picks it up at the new place.
TEST_F(ManualTest, OwnKeyAgainCommitsAndPicksUp) {
    Take('a');
    Take('b');
    Slide(kDown);
    Slide(kDown);
    EXPECT_EQ(Stack()[1], "b 1 0 2");
    Take('b');
    EXPECT_EQ(Stack(), Rows({"a 1 1 0", "b 1 2 2"}));
    EXPECT_EQ(repick, 1);
    EXPECT_EQ(prog_P, progA + 3);
    EXPECT_EQ(Rf, 2);
    EXPECT_EQ(Cf, 2);
}

TEST_F(ManualTest, SlidesPullTheAnchorBackAtEveryEdge) {
    Take('a');  // (1,0)
    Slide(kLeft);
    EXPECT_EQ(Cf, 0);
    Slide(kUp);
    EXPECT_EQ(Rf, 0);
    Slide(kUp);
    EXPECT_EQ(Rf, 0);
    for (int k = 0; k < 8; ++k) Slide(kDown);
    EXPECT_EQ(Rf, 5);
    for (int k = 0; k < 12; ++k) Slide(kRight);
    EXPECT_EQ(Cf, 9);
    // Only the anchor cell of the X is on the board now.
    EXPECT_EQ(CountCells('a'), 1);
    EXPECT_EQ(find[5][9], 'a');
    // Back in view, whole.
    Slide(kLeft);
    Slide(kLeft);
    Slide(kUp);
    EXPECT_EQ(CountCells('a'), 5);
    EXPECT_EQ(BoardRow(3), "........a.");
    EXPECT_EQ(BoardRow(4), ".......aaa");
    EXPECT_EQ(BoardRow(5), "........a.");
}

TEST_F(ManualTest, OverlapsAreAllowedWhileMovingAndCoveredCellsComeBack) {
    Take('a');  // (1,0)
    Take('b');  // (0,2)
    Slide(kDown);  // b over a's right arm at (1,2)
    EXPECT_EQ(BoardRow(0), ".a........");
    EXPECT_EQ(BoardRow(1), "aabbbbb...");
    Slide(kDown);
    EXPECT_EQ(BoardRow(1), "aaa.......");
    EXPECT_EQ(BoardRow(2), ".abbbbb...");
}

TEST_F(ManualTest, SpinCyclesThroughTheTurns) {
    struct Case {
        char letter;
        char key;
        std::vector<int> rots;
    };
    const Case cases[] = {
        {'e', 'D', {2, 3, 4, 1}}, {'e', 'S', {4, 3, 2, 1}}, {'b', 'D', {2, 1}},
        {'b', 'S', {2, 1}},       {'f', 'D', {2, 1}},       {'f', 'S', {2, 1}},
        {'j', 'D', {2, 3, 4, 1}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(::testing::Message() << cs.letter << " " << cs.key);
        ResetBoard(6, 10);
        Take(cs.letter);
        ASSERT_EQ(Rot, 1);
        for (int want : cs.rots) {
            Spin(cs.key);
            EXPECT_EQ(Rot, want);
        }
    }
    // r (the flipped Z) also has two turns only.
    ResetBoard(6, 10);
    Take('f');
    Flip('F');
    ASSERT_EQ(Man, 'r');
    Spin('S');
    EXPECT_EQ(Rot, 2);
    Spin('D');
    EXPECT_EQ(Rot, 1);
}

TEST_F(ManualTest, SpinOfTheXIsRefused) {
    Take('a');
    const Rows before = BoardRows();
    Spin('D');
    EXPECT_EQ(Rot, 1);
    EXPECT_EQ(BoardRows(), before);
}

// The anchor bounds before a quarter turn, on 6X10, from the two corners.
// Expected anchors are worked out by hand from the bound tables.
TEST_F(ManualTest, SpinPullsTheAnchorInByTheTabulatedBounds) {
    struct Case {
        char key;
        int rot;
        bool flipped, lclass;
        int lowR, lowC;    // from (0,0)
        int highR, highC;  // from (5,9)
    };
    const Case cases[] = {
        // clockwise
        {'D', 1, false, false, 0, 2, 3, 9}, {'D', 1, false, true, 0, 2, 2, 9},
        {'D', 1, true, false, 0, 0, 3, 7},  {'D', 1, true, true, 0, 0, 2, 7},
        {'D', 2, false, false, 2, 2, 5, 9}, {'D', 2, false, true, 2, 3, 5, 9},
        {'D', 2, true, false, 0, 2, 3, 9},  {'D', 2, true, true, 0, 3, 3, 9},
        {'D', 3, false, false, 2, 0, 5, 7}, {'D', 3, false, true, 3, 0, 5, 7},
        {'D', 3, true, false, 2, 2, 5, 9},  {'D', 3, true, true, 3, 2, 5, 9},
        {'D', 4, false, false, 0, 0, 3, 7}, {'D', 4, false, true, 0, 0, 3, 6},
        {'D', 4, true, false, 2, 0, 5, 7},  {'D', 4, true, true, 2, 0, 5, 6},
        // counter-clockwise
        {'S', 1, false, false, 2, 0, 5, 7}, {'S', 1, false, true, 3, 0, 5, 7},
        {'S', 1, true, false, 2, 2, 5, 9},  {'S', 1, true, true, 3, 2, 5, 9},
        {'S', 2, false, false, 0, 0, 3, 7}, {'S', 2, false, true, 0, 0, 3, 6},
        {'S', 2, true, false, 2, 0, 5, 7},  {'S', 2, true, true, 2, 0, 5, 6},
        {'S', 3, false, false, 0, 2, 3, 9}, {'S', 3, false, true, 0, 2, 2, 9},
        {'S', 3, true, false, 0, 0, 3, 7},  {'S', 3, true, true, 0, 0, 2, 7},
        {'S', 4, false, false, 2, 2, 5, 9}, {'S', 4, false, true, 2, 3, 5, 9},
        {'S', 4, true, false, 0, 2, 3, 9},  {'S', 4, true, true, 0, 3, 3, 9},
    };
    for (const Case& cs : cases) {
        for (int corner = 0; corner < 2; ++corner) {
            const char base = cs.lclass ? 'j' : 'h';
            SCOPED_TRACE(::testing::Message() << cs.key << " Rot " << cs.rot << (cs.flipped ? " flipped" : "")
                                              << (cs.lclass ? " L" : "") << (corner ? " high" : " low"));
            ResetBoard(6, 10);
            Take(base);
            if (cs.flipped) Flip('F');
            Rot = cs.rot;
            Rf = corner ? 5 : 0;
            Cf = corner ? 9 : 0;
            Spin(cs.key);
            EXPECT_EQ(Rf, corner ? cs.highR : cs.lowR);
            EXPECT_EQ(Cf, corner ? cs.highC : cs.lowC);
        }
    }
}

TEST_F(ManualTest, StraightPieceBounds) {
    Take('b');  // Rot 1 at (0,0)
    Rf = 5;
    Cf = 9;
    Spin('D');
    EXPECT_EQ(Rot, 2);
    EXPECT_EQ(Rf, 1);  // rm - 5
    EXPECT_EQ(Cf, 9);
    Rf = 5;
    Spin('S');
    EXPECT_EQ(Rot, 1);
    EXPECT_EQ(Rf, 5);
    EXPECT_EQ(Cf, 5);  // cm - 5
}

// Rows off the board from the bounds on the short boards are pulled back.
TEST_F(ManualTest, ShortBoardBoundsLeavingTheBoardArePulledBack) {
    struct Case {
        int rows, cols;
        char letter, key;
        int rf;
        int wantRf;
    };
    const Case cases[] = {
        {4, 15, 'b', 'D', 3, 0},  // rm - 5 = -1
        {3, 20, 'j', 'D', 2, 0},  // rm - 4 = -1
        {3, 20, 'j', 'S', 0, 2},  // lower bound 3 = rm
        {3, 20, 'b', 'D', 2, 0},  // rm - 5 = -2, cannot be recorded: pulled in too
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(::testing::Message() << cs.rows << "X" << cs.cols << " " << cs.letter << cs.key);
        ResetBoard(cs.rows, cs.cols);
        Take(cs.letter);
        Rf = cs.rf;
        Cf = 8;
        Spin(cs.key);
        EXPECT_EQ(Rf, cs.wantRf);
        // The next commit records the anchor exactly.
        Take('a');
        const Rows stack = Stack();
        ASSERT_GE(stack.size(), 1u);
        char letter;
        int rot, rf, cf;
        DecodeEntry(progA, &letter, &rot, &rf, &cf);
        EXPECT_EQ(letter, cs.letter);
        EXPECT_EQ(rf, cs.wantRf);
        EXPECT_EQ(cf, 8);
    }
}

TEST_F(ManualTest, UprightStraightPieceOnThreeRowsCannotWalkOff) {
    ResetBoard(3, 20);
    Take('b');
    Spin('D');
    ASSERT_EQ(Rot, 2);
    for (int k = 0; k < 5; ++k) Slide(kUp);
    EXPECT_EQ(Rf, 0);
    EXPECT_EQ(find[0][Cf], 'b');
    EXPECT_EQ(find[1][Cf], 'b');
    EXPECT_EQ(find[2][Cf], 'b');
}

TEST_F(ManualTest, FlipTwistAndTimber) {
    Take('h');  // Rot 1 at (1,0)
    ASSERT_EQ(Stack(), Rows({"h 1 1 0"}));
    Flip('F');
    EXPECT_EQ(Man, 't');
    EXPECT_EQ(Rot, 1);
    EXPECT_EQ(nxManA['h' - 'a'], 'w');
    EXPECT_EQ(Stack(), Rows({"t 1 1 0"}));
    // t Rot 1 at (1,0): (1,0) (1,1) (1,2) (0,1) (2,0).
    EXPECT_EQ(BoardRow(0), ".t........");
    EXPECT_EQ(BoardRow(1), "ttt.......");
    EXPECT_EQ(BoardRow(2), "t.........");
    Flip('F');
    EXPECT_EQ(Man, 'h');
    EXPECT_EQ(nxManA['h' - 'a'], 'v');
    EXPECT_EQ(Stack(), Rows({"h 1 1 0"}));

    Flip('G');
    EXPECT_EQ(Man, 't');
    EXPECT_EQ(Rot, 3);
    EXPECT_EQ(Stack(), Rows({"t 3 1 0"}));
    Flip('G');
    EXPECT_EQ(Man, 'h');
    EXPECT_EQ(Rot, 1);
    Spin('D');
    ASSERT_EQ(Rot, 2);
    Flip('G');
    EXPECT_EQ(Man, 't');
    EXPECT_EQ(Rot, 4);
    Flip('G');
    EXPECT_EQ(Man, 'h');
    EXPECT_EQ(Rot, 2);
    EXPECT_EQ(nxManA['h' - 'a'], 'v');
}

TEST_F(ManualTest, FlipOfAPickedUpPieceRewritesItsOwnEntry) {
    Take('h');
    Take('e');
    Take('h');
    Flip('F');
    const Rows stack = Stack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], "t 1 1 0");
    EXPECT_EQ(stack[1][0], 'e');
}

TEST_F(ManualTest, FlipOfASymmetricPieceOrOfNoPieceChangesNothing) {
    Flip('F');
    EXPECT_EQ(Man, '.');
    EXPECT_EQ(CountCells('.'), 60);
    Take('e');
    const Rows before = BoardRows();
    Flip('F');
    Flip('G');
    EXPECT_EQ(Man, 'e');
    EXPECT_EQ(nxManA['e' - 'a'], 'u');
    EXPECT_EQ(Rot, 1);
    EXPECT_EQ(BoardRows(), before);
}

// A move with no active piece lifts nothing, so the next piece is pushed
// onto an intact stack.
TEST_F(ManualTest, MovesWithNoActivePieceLeaveTheStackIntact) {
    Slide(kLeft);
    Spin('S');
    Take('a');
    EXPECT_EQ(Stack(), Rows({"a 1 1 0"}));
    EXPECT_EQ(progCt, 3);
}

TEST_F(ManualTest, PieceKeyEndsAPausedSearch) {
    Take('a');
    inAuto = 1;
    got[0] = 5;
    got[1] = 6;
    got[2] = 7;
    got[3] = 8;
    Take('b');
    EXPECT_EQ(inAuto, 0);
    for (std::int32_t g : got) EXPECT_EQ(g, 0);
    EXPECT_EQ(Stack(), Rows({"a 1 1 0", "b 1 0 2"}));
}

TEST_F(ManualTest, SlideEndsAPausedSearchToo) {
    Take('a');
    inAuto = 1;
    got[1] = 3;
    Slide(kRight);
    EXPECT_EQ(inAuto, 0);
    EXPECT_EQ(got[1], 0);
    EXPECT_EQ(Cf, 1);
}

// A search paused on an empty stack leaves a piece active that is not on
// the stack; moving it and taking another must not rewrite a missing entry.
TEST_F(ManualTest, CommitWithAnEmptyStackWritesNothing) {
    Man = 'e';
    Rot = 1;
    Rf = 2;
    Cf = 2;
    inAuto = 1;
    Slide(kRight);
    Take('a');
    ASSERT_EQ(progCt, 3);
    EXPECT_EQ(Stack()[0][0], 'a');
}

}  // namespace
}  // namespace tessra
