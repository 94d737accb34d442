// SPDX-License-Identifier: GPL-3.0-or-later
// A search paused on the puzzle's board, and the keys that hand the board to
// a game or back: the search must end there, never go on over the game.
#include <gtest/gtest.h>

#include <string>

#include "games/survival_support.h"
#include "shell/shell_support.h"
#include "support/dump_check.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using shelltest::ReplyIs;
using testing::RunScript;
using testing::ScriptResult;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Ways to leave the 6X10 search behind; the game key that follows is the key
// that stops the search, where one is still running.
struct Before {
    const char* what;
    const char* keys;
};
const Before kBefore[] = {
    {"paused", "<Alt+A> <poll:18> "},
    {"stopped by an arrow", "<Alt+A> <poll:18> <Left> "},
    {"paused in continuous mode", "<F12> <Alt+A> <poll:18> "},
    {"paused by the key that ends the screen saver", "<F6> <poll:1> "},
};

// Each game key, with the keys that resume a paused search in that game.
struct Entry {
    const char* what;
    const char* keys;
    const char* zF;
    const char* title;
};
const Entry kEntries[] = {
    {"F3", "<F3> <Enter> <Enter> ", "4", "WEDGORA"},
    {"F4", "<F4> <Enter> <Enter> ", "2", "TENACIANS"},
};
// Every key that resumes a paused search, and A.
const char* kResumeKeys = "A C <Alt+C> H V W <Alt+W> M M P P < > <Alt+.> <F12> <F12> <F1> <Esc> ";

TEST(GameEntry, APausedSearchEndsWhenAGameTakesTheBoard) {
    for (const Before& b : kBefore)
        for (const Entry& e : kEntries) {
            SCOPED_TRACE(std::string(b.what) + ", then " + e.what);
            const ScriptResult run =
                RunScript(std::string(b.keys) + e.keys + "<dump:game> " + kResumeKeys + "<dump:after>");
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(run.Value("game", "zF"), e.zF);
            EXPECT_EQ(run.Value("game", "inAuto"), "0");
            EXPECT_EQ(run.Value("game", "got"), "0 0 0 0");
            EXPECT_FALSE(Contains(run.ScreenLine("game", 415), "Running")) << run.ScreenLine("game", 415);
            EXPECT_TRUE(Contains(run.ScreenLine("game", 390), e.title)) << run.ScreenLine("game", 390);
            EXPECT_EQ(testing::DumpFault(run, "game"), "");

            // Nothing searches on: the board is the one the game was given.
            EXPECT_EQ(run.Board("after"), run.Board("game"));
            EXPECT_EQ(run.Value("after", "progCt"), run.Value("game", "progCt"));
            EXPECT_EQ(run.Value("after", "inAuto"), "0");
            EXPECT_EQ(run.Value("after", "zF"), e.zF);
            EXPECT_FALSE(Contains(run.ScreenLine("after", 415), "Running"));
            EXPECT_FALSE(Contains(run.ScreenLine("after", 403), "Solution")) << run.ScreenLine("after", 403);
            EXPECT_FALSE(run.HasFile("6X10.SOL"));
            EXPECT_EQ(testing::DumpFault(run, "after"), "");
        }
}

TEST(GameEntry, TheGameStartsFromTheBoardTheSearchLeft) {
    // The search's top piece is the piece in hand, so Wedgora waits for N,
    // which clears the board; A is only a letter in the game.
    const ScriptResult run =
        RunScript("<Alt+A> <poll:18> <F3> <Enter> <Enter> <dump:game> F A <dump:a> N <dump:new>");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string progCt = run.Value("game", "progCt");
    ASSERT_NE(progCt, "0");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("game", 403),
                        "Press \"N\"ew to start Wedgora or \"ESC\"ape back to TESSRA", 0));
    const std::string stack = run.Value("game", "progA");
    EXPECT_EQ(run.Value("game", "Man"), stack.substr(stack.rfind(' ') + 1, 1)) << stack;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("a", 403), "Press ALT+A for auto solve", 1));
    EXPECT_EQ(run.Value("new", "zF"), "3");
    EXPECT_EQ(run.Value("new", "progCt"), "0");
    EXPECT_EQ(run.Value("new", "got"), "0 0 0 0");

    // On the empty board the search restarts with: Wedgora starts at once.
    const ScriptResult empty = RunScript("<Alt+A> <poll:1> N <F3> <Enter> <Enter> <dump:game> F A <dump:a>");
    ASSERT_EQ(empty.status, 0) << empty.output;
    EXPECT_EQ(empty.Value("game", "zF"), "3");
    EXPECT_EQ(empty.Value("game", "inAuto"), "0");
    EXPECT_EQ(empty.Value("a", "progCt"), "0");
}

TEST(GameEntry, LeavingTenaciansEndsItsPausedPointSearch) {
    // The turn's search stopped by a key and the game left: the puzzle gets
    // the board, the survival search does not go on as a puzzle search.
    // Six pieces from which the search has to give some up (the minute-0 deal).
    const std::string deal = gametest::SignInKeys("ANN", "") + "N " +
                             gametest::PlaceAll({{'i', 4, 5, 8}, {'g', 3, 5, 2}, {'a', 1, 3, 2},
                                                 {'l', 4, 5, 5}, {'f', 1, 1, 7}, {'v', 1, 1, 2}});
    const ScriptResult run =
        RunScript(deal + "<Alt+A> <poll:3> <Esc> <dump:paused> <Esc> <dump:left> C V <F1> <Esc> <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Value("paused", "inAuto"), "1");
    ASSERT_EQ(run.Value("paused", "zF"), "1");
    EXPECT_EQ(run.Value("left", "zF"), "0");
    EXPECT_EQ(run.Value("left", "inAuto"), "0");
    EXPECT_FALSE(Contains(run.ScreenLine("left", 415), "Running"));
    EXPECT_EQ(run.Board("after"), run.Board("left"));
    EXPECT_EQ(run.Value("after", "inAuto"), "0");
    EXPECT_EQ(testing::DumpFault(run, "after"), "");
}

}  // namespace
}  // namespace tessra
