// SPDX-License-Identifier: GPL-3.0-or-later
// The search as the player sees it: the real program, driven by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dump_check.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunScript;

const std::vector<std::string> kFirst6x10 = {"ggabbbbbxx", "gaaaccxxxw", "ggattccdww",
                                             "uurrttcdew", "uurjtdddew", "urrjjjjeee"};

TEST(SearchOnScreen, AltAFindsTheFirstSolutionWithItsCounters) {
    const auto run = RunScript("<Alt+A> <dump:end>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Board("end"), kFirst6x10);
    EXPECT_EQ(run.Value("end", "got"), "5 6 0 0");
    // The last redraw of the run shows the counters before they are cleared.
    EXPECT_EQ(run.ScreenLine("end", 470), "5      6      0");
}

TEST(SearchOnScreen, KeysStopItAndAResumesItToTheSameEnd) {
    // Stops at many different moments; each Space leaves it paused (a joking
    // reply), each A resumes it.
    std::string script = "<Alt+A>";
    // (The first solution takes some sixty polls; all stops come before it.)
    for (int k = 0; k < 8; ++k) script += " <poll:" + std::to_string(1 + k % 4 * 2) + "> <Space> A";
    script += " <dump:end>";
    const auto run = RunScript(script);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Board("end"), kFirst6x10);
    EXPECT_EQ(run.Value("end", "got"), "5 6 0 0");
    EXPECT_EQ(run.ScreenLine("end", 470), "5      6      0");
}

TEST(SearchOnScreen, ABoardResetEndsAPausedSearchWithItsCounters) {
    // N and the board change both reset the board under a paused search; the
    // next search from the empty board counts its own near misses only.
    for (const char* reset : {"N", "B 5 B 6"}) {
        SCOPED_TRACE(reset);
        const auto run = RunScript(std::string("<Alt+A> <poll:40> <Space> ") + reset + " <dump:reset> <Alt+A> <dump:end>");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.Value("reset", "got"), "0 0 0 0");
        EXPECT_EQ(run.Board("end"), kFirst6x10);
        EXPECT_EQ(run.Value("end", "got"), "5 6 0 0");
        EXPECT_EQ(run.ScreenLine("end", 470), "5      6      0");
    }
}

TEST(SearchOnScreen, APausedSearchKeepsItsCountersOnScreen) {
    const auto run = RunScript("<Alt+A> <poll:40> <Space> <dump:paused>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("paused", "inAuto"), "1");
    const std::string counters = run.ScreenLine("paused", 470);
    EXPECT_FALSE(counters.empty());
    EXPECT_NE(run.Board("paused"), kFirst6x10);
}

// A key that stops the search as it starts over, the stack run empty: the
// piece given up last is back in the pool, so none is in hand, and the keys
// that move a piece say so instead of stamping that one on the board.
TEST(SearchOnScreen, StoppedAsItStartsOverItLeavesNoPieceInHand) {
    const struct {
        const char* name;
        const char* design;  // a board without a solution
        int poll;
    } boards[] = {
        // Two holes shut in the top-left cell: no piece fits anywhere.
        {"NoFitAnywhere", "B 8 <Up> <Up> <Up> <Left> <Left> K <Up> <Up> <Left> <Left> <Left> <Left> <Esc>", 2},
        // Pieces fit for a while and are all taken off again.
        {"AllTakenOffAgain", "B 7 K <Left> K <Left> <Esc>", 100},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE(b.name);
        const auto run = RunScript(std::string(b.design) + " <Alt+A> <poll:" + std::to_string(b.poll) +
                                   "> <Space> <dump:stopped> <Left> <dump:slid> D <dump:spun> F <dump:flipped>");
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(run.Value("stopped", "progCt"), "0");
        ASSERT_EQ(run.Value("stopped", "inAuto"), "1");
        EXPECT_EQ(run.Value("stopped", "Man"), ".");
        EXPECT_EQ(testing::DumpFault(run, "stopped"), "");
        for (const char* dump : {"slid", "spun", "flipped"}) {
            SCOPED_TRACE(dump);
            EXPECT_EQ(testing::DumpFault(run, dump), "");
            EXPECT_EQ(run.Board(dump), run.Board("stopped")) << "a piece was stamped on the board";
            EXPECT_EQ(run.Value(dump, "progCt"), "0");
            EXPECT_EQ(run.Value(dump, "inAuto"), "0") << "the search ends all the same";
        }
        EXPECT_EQ(run.ScreenLine("slid", 403).rfind("Select a piece first", 0), 0u) << run.ScreenLine("slid", 403);
        EXPECT_EQ(run.ScreenLine("flipped", 403).rfind("What you see is what you get", 0), 0u)
            << run.ScreenLine("flipped", 403);
    }
}

}  // namespace
}  // namespace tessra
