// SPDX-License-Identifier: GPL-3.0-or-later
#include "manual/removal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/games.h"
#include "manual/manual.h"
#include "manual/manual_support.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/keys.h"
#include "platform/screen_text.h"

namespace tessra {
namespace {

using manualtest::BoardRow;
using manualtest::CountCells;
using manualtest::MessageLine;
using manualtest::ResetBoard;
using manualtest::RestoreStartingHoles;
using manualtest::Stack;
using manualtest::Take;
using Rows = std::vector<std::string>;

// Drives the two ways a piece leaves the board by hand: Zap, which removes the piece named in
// ManZ, and RemoveLast, which removes the top stack entry. The tests place pieces with Take,
// remove one, then compare the stack, the statuses in nxManA, the active piece and the cells on
// the grid, which must all tell the same story. All of that state is global, so the fixture
// restores the starting holes and then a 6 by 10 board before each test.
class RemovalTest : public ::testing::Test {
protected:
    void SetUp() override {
        RestoreStartingHoles();
        ResetBoard(6, 10);
    }
    void TearDown() override { ResetBoard(6, 10); }
    void ZapPiece(char letter) {
        ManZ = letter;
        Zap();
    }
};

TEST_F(RemovalTest, ZapFromTheMiddleClosesTheGap) {
    Take('a');
    Take('c');
    Take('e');
    const Rows before = Stack();
    ZapPiece('c');
    EXPECT_EQ(Stack(), Rows({before[0], before[2]}));
    EXPECT_EQ(Man, 'e');
    EXPECT_EQ(nxManA['c' - 'a'], 'a');
    EXPECT_EQ(CountCells('c'), 0);
    EXPECT_EQ(CountCells('a'), 5);
    EXPECT_EQ(CountCells('e'), 5);
    EXPECT_EQ(repick, 0);
    EXPECT_EQ(slideF, 0);
    // The active piece is the new top entry, where that entry says.
    char letter;
    // An entry fills three slots of progA, so the second of the two entries left starts at index
    // 3.
    int rot, rf, cf;
    DecodeEntry(progA + 3, &letter, &rot, &rf, &cf);
    EXPECT_EQ(Rot, rot);
    EXPECT_EQ(Rf, rf);
    EXPECT_EQ(Cf, cf);
}

TEST_F(RemovalTest, ZapOfTheBottomAndOfTheTop) {
    Take('a');
    Take('c');
    Take('e');
    const Rows before = Stack();
    ZapPiece('a');
    EXPECT_EQ(Stack(), Rows({before[1], before[2]}));
    EXPECT_EQ(Man, 'e');
    // This time the active top piece itself goes, so Man has to fall back to c, the entry below.
    // Only its 5 cells stay covered, which leaves 60 - 5 = 55 free.
    ZapPiece('e');
    EXPECT_EQ(Stack(), Rows({before[1]}));
    EXPECT_EQ(Man, 'c');
    EXPECT_EQ(CountCells('c'), 5);
    EXPECT_EQ(CountCells('.'), 55);
}

TEST_F(RemovalTest, RemovingTheOnlyPieceResetsTheBoardEitherWay) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way ? "X" : "Shift key");
        ResetBoard(8, 8);
        Take('d');
        if (way) RemoveLast();
        else ZapPiece('d');
        EXPECT_EQ(progCt, 0);
        EXPECT_EQ(Man, '.');
        EXPECT_EQ(nxManA['d' - 'a'], 'a');
        // The 8 by 8 board has 64 cells, 4 of them holes in the middle, so an empty one shows 60
        // free cells. The holes must survive the reset.
        EXPECT_EQ(CountCells('.'), 60);
        EXPECT_EQ(BoardRow(3), "...^^...");
        EXPECT_EQ(BoardRow(4), "...^^...");
    }
}

TEST_F(RemovalTest, RemoveLastTakesOffTheTopAndActivatesTheNext) {
    Take('a');
    Take('b');
    Take('c');
    Take('a');  // picked up: the removal still takes the top
    RemoveLast();
    // An entry reads letter, Rot, Rf, Cf, so b lies at Rot 1 with its anchor at row 0, column 2.
    // Rf and Cf must return to these values although a was the active piece before the removal.
    EXPECT_EQ(Stack(), Rows({"a 1 1 0", "b 1 0 2"}));
    EXPECT_EQ(Man, 'b');
    EXPECT_EQ(Rf, 0);
    EXPECT_EQ(Cf, 2);
    EXPECT_EQ(repick, 0);
    EXPECT_EQ(nxManA['c' - 'a'], 'a');
    EXPECT_EQ(CountCells('c'), 0);
}

TEST_F(RemovalTest, FlippedPieceRemovedReturnsUnflipped) {
    Take('h');
    Flip('F');
    ASSERT_EQ(nxManA['h' - 'a'], 'w');
    Take('a');
    // The flipped h is stamped as t (h + 12), yet it is zapped under its base letter. Afterwards
    // no t may remain on the grid.
    ZapPiece('h');
    EXPECT_EQ(nxManA['h' - 'a'], 'b');
    EXPECT_EQ(CountCells('t'), 0);
    EXPECT_EQ(Stack().size(), 1u);
    RemoveLast();
    // With the board empty again, h must come back as h at Rot 1, so nothing of the earlier flip
    // may linger.
    Take('h');
    EXPECT_EQ(Man, 'h');
    EXPECT_EQ(Stack(), Rows({"h 1 1 0"}));
}

// X on a flipped top piece: the top entry's letter is already the flipped one.
TEST_F(RemovalTest, RemoveLastOfAFlippedTopPiece) {
    Take('a');
    Take('l');
    Flip('F');
    ASSERT_EQ(Man, 'x');
    RemoveLast();
    // Statuses are kept per base piece: x on the stack has its status in the slot of l.
    EXPECT_EQ(nxManA['l' - 'a'], 'b');
    EXPECT_EQ(CountCells('x'), 0);
    EXPECT_EQ(Stack(), Rows({"a 1 1 0"}));
    EXPECT_EQ(Man, 'a');
    EXPECT_EQ(CountCells('a'), 5);
}

TEST_F(RemovalTest, MovedPieceIsRemovedFromWhereItLies) {
    Take('a');
    Take('b');
    Take('a');
    Slide(kDown);
    Slide(kDown);
    Slide(kRight);
    // After the slides a no longer lies where Take put it. Erasing its starting cells instead
    // would leave some a behind, and the count of 0 would fail.
    ZapPiece('a');
    EXPECT_EQ(CountCells('a'), 0);
    EXPECT_EQ(CountCells('b'), 5);
    EXPECT_EQ(CountCells('.'), 55);
    EXPECT_EQ(Man, 'b');
}

TEST_F(RemovalTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        int zf, cheatFlag;
        char piece;
        char pieceStatus;  // 0: leave
        const char* message;
    };
    const Case cases[] = {
        {"two-player", 3, 0, 'a', 0, "No preemptive strikes"},
        {"two-player waiting", 4, 0, 'a', 0, "No preemptive strikes"},
        {"two-player kept", 5, 0, 'a', 0, "No preemptive strikes"},
        {"survival between turns", 2, 0, 'a', 0, "Definitely not clear on the concept"},
        {"survival search", 1, 1, 'a', 0, "Definitely not clear on the concept"},
        {"out of play", 0, 0, 'g', 'z', "Check yourself"},
        {"not on the board", 0, 0, 'g', 0, "That's what us computers refer to as operator error"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        ResetBoard(6, 10);
        Take('a');
        Take('c');
        // Set after the pieces are taken, and only for the case that needs a status which play on
        // this board has not produced.
        if (cs.pieceStatus) nxManA[cs.piece - 'a'] = cs.pieceStatus;
        zF = cs.zf;
        cheat = cs.cheatFlag;
        const Rows stack = Stack();
        // Row 1 crosses the middle of a, so a removal that stopped halfway would show there even
        // with the stack intact.
        const std::string row1 = BoardRow(1);
        ZapPiece(cs.piece);
        EXPECT_EQ(Stack(), stack);
        EXPECT_EQ(BoardRow(1), row1);
        EXPECT_EQ(MessageLine().find(cs.message), 0u) << MessageLine();
        // Both are globals, so they go back to 0 before the next case takes its pieces.
        zF = 0;
        cheat = 0;
    }
}

TEST_F(RemovalTest, RemoveLastRefusals) {
    RemoveLast();
    EXPECT_EQ(MessageLine().find("You can not be serious"), 0u) << MessageLine();
    EXPECT_EQ(Man, '.');
    Take('a');
    zF = 3;
    RemoveLast();
    EXPECT_EQ(MessageLine(), "Must use your first selection");
    // Three used slots mean one entry: a is still on the stack after the refusal.
    EXPECT_EQ(progCt, 3);
    zF = 0;
}

}  // namespace
}  // namespace tessra
