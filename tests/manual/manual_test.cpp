// SPDX-License-Identifier: GPL-3.0-or-later
#include "manual/manual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/games.h"
#include "manual/manual_support.h"
#include "manual/removal.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/backend.h"
#include "platform/keys.h"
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

// The game state is global, so every test here starts by resetting the 6X10 board; a test that
// needs another size, or a fresh board for each case, calls ResetBoard again itself.
class ManualTest : public ::testing::Test {
protected:
    void SetUp() override { ResetBoard(6, 10); }
};

// The X is anchored at the end of its left arm: from (1,0) it covers (1,0) (1,1) (1,2) (0,1)
// (2,1). It needs a row above the anchor, so no anchor in row 0 fits and (1,0) comes first.
TEST_F(ManualTest, KeyOneOnEmptyBoardPutsXInTheFirstCountedFit) {
    Take('a');
    EXPECT_EQ(Man, 'a');
    EXPECT_EQ(Rot, 1);
    EXPECT_EQ(Rf, 1);
    EXPECT_EQ(Cf, 0);
    // progCt grows by three for each piece pushed, so one piece gives 3 and the entry of the
    // second piece starts at progA + 3.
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

// The top arm of the X at (0,1) and its left arm at (1,0) keep the straight piece off (0,0), so it
// lies flat from (0,2) to (0,6). The third piece then starts at (0,7) and steps down to (2,9).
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
    // Blocking the whole board first leaves just the cells freed below, so the expected anchor and
    // turn follow from their shape alone.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) find[row][col] = '^';
    // 'u' Rot 1 at (3,4): (3,4) (3,5) (3,6) (2,4) (2,5).
    find[3][4] = find[3][5] = find[3][6] = find[2][4] = find[2][5] = '.';
    // The key passes the base letter, but Man and the stack end up with the flipped letter 'u'.
    // The pool has no slot of its own for 'u': the slot of 'i' records the flip as 'w', where an
    // unflipped piece in play has 'v'.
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
    // The piece overwrites the blocked cell (3,3) and the free cell (3,4); (3,5) and (3,6) stay
    // free, which shows that no fit was made.
    EXPECT_EQ(BoardRow(3), "^^^ii..^^^");
}

// A picked-up piece keeps its place in the stack: the commit rewrites its
// own entry, not the top one.
TEST_F(ManualTest, PickedUpMovedPieceIsCommittedIntoItsOwnEntry) {
    Take('a');
    Take('b');
    Take('c');
    // The letter is already on the stack, so this key picks the piece up where it lies instead of
    // placing another. prog_P then points at its entry, here the bottom one at progA and not the
    // newest at progA + 6.
    Take('a');
    EXPECT_EQ(repick, 1);
    EXPECT_EQ(prog_P, progA);
    EXPECT_EQ(Man, 'a');
    EXPECT_EQ(Rf, 1);
    EXPECT_EQ(Cf, 0);
    Slide(kDown);
    // Down and right take the anchor from (1,0) to (2,1), so the X now covers (2,1) (2,2) (2,3)
    // (1,2) (3,2) and the cells it left are free again.
    Slide(kRight);
    EXPECT_EQ(Rf, 2);
    EXPECT_EQ(Cf, 1);
    // The entry is not touched by the move itself.
    EXPECT_EQ(Stack()[0], "a 1 1 0");
    EXPECT_EQ(BoardRow(0), "..bbbbbcc.");
    EXPECT_EQ(BoardRow(1), "..a.....cc");
    EXPECT_EQ(BoardRow(2), ".aaa.....c");
    EXPECT_EQ(BoardRow(3), "..a.......");

    // Taking another piece is what commits the move: the bottom entry changes from "a 1 1 0" to "a
    // 1 2 1" before 'd' is pushed. Where 'd' lands is not the point here, so only its letter is
    // checked.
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
    // The key first writes the new row into the entry and then picks the piece up from it. Without
    // that commit the pickup would read the old place, (0,2), and undo the two slides.
    Take('b');
    EXPECT_EQ(Stack(), Rows({"a 1 1 0", "b 1 2 2"}));
    EXPECT_EQ(repick, 1);
    EXPECT_EQ(prog_P, progA + 3);
    EXPECT_EQ(Rf, 2);
    EXPECT_EQ(Cf, 2);
}

TEST_F(ManualTest, SlidesPullTheAnchorBackAtEveryEdge) {
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
    const auto backedOff = [] { return manualtest::MessageLine().rfind("Back off ", 0) == 0; };
    Take('a');  // (1,0)
    Slide(kLeft);
    EXPECT_EQ(Cf, 0);
    EXPECT_TRUE(backedOff());
    Slide(kUp);
    EXPECT_EQ(Rf, 0);
    EXPECT_FALSE(backedOff());
    Slide(kUp);
    EXPECT_EQ(Rf, 0);
    EXPECT_TRUE(backedOff());
    // Five moves from row 0 reach row 5, the last of six. Only the anchor is held on the board, so
    // the lower arm of the X may hang over the edge without a refusal.
    for (int k = 0; k < 5; ++k) Slide(kDown);
    EXPECT_EQ(Rf, 5);
    EXPECT_FALSE(backedOff());
    Slide(kDown);
    EXPECT_EQ(Rf, 5);
    EXPECT_TRUE(backedOff());
    // From column 0 nine moves reach column 9, the last one; the tenth, below, is pulled back.
    for (int k = 0; k < 9; ++k) Slide(kRight);
    EXPECT_EQ(Cf, 9);
    EXPECT_FALSE(backedOff());
    Slide(kRight);
    EXPECT_EQ(Cf, 9);
    EXPECT_TRUE(backedOff());
    // Only the anchor cell of the X is on the board now.
    EXPECT_EQ(CountCells('a'), 1);
    EXPECT_EQ(find[5][9], 'a');
    // Back in view, whole.
    Slide(kLeft);
    // The X needs two columns to the right of its anchor and a row below it. Two moves left and
    // one up bring the anchor from (5,9) to (4,7), the nearest place where all five cells show.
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
    // The straight piece had overwritten the cell of 'a' at (1,2). Once it moves on, that cell
    // must show 'a' again and not '.', so a move has to bring back what lay underneath as well as
    // clear its own cells.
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
    // 'D' counts up and 'S' counts down, wrapping between 4 and 1. The pieces 'b' and 'f' look the
    // same after half a turn, so for them both keys just switch between 1 and 2.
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
    // A quarter turn leaves an X looking the same, so the board alone could not show a refusal;
    // Rot staying at 1 does.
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
    // The bounds depend on the turn reached, not on the key: 'D' from Rot 1 and 'S' from Rot 3
    // both lead to Rot 2 and share their rows. For the first case the column must be at least 2
    // and the row at most 3, so (0,0) becomes (0,2) and (5,9) becomes (3,9). The longer L allows
    // row 2 at most.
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
            // One piece stands in for each class: 'j' for the rows marked lclass and 'h' for the
            // others.
            const char base = cs.lclass ? 'j' : 'h';
            SCOPED_TRACE(::testing::Message() << cs.key << " Rot " << cs.rot << (cs.flipped ? " flipped" : "")
                                              << (cs.lclass ? " L" : "") << (corner ? " high" : " low"));
            ResetBoard(6, 10);
            Take(base);
            if (cs.flipped) Flip('F');
            // The turn and the corner are set directly, after the flip, so that Spin starts from
            // exactly the tabulated state. The cells drawn on the board no longer match them,
            // which is why only the anchor is checked.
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
    // The upright piece runs down from its anchor over five rows, so on six rows the anchor can be
    // at row 1 at the lowest. It is one column wide, so column 9 may stay.
    EXPECT_EQ(Rf, 1);  // rm - 5
    EXPECT_EQ(Cf, 9);
    Rf = 5;
    // Lying flat, the piece needs five columns to the right but a single row: column 9 is pulled
    // in to 5 while row 5 stays.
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
    // In each case the bound itself lies off the board, so a second correction has to follow it.
    // For 'j' with 'S' on three rows, the lower bound lifts row 0 to 3, one past the last row, and
    // the anchor must end at 2.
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
        // Column 8 leaves room on both sides for these pieces, so no column bound applies and the
        // entry must still say 8 afterwards.
        Cf = 8;
        Spin(cs.key);
        EXPECT_EQ(Rf, cs.wantRf);
        // The next commit records the anchor exactly.
        Take('a');
        const Rows stack = Stack();
        ASSERT_GE(stack.size(), 1u);
        char letter;
        int rot, rf, cf;
        // The piece under test was taken first, so its entry is the bottom one at progA, whatever
        // becomes of the 'a' taken after it.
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
    // Five cells cannot stand on three rows: with the anchor at row 0, three of them show and two
    // hang below. Every move up must leave the anchor at 0, or the piece would drift out of view.
    for (int k = 0; k < 5; ++k) Slide(kUp);
    EXPECT_EQ(Rf, 0);
    EXPECT_EQ(find[0][Cf], 'b');
    EXPECT_EQ(find[1][Cf], 'b');
    EXPECT_EQ(find[2][Cf], 'b');
}

TEST_F(ManualTest, FlipTwistAndTimber) {
    // 'F' changes the letter and keeps the turn, while 'G' also adds half a turn: 1 becomes 3 and
    // 2 becomes 4. Both write the active piece's entry at once, unlike Slide, whose result waits
    // for the next commit.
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
    // Starting from Rot 2 covers the other pair of turns, 2 to 4 and back to 2. After six flips in
    // all the piece is unflipped again, so the pool slot must be back at 'v'.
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
    // The piece picked up lies under 'e', so a flip that wrote to the newest entry would turn the
    // 'e' entry into a 't' and leave the 'h' entry stale.
    Take('h');
    Flip('F');
    const Rows stack = Stack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], "t 1 1 0");
    EXPECT_EQ(stack[1][0], 'e');
}

TEST_F(ManualTest, FlipOfASymmetricPieceOrOfNoPieceChangesNothing) {
    // On the empty board Man is '.', which stands for no piece: the flip must neither invent a
    // letter nor draw a cell.
    Flip('F');
    EXPECT_EQ(Man, '.');
    EXPECT_EQ(CountCells('.'), 60);
    Take('e');
    const Rows before = BoardRows();
    Flip('F');
    Flip('G');
    EXPECT_EQ(Man, 'e');
    // A piece without a mirrored form is marked 'u' when in play, and must not pick up the 'w' of
    // a flipped one.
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
    // Setting inAuto by hand gives the state of a paused search without running one. The four
    // counters get nonzero values so that their clearing can be seen.
    inAuto = 1;
    got[0] = 5;
    got[1] = 6;
    got[2] = 7;
    got[3] = 8;
    Take('b');
    EXPECT_EQ(inAuto, 0);
    for (std::int32_t g : got) EXPECT_EQ(g, 0);
    // The key still does its normal work after ending the search: 'b' lands at (0,2), the same
    // place as in plain manual play.
    EXPECT_EQ(Stack(), Rows({"a 1 1 0", "b 1 0 2"}));
}

TEST_F(ManualTest, SlideEndsAPausedSearchToo) {
    Take('a');
    inAuto = 1;
    got[1] = 3;
    Slide(kRight);
    EXPECT_EQ(inAuto, 0);
    EXPECT_EQ(got[1], 0);
    // Ending the search does not use up the key: the same call moves the anchor from column 0 to
    // 1.
    EXPECT_EQ(Cf, 1);
}

// A search paused on an empty stack leaves a piece active that is not on
// the stack; moving it and taking another must not rewrite a missing entry.
TEST_F(ManualTest, CommitWithAnEmptyStackWritesNothing) {
    // Man names a piece while progCt is still 0. Sliding it and then taking 'a' calls for a commit
    // that has no entry to go to, and the entry of 'a' must come out as the first.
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

namespace tessra {
namespace {

using manualtest::BoardRow;
using manualtest::BoardRows;
using manualtest::CountCells;
using manualtest::MessageLine;
using manualtest::ResetBoard;
using manualtest::Stack;
using manualtest::Take;
using Rows = std::vector<std::string>;

// Used where a message goes on after the checked words. A text shorter than the prefix compares as
// unequal, so an empty line gives false and does not throw.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// These tests change the mode, the tones and other globals. The reset in TearDown also runs when a
// failed ASSERT leaves a test before its own clean-up lines.
class ManualMessageTest : public ::testing::Test {
protected:
    void SetUp() override { ResetBoard(6, 10); }
    void TearDown() override { ResetBoard(6, 10); }
};

TEST_F(ManualMessageTest, ConfirmationsAndRefusalsOfThePuzzle) {
    Slide(kUp);
    EXPECT_TRUE(StartsWith(MessageLine(), "Select a piece first ")) << MessageLine();
    Take('a');
    EXPECT_EQ(MessageLine(), "");
    // The X lies at column 0, so this move is refused at the edge.
    Slide(kLeft);
    EXPECT_TRUE(StartsWith(MessageLine(), "Back off ")) << MessageLine();
    Slide(kRight);
    EXPECT_EQ(MessageLine(), "") << "a good move clears the line";
    Spin('D');
    EXPECT_TRUE(StartsWith(MessageLine(), "Like quit buggin' me ")) << MessageLine();
    Flip('F');
    EXPECT_TRUE(StartsWith(MessageLine(), "What you see is what you get ")) << MessageLine();
    // Taking 'b' puts 'a' out of hand, so the next key finds 'a' on the stack and picks it up,
    // which is what gives the confirmation.
    Take('b');
    Take('a');
    EXPECT_EQ(MessageLine(), "You got it");
}

TEST_F(ManualMessageTest, NoFitAnywhere) {
    // With no free cell at all, the X goes to the centre anchor (2,3), the one that the other
    // pieces without a fit get on 6X10.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) find[row][col] = '^';
    Take('a');
    EXPECT_TRUE(StartsWith(MessageLine(), "What's wrong with this picture ")) << MessageLine();
    EXPECT_EQ(MessageLine().back(), '?');
    EXPECT_EQ(Stack(), Rows({"a 1 2 3"}));
}

// The derived games' branches: each refusal with what it leaves behind.
TEST_F(ManualMessageTest, GameModeRefusalsOfAPieceKey) {
    Take('a');
    Take('c');
    const Rows stack = Stack();

    // Take has already written 'e' into Man when the refusal comes. The stack must be the same,
    // but Man keeps the refused letter, unlike in the refusals further down.
    cheat = 1;
    Take('e');
    EXPECT_TRUE(StartsWith(MessageLine(), "See how you are ")) << MessageLine();
    EXPECT_EQ(Man, 'e') << "not restored";
    EXPECT_EQ(Stack(), stack);
    cheat = 0;

    for (int mode : {2, 4}) {
        zF = mode;
        Take('g');
        EXPECT_TRUE(StartsWith(MessageLine(), "Not clear on the \"N\"ew concept ")) << MessageLine();
        EXPECT_EQ(MessageLine().back(), '?');
        EXPECT_EQ(Man, 'g');
        EXPECT_EQ(Stack(), stack);
    }

    zF = 0;
    // The refusals above left 'g' in Man. Putting 'c' back in both variables gives the next
    // refusal an active piece to restore.
    Man = 'c';
    prevMan = 'c';
    // Marking the pool slot 'z' makes 'e' a piece the player may not use; its starting mark 'a' is
    // put back once the refusal has been checked.
    nxManA['e' - 'a'] = 'z';
    Take('e');
    EXPECT_TRUE(StartsWith(MessageLine(), "Use only your solid color pieces ")) << MessageLine();
    EXPECT_EQ(Man, 'c');
    EXPECT_EQ(Stack(), stack);
    nxManA['e' - 'a'] = 'a';

    // In these modes a piece already on the stack may not be picked up again: 'c' stays active,
    // repick stays 0 and no entry changes.
    for (int mode : {3, 5}) {
        zF = mode;
        Take('a');
        EXPECT_TRUE(StartsWith(MessageLine(), "That piece likes where it's at ")) << MessageLine();
        EXPECT_EQ(Man, 'c');
        EXPECT_EQ(repick, 0);
        EXPECT_EQ(Stack(), stack);
    }
    zF = 0;
}

TEST_F(ManualMessageTest, TwoPlayerPieceGoesToTheCentreWithoutAFit) {
    zF = 3;
    // In this mode no fit is looked for. The board is empty, yet the piece goes straight to (2,3).
    Take('e');
    EXPECT_EQ(Stack(), Rows({"e 1 2 3"}));
    EXPECT_EQ(nxManA['e' - 'a'], 'u');
    // Even over another piece.
    zF = 5;
    Take('g');
    EXPECT_EQ(zF, 3) << "a new piece after a keep goes on with the turn";
    EXPECT_EQ(Stack(), Rows({"e 1 2 3", "g 1 2 3"}));
    EXPECT_EQ(BoardRow(2), "...ggg....");

    // Overlapping pieces: the next key is refused and the frame is stamped.
    Take('d');
    EXPECT_EQ(MessageLine(), "Fix active piece or press \"N\"ew to concede.");
    // The refused 'd' is not pushed and 'g' is active again, so the player can still move it off
    // 'e'.
    EXPECT_EQ(Man, 'g');
    EXPECT_EQ(Stack().size(), 2u);
    zF = 0;
}

TEST_F(ManualMessageTest, SurvivalMessagesAtSixPieces) {
    zF = 1;
    // Five pieces bring progCt to 15; the sixth, taken below, brings it to 18, the count at which
    // the survival messages appear.
    for (char letter : {'a', 'b', 'c', 'd', 'e'}) Take(letter);
    Take('f');
    EXPECT_EQ(progCt, 18);
    EXPECT_EQ(MessageLine(), "Brilliant! Press ALT+ \"A\"uto to start point search.");
    Slide(kDown);
    EXPECT_EQ(MessageLine(), "Brilliant! Press ALT+ \"A\"uto to go.");
    cheat = 1;
    Slide(kDown);
    EXPECT_EQ(MessageLine(), "Illegal interference! Must press ALT+ \"A\"uto.");
    EXPECT_EQ(CountCells('f'), 0) << "lifted, not stamped again";
    cheat = 0;
    zF = 0;
}

TEST_F(ManualMessageTest, HandsOffBetweenTheGamesTurns) {
    Take('e');
    const Rows board = BoardRows();
    const int rf = Rf, cf = Cf, rot = Rot;
    for (int mode : {2, 4, 5}) {
        zF = mode;
        Slide(kUp);
        Slide(kLeft);
        EXPECT_EQ(Rf, rf);
        EXPECT_EQ(Cf, cf);
        // Nor is the piece turned: unseen, it would part from its cells.
        Spin('D');
        EXPECT_EQ(BoardRows(), board);
        EXPECT_EQ(Rot, rot);
        // EXPECT lets the loop go on after a failure, so the state is put back for the next mode
        // to start from the same place.
        Rot = rot;
        Rf = rf;
        Cf = cf;
    }
    zF = 0;
}

struct ToneStep {
    unsigned hz;
    double ms;
};

// The tone steps from `from` on, each with how long it lasted.
std::vector<ToneStep> TonesSince(std::size_t from) {
    // The log keeps start times, not lengths, so a tone lasts until the next entry begins. The
    // last entry has no successor and gets 0.
    const auto& log = ToneLog();
    std::vector<ToneStep> out;
    for (std::size_t k = from; k < log.size(); ++k) {
        const double until = k + 1 < log.size() ? log[k + 1].ms : log[k].ms;
        out.push_back({log[k].hz, until - log[k].ms});
    }
    return out;
}

TEST_F(ManualMessageTest, LeavingThePausedSearchSweepsTheTone) {
    Take('a');
    inAuto = 1;
    music = 1;
    // The log also holds the tones of earlier tests, so only entries from this index on are
    // compared.
    const std::size_t from = ToneLog().size();
    Take('b');
    const std::vector<ToneStep> steps = TonesSince(from);

    std::vector<ToneStep> want;
    // Each round plays a falling pair of tones, the first growing longer and the second shorter.
    // At k = 10 that is 1320 Hz for 10 ms and 1500 Hz for 17 ms; at k = 150 it is 200 Hz for 150
    // ms and 100 Hz for 3 ms.
    for (int k = 10; k <= 150; k += 10) {
        want.push_back({static_cast<unsigned>(1400 - 8 * k), static_cast<double>(k)});
        want.push_back({static_cast<unsigned>(1600 - 10 * k), static_cast<double>(18 - k / 10)});
    }
    // The last step asks for 0 Hz, so 120 Hz sounds on through it.
    want.push_back({120, 160 + 2});
    want.push_back({0, 0});
    // Then the tone of the piece taken.
    want.push_back({1900, 9});
    want.push_back({140, 11});
    want.push_back({0, 0});

    // A request for the tone already sounding changes nothing (600 Hz twice
    // at k = 100, 200 Hz across k = 140 and 150).
    std::vector<ToneStep> merged;
    // Joining equal neighbours adds up their times: 600 Hz lasts 100 + 8 = 108 ms, and 200 Hz
    // lasts 4 + 150 = 154 ms. Without this the expected list would be two steps longer than the
    // log.
    for (const ToneStep& st : want) {
        if (!merged.empty() && merged.back().hz == st.hz) merged.back().ms += st.ms;
        else merged.push_back(st);
    }
    want = merged;
    ASSERT_EQ(steps.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(steps[k].hz, want[k].hz) << k;
        // The length of a silence is not checked, since the list holds just a 0 for it, and the
        // last step has no end to measure.
        if (k + 1 < want.size() && want[k].hz != 0) {
            EXPECT_DOUBLE_EQ(steps[k].ms, want[k].ms) << k;
        }
    }
    music = -1;
}

TEST_F(ManualMessageTest, NoToneWithMusicOff) {
    Take('a');
    inAuto = 1;
    // ResetBoard turns the tones off, so leaving the paused search and taking 'b', the same path
    // as in the test above, must add nothing to the log.
    const std::size_t from = ToneLog().size();
    Take('b');
    EXPECT_EQ(ToneLog().size(), from);
}

}  // namespace
}  // namespace tessra
