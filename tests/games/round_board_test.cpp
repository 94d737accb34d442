// SPDX-License-Identifier: GPL-3.0-or-later
// A game round keeps its board: the browser may be looked at during one but
// not take a stored board over, and F4 does not start Tenacians over a
// Wedgora game that waits for "N"ew.
#include <gtest/gtest.h>

#include <string>

#include "shell/shell_support.h"
#include "support/dump_check.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using shelltest::ReplyIs;
using testing::RunScript;
using testing::ScriptResult;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Stores the first 6X10 solution, then clears the board.
const char* kOneStored = "<Alt+A> y N ";

// Tries both ways of taking a stored solution over, T on the page and G with a number, in four
// states of a game. Everything after the refusal is compared with the dump taken before F2. A last
// visit ends with Esc, which has to restore the board too.
TEST(GameRounds, TheBrowserTakesNoBoardOverDuringAGame) {
    struct Game {
        const char* what;
        const char* keys;  // into the game, up to the moment F2 comes
        const char* zF;
    };
    // A piece laid before F3 or F4 is still on the board when the game is entered, and that is how
    // the waiting states are reached.
    const Game games[] = {
        {"Wedgora, a piece kept", "<F3> <Enter> <Enter> 1 K ", "5"},
        {"Wedgora, a piece being placed", "<F3> <Enter> <Enter> 1 K 2 ", "3"},
        {"Wedgora, waiting for N", "1 <F3> <Enter> <Enter> ", "4"},
        {"Tenacians between turns", "1 <F4> <Enter> <Enter> ", "2"},
    };
    for (const Game& g : games) {
        SCOPED_TRACE(g.what);
        const ScriptResult run =
            RunScript(std::string(kOneStored) + g.keys + "<dump:before> <F2> <dump:page> T <dump:t> <F2> G 0 <Enter> "
                                                         "<dump:g> <F2> <Esc> <dump:esc>");
        ASSERT_EQ(run.status, 0) << run.output;
        // Makes sure the keys led to the intended state; in another state the comparisons below
        // would pass or fail for the wrong reason.
        ASSERT_EQ(run.Value("before", "zF"), g.zF);
        EXPECT_TRUE(Contains(run.ScreenLine("page", 470), "ESC")) << "browsing is free: the legend is shown";
        for (const char* dump : {"t", "g"}) {
            SCOPED_TRACE(dump);
            EXPECT_TRUE(ReplyIs(run.ScreenLine(dump, 403), "Your mind ain't right", 2)) << run.ScreenLine(dump, 403);
            EXPECT_EQ(run.Board(dump), run.Board("before"));
            EXPECT_EQ(run.Value(dump, "progCt"), run.Value("before", "progCt"));
            // The count alone is not enough: other pieces in equal number would leave progCt as it
            // was, so the entries themselves are compared.
            EXPECT_EQ(run.Value(dump, "progA"), run.Value("before", "progA"));
            EXPECT_EQ(run.Value(dump, "nxManA"), run.Value("before", "nxManA"));
            EXPECT_EQ(run.Value(dump, "zF"), g.zF);
            EXPECT_EQ(run.ScreenLine(dump, 390), run.ScreenLine("before", 390)) << "the game line is back";
        }
        EXPECT_EQ(run.Board("esc"), run.Board("before"));
        EXPECT_EQ(testing::DumpFault(run, "esc"), "");
    }
}

// Shows through the score that a refused take over left the pool alone. Had T loaded the full
// solution, no piece would remain and N would have nothing to score; with one piece kept it is 12
// - 1 = 11.
TEST(GameRounds, TheRoundScoresWhatWasPlayedAfterARefusedTakeOver) {
    const ScriptResult run =
        RunScript(std::string(kOneStored) + "<F3> <Enter> <Enter> 1 K <F2> T N <dump:scored>");
    ASSERT_EQ(run.status, 0) << run.output;
    // One piece on the board: its keeper scores the eleven left in the pool.
    const std::string line = run.ScreenLine("scored", 390);
    EXPECT_TRUE(Contains(line, "Score 11")) << line;
    // N both scores the round and clears the stack for the next one.
    EXPECT_EQ(run.Value("scored", "progCt"), "0");

    // In the puzzle the same keys take the board over.
    const ScriptResult puzzle = RunScript(std::string(kOneStored) + "<F2> T <dump:t>");
    ASSERT_EQ(puzzle.status, 0) << puzzle.output;
    EXPECT_EQ(puzzle.ScreenLine("t", 403), "Now using Solution #0");
    // Twelve pieces at three stack entries each: the whole solution was loaded. This proves that
    // the solution was there to take, so the refusal above came from the game and not from an
    // empty store.
    EXPECT_EQ(puzzle.Value("t", "progCt"), "36");
}

// Piece 1 is on the board when F3 comes, so Wedgora takes the names and then waits. F4 in that
// wait must change neither status, names nor board, and N must still start the Wedgora round
// afterwards.
TEST(GameRounds, F4WaitsForWedgoraToBeLeft) {
    const ScriptResult run = RunScript("1 <F3> A <Enter> B <Enter> <dump:waiting> <F4> <dump:f4> N <dump:new>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Value("waiting", "zF"), "4");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("f4", 403), "\"ESC\"ape Wedgora first", 1));
    EXPECT_EQ(run.Value("f4", "zF"), "4");
    EXPECT_EQ(run.ScreenLine("f4", 390), run.ScreenLine("waiting", 390)) << "the Wedgora names stay";
    EXPECT_EQ(run.Board("f4"), run.Board("waiting"));
    EXPECT_EQ(run.Value("new", "zF"), "3") << "N starts the Wedgora round";
    // The piece left from the puzzle is gone once the round starts.
    EXPECT_EQ(run.Value("new", "progCt"), "0");
}

// Presses the flip and turn keys while no piece is being placed, then leaves for the puzzle and
// slides the piece. The slide is the real proof: it lifts the piece by its recorded position,
// which works only if that still matches the cells on the board.
TEST(GameRounds, APieceOutOfTurnIsNeitherTurnedNorFlipped) {
    // Between turns the board takes no stamp; a turn or flip of the piece in
    // hand would part it from its cells, and the puzzle would lift it wrongly
    // once the game is left.
    const struct {
        const char* what;
        const char* keys;
    } cases[] = {
        {"kept (Wedgora)", "<F3> <Enter> <Enter> 6 K "},
        {"waiting for N (Wedgora)", "6 <F3> <Enter> <Enter> "},
        {"between turns (Tenacians)", "6 <F4> <Enter> <Enter> "},
        {"after a paused search (Wedgora)", "<Alt+A> <poll:18> <F3> <Enter> <Enter> "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScriptResult run = RunScript(std::string(c.keys) + "<dump:before> F D S G <dump:turned> <Esc> <Esc> "
                                                                 "<dump:left> <Left> <Right> <dump:slid>");
        ASSERT_EQ(run.status, 0) << run.output;
        // These values describe the piece in hand and the stack. One of them changing without the
        // board would already part the two, so each is checked by name.
        for (const char* key : {"Man", "Rot", "Rf", "Cf", "nxManA", "progA"})
            EXPECT_EQ(run.Value("turned", key), run.Value("before", key)) << key;
        EXPECT_EQ(run.Board("turned"), run.Board("before"));
        EXPECT_EQ(testing::DumpFault(run, "turned"), "");
        // Two Esc presses have left the game, so the arrows that follow act in the puzzle.
        EXPECT_EQ(run.Value("left", "zF"), "0");
        EXPECT_EQ(testing::DumpFault(run, "slid"), "") << "the piece in hand slides off its own cells";
    }
}

// Here the keys would pick another piece or take one off, not turn the one in hand. The cases
// cover both games, each entered with pieces laid by hand and over a paused search.
TEST(GameRounds, WaitingForNewThePieceKeysAndXLeaveThePieceInHand) {
    const struct {
        const char* what;
        const char* keys;
    } cases[] = {
        {"Wedgora waiting for N", "1 6 <F3> <Enter> <Enter> "},
        {"Tenacians between turns", "1 6 <F4> <Enter> <Enter> "},
        {"Wedgora over a paused search", "<Alt+A> <poll:18> <F3> <Enter> <Enter> "},
        {"Tenacians over a paused search", "<Alt+A> <poll:18> <F4> <Enter> <Enter> "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first key gets a dump of its own because its reply is checked. The others include 2,
        // which is not on the hand-laid boards, and 6, which is the piece in hand there.
        const ScriptResult run = RunScript(std::string(c.keys) + "<dump:before> 1 <dump:one> 2 6 X <Backspace> "
                                                                 "<dump:keys> <Esc> <Esc> <Left> <Up> <dump:slid>");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(ReplyIs(run.ScreenLine("one", 403), "Not clear on the \"N\"ew concept", 3));
        // progCt is in the list as well, since a key that added or removed a piece would show in
        // the length of the stack.
        for (const char* key : {"Man", "Rot", "Rf", "Cf", "nxManA", "progA", "progCt"})
            EXPECT_EQ(run.Value("keys", key), run.Value("before", key)) << key;
        EXPECT_EQ(run.Board("keys"), run.Board("before"));
        EXPECT_EQ(testing::DumpFault(run, "keys"), "");
        EXPECT_EQ(testing::DumpFault(run, "slid"), "") << "the piece in hand slides off its own cells";
    }
}

}  // namespace
}  // namespace tessra
