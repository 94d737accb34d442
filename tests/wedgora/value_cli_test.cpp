// SPDX-License-Identifier: GPL-3.0-or-later
// tessra-bench --wedgora-value: a position from outside, by board name and
// placements as the runner's dump writes them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "wedgora/engine.h"
#include "wedgora/game_boards.h"
#include "wedgora/levels.h"

namespace tessra::wedgora {
namespace {

// Runs the bench binary through a shell and judges it by exit status and printed text. Bench
// collects both into a BenchRun, and Field cuts one named value out of the text. The value test
// then solves the same positions in-process and compares, while the other tests look for fixed
// phrases in the output.
struct BenchRun {
    int status;
    std::string out;
};

BenchRun Bench(const std::string& args) {
    // The arguments reach a shell as they are, so callers must quote a placement list themselves.
    // Errors are merged into the same text, which lets tests search one string for both.
    const std::string command = std::string(TESSRA_BENCH_BIN) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    BenchRun run{-1, ""};
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    // A run ended by a signal has no exit code and stays at -1, so it matches neither 0 nor 2.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Takes the first match of the name plus a space, up to the line's end: "best f:2:4:11\n" has its
// newline at 13, and 13 - 0 - 4 - 1 = 8 characters remain. Without a final newline substr stops at
// the end of the text; a missing name gives an empty string.
std::string Field(const std::string& out, const std::string& name) {
    const std::size_t at = out.find(name + " ");
    if (at == std::string::npos) return "";
    const std::size_t end = out.find('\n', at);
    return out.substr(at + name.size() + 1, end - at - name.size() - 1);
}

TEST(WedgoraValueCli, PrintsTheValueAndAMoveThatAchievesIt) {
    static Board board;
    ASSERT_TRUE(SetupCatalogueBoard(board, "8X8"));
    static TT tt;
    TTInit(tt, std::size_t{8} << 20);
    static Searcher s;
    SearcherInit(s, board, &tt);
    unsigned seed = 31;
    int checked = 0;
    for (int k = 0; k < 6; ++k) {
        // A random game down to 7 pieces left, written as the dump writes it.
        Position pos;
        std::string placements;
        std::uint16_t moves[kMaxPlacements];
        std::uint16_t played[kPieces];
        const int count = RandomGame(board, 7, &seed, played, &pos);
        for (int i = 0; i < count; ++i) {
            char text[32];
            FormatPlacement(board, played[i], text, sizeof text);
            placements += std::string(placements.empty() ? "" : " ") + text;
        }
        // The single quotes keep the list one argument despite its spaces.
        const BenchRun run = Bench("--wedgora-value 8X8 '" + placements + "'");
        ASSERT_EQ(run.status, 0) << run.out;
        const int v = Solve(s, pos, Limits{}).value;
        const std::string value = Field(run.out, "value");
        // The sign comes from the outcome and the digits from the score, so a lost position
        // scoring 7 must print as -7.
        EXPECT_EQ(value, std::string(IsWin(v) ? "+" : "-") + std::to_string(ScoreOf(v))) << placements;
        const std::string best = Field(run.out, "best");
        // With no move left there is no child position to solve, and the sample does not count as
        // checked.
        if (GenerateMoves(board, pos, moves) == 0) {
            EXPECT_EQ(best, "none");
            continue;
        }
        Position child;
        char why[160];
        ASSERT_TRUE(ParsePlacements(board, (placements + " " + best).c_str(), &child, why, sizeof why)) << why;
        // The child's value is the opponent's, hence the minus. Comparing values rather than moves
        // accepts any of several equally good moves.
        EXPECT_EQ(-Solve(s, child, Limits{}).value, v) << placements << " + " << best;
        const BenchRun level = Bench("--wedgora-value 8X8 '" + placements + "' --level 4");
        ASSERT_EQ(level.status, 0) << level.out;
        ASSERT_TRUE(ParsePlacements(board, (placements + " " + Field(level.out, "move")).c_str(), &child, why,
                                    sizeof why))
            << level.out;
        EXPECT_EQ(-Solve(s, child, Limits{}).value, v) << "level 4 plays exactly here";
        ++checked;
    }
    // Guards against passing with nearly every sample already finished.
    EXPECT_GE(checked, 3);
    TTFree(tt);
}

TEST(WedgoraValueCli, AnIllegalPositionIsAClearErrorWithStatusTwo) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--wedgora-value 6X10 'b:1:0:0 b:2:1:0'", "placed twice"},
        {"--wedgora-value 6X10 'b:1:0:0 d:1:0:4'", "overlaps"},
        {"--wedgora-value 6X10 'b:1:0:8'", "leaves the board"},
        {"--wedgora-value 8X8 'a:1:3:2'", "hole"},
        {"--wedgora-value 6X10 'b-1-0-0'", "malformed"},
        {"--wedgora-value 7X9 ''", "no board named"},
        {"--wedgora-value 6X10 '' --level 5", "level must be 1 to 4"},
    };
    for (const auto& c : cases) {
        const BenchRun run = Bench(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
        // No value may accompany an error; this also bars a message that repeats the option's own
        // name.
        EXPECT_EQ(run.out.find("value"), std::string::npos) << c.args;
    }
}

// The engine's own cross-check against the proof checker's plain search, on
// positions that a symmetry of the board maps onto themselves; the
// engine's searches there allocate nothing.
TEST(WedgoraValueCli, PlainCrossCheckAgreesAndRefusesAnUnknownBoard) {
    const BenchRun run = Bench("--wedgora-plain 5X13 --left 8 --samples 3 --symmetric");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("5X13 left 8 symmetric: 3 compared"), std::string::npos) << run.out;
    // The leading space matters: without it "10 disagree" would match too.
    EXPECT_NE(run.out.find(" 0 disagree"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("allocations 0\n"), std::string::npos) << "the engine allocates nothing\n" << run.out;
    const BenchRun bad = Bench("--wedgora-plain 7X9");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("usage"), std::string::npos) << bad.out;
}

// The engine's trees on the bench's fixed positions: one thread, a fresh
// table, the same positions searched, value and move as pinned. A faster
// search that changes the tree moves a count here.
TEST(WedgoraNodes, EveryPinnedTreeIsTheSame) {
    const BenchRun run = Bench("--wedgora-nodes");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("MOVED"), std::string::npos) << run.out;
    // Adding or dropping a pinned position changes this total, so the text must follow.
    EXPECT_NE(run.out.find("pinned 24, moved 0,"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tessra::wedgora
