// SPDX-License-Identifier: GPL-3.0-or-later
// Proofs of a score: the checker's and the solver's searches for a goal
// against a minimax of scores written from the rules, and goal proofs
// stored and tampered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "wedgora/check.h"
#include "wedgora/proof.h"
#include "wedgora/solve.h"

namespace tessra::wcheck {
namespace {

// The round's value for the player to move, from the rules: +(k+1) a win
// with k pieces left, -(k+1) a loss with k left to the opponent.
// Positions met again are looked up (the board is set up once per case).
std::map<std::pair<uint64_t, int>, int> scores;
int Score(const Position& pos) {
    const auto at = scores.find({pos.occupied, pos.pool});
    if (at != scores.end()) return at->second;
    const int left = __builtin_popcount(pos.pool);
    int best = -(left + 1);
    for (int i = 0; i < checkBoard.placementCount; ++i)
        if (Fits(pos, i)) best = std::max(best, -Score(Play(pos, i)));
    scores[{pos.occupied, pos.pool}] = best;
    return best;
}

// Pieces at random, each in the first place it fits (row by row), so that
// the board fills from the top and leaves room for a real game below.
Position RandomPosition(int left, unsigned* seed) {
    Position pos;
    while (__builtin_popcount(pos.pool) > left) {
        std::vector<int> open;
        for (int p = 0; p < kPieces; ++p) {
            if (!(pos.pool >> p & 1)) continue;
            for (int i = checkBoard.pieceFirst[p]; i < checkBoard.pieceFirst[p + 1]; ++i)
                if (Fits(pos, i)) {
                    open.push_back(i);
                    break;
                }
        }
        if (open.empty()) break;
        *seed = *seed * 1103515245u + 12345u;
        pos = Play(pos, open[(*seed >> 8) % open.size()]);
    }
    return pos;
}

// Every goal from below the lowest value to above the highest, on a table
// of a few buckets (collisions all the time, and the same positions asked
// for other goals) and on a large one; the solver's unit question, the
// engine's search for a goal, must say the same.
TEST(WedgoraGoal, BothSearchesReachWhatTheScoresSay) {
    struct Case {
        const char* board;
        int left;
        unsigned seed;
    };
    const Case cases[] = {{"6X10", 6, 5},  {"6X10", 6, 17}, {"8X15", 6, 3},     {"8X15", 7, 8},
                          {"3X20", 6, 11}, {"4X15", 7, 7},  {"8X8-full", 6, 2}, {"8X8-full", 6, 6},
                          {"5X13", 6, 21}, {"8X8", 7, 4},   {"5X12", 7, 9}};
    std::vector<int> seen;
    int asked = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(wcheck::SetUp(c.board));
        scores.clear();
        const std::string n = c.board;
        const bool full = n.size() > 5 && n.substr(n.size() - 5) == "-full";
        ASSERT_TRUE(wedgora::solver::SetUp(full ? "8X8" : c.board, full));
        unsigned seed = c.seed;
        for (int k = 0, tries = 0; k < 3 && tries < 200; ++tries) {
            const Position pos = RandomPosition(c.left, &seed);
            const int left = __builtin_popcount(pos.pool);
            const int truth = Score(pos);
            // a round that goes on for a few moves more either way
            if (left != c.left || truth < -(left - 1) || truth > left - 2) continue;
            ++k;
            seen.push_back(truth);
            ++asked;
            wedgora::solver::Position same;
            for (uint64_t m = pos.occupied; m; m &= m - 1) {
                const int i = __builtin_ctzll(m);
                same.occupied |= uint64_t{1} << wedgora::solver::board.cellIndex[checkBoard.cellRow[i]][checkBoard.cellCol[i]];
            }
            same.pool = static_cast<uint16_t>(pos.pool);
            for (int log2 : {10, 22}) {
                TableSize(log2);
                for (int pass = 0; pass < 2; ++pass)
                    for (int goal = -left - 2; goal <= left + 2; ++goal) {
                        const int g = pass ? -goal : goal;  // up, then down: another goal's entries in the table
                        uint64_t nodes = 0;
                        EXPECT_EQ(PlainReaches(pos, g, &nodes), truth >= g)
                            << c.board << " value " << truth << " goal " << g << " table 2^" << log2;
                    }
            }
            wedgora::solver::TableSize(12);
            for (int goal = -left - 2; goal <= left + 2; ++goal) {
                wedgora::solver::SearchStats st;
                EXPECT_EQ(wedgora::solver::Win(same, &st, goal), truth >= goal) << c.board << " value " << truth << " goal " << goal;
            }
        }
    }
    EXPECT_GE(asked, 3 * int(std::size(cases)) - 2);
    // wins and losses, by more than one piece
    std::sort(seen.begin(), seen.end());
    EXPECT_LE(seen.front(), -3);
    EXPECT_GE(seen.back(), 3);
}

// A stored proof with each `from` replaced by its `to`.
std::string Edited(const char* name, const std::vector<std::pair<std::string, std::string>>& edits) {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/tests/wedgora/data/" + name);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    const std::string path = ::testing::TempDir() + "goal-" + std::to_string(::getpid()) + ".proof";
    std::ofstream(path) << text;
    return path;
}

int Check(const std::string& path) {
    static Proof proof;
    char err[256];
    EXPECT_TRUE(ReadProof(path.c_str(), &proof, err, sizeof err)) << err;
    TableSize(12);
    CheckStats st;
    testing::internal::CaptureStdout();
    const int failures = CheckProof(proof, 2, &st, false);
    testing::internal::GetCapturedStdout();
    return failures;
}

// The stored pair settles a position's score: the first player wins with
// four pieces left (value 5, at least 5 and below 6).
TEST(WedgoraGoal, AScoreIsTwoProofsAndNeitherHoldsOneStepFurther) {
    EXPECT_EQ(Check(Edited("6X10-goal5.proof", {})), 0);
    EXPECT_EQ(Check(Edited("6X10-goal6.proof", {})), 0);
    // the same facts claimed a step further: at least 6, below 5
    EXPECT_GT(Check(Edited("6X10-goal5.proof", {{"goal 5", "goal 6"}})), 0);
    EXPECT_GT(Check(Edited("6X10-goal6.proof", {{"goal 6", "goal 5"}})), 0);
    // without the goal line a proof is of the win: the win holds, the
    // refutations of a score do not refute the win
    EXPECT_EQ(Check(Edited("6X10-goal5.proof", {{"goal 5\n", ""}})), 0);
    EXPECT_GT(Check(Edited("6X10-goal6.proof", {{"goal 6\n", ""}})), 0);
}

// An answer that still wins, with two pieces left instead of four.
TEST(WedgoraGoal, AnAnswerThatKeepsTheWinButNotThePointsFails) {
    const char* proven = "answer v:1:4:0 a:1:1:7 i:1:1:0";
    const char* poorer = "answer v:1:4:0 a:1:1:7 c:3:3:2";
    EXPECT_EQ(Check(Edited("6X10-goal5.proof", {{"goal 5\n", ""}, {proven, poorer}})), 0);
    EXPECT_GT(Check(Edited("6X10-goal5.proof", {{proven, poorer}})), 0);
}

TEST(WedgoraGoal, GoalLinesOutOfRangeOrMalformedAreRefused) {
    const std::string path = ::testing::TempDir() + "goal-bad-" + std::to_string(::getpid()) + ".proof";
    const char* bad[] = {"board 6X10\nstart\ngoal\n", "board 6X10\nstart\ngoal 14\n", "board 6X10\nstart\ngoal -14\n",
                         "board 6X10\nstart\ngoal 3 4\n", "board 6X10\nstart\ngoal x\n"};
    for (const char* text : bad) {
        std::ofstream(path) << text;
        static Proof proof;
        static wedgora::solver::Proof solverProof;
        char err[256];
        EXPECT_FALSE(ReadProof(path.c_str(), &proof, err, sizeof err)) << text;
        EXPECT_FALSE(wedgora::solver::ReadProof(path.c_str(), &solverProof, err, sizeof err)) << text;
    }
    std::ofstream(path) << "board 6X10\nstart\ngoal -3\nloss\n";
    static Proof proof;
    char err[256];
    ASSERT_TRUE(ReadProof(path.c_str(), &proof, err, sizeof err)) << err;
    EXPECT_EQ(proof.goal, -3);
    static wedgora::solver::Proof solverProof;
    ASSERT_TRUE(wedgora::solver::ReadProof(path.c_str(), &solverProof, err, sizeof err)) << err;
    EXPECT_EQ(solverProof.goal, -3);
}

}  // namespace
}  // namespace tessra::wcheck
