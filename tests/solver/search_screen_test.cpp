// The search as the player sees it: the real program, driven by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace tessra
