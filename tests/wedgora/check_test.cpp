// SPDX-License-Identifier: GPL-3.0-or-later
// The checker's own board, its table of settled positions and its sampled
// check, against the engine's board and the stored proofs.
#include "wedgora/check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "wedgora/solve.h"

namespace tessra::wcheck {
namespace {

// The proof's names must mean the same cells to the checker and the
// engine, though each enumerates the placements itself.
TEST(WedgoraCheck, BoardsAgreeWithTheEnginesNameForName) {
    struct Case {
        const char* name;
        int placements, symmetries;
    };
    const Case cases[] = {{"6X10", 2056, 4}, {"5X12", 0, 4}, {"4X15", 0, 4},    {"3X20", 1236, 4},
                          {"5X13", 1404, 4}, {"8X8", 1568, 8}, {"8X15", 1439, 2}, {"8X8-full", 2308, 8}};
    for (const Case& c : cases) {
        ASSERT_TRUE(wcheck::SetUp(c.name)) << c.name;
        const std::string n = c.name;
        const bool full = n.size() > 5 && n.substr(n.size() - 5) == "-full";
        ASSERT_TRUE(wedgora::solver::SetUp(full ? "8X8" : c.name, full));
        if (c.placements) {
            EXPECT_EQ(checkBoard.placementCount, c.placements) << c.name;
        }
        EXPECT_EQ(checkBoard.symmetryCount, c.symmetries) << c.name;
        ASSERT_EQ(checkBoard.placementCount, wedgora::solver::board.placementCount) << c.name;
        for (int i = 0; i < wedgora::solver::board.placementCount; ++i) {
            char name[32];
            wedgora::solver::Name(i, name, sizeof name);
            const int j = Parse(name);
            ASSERT_GE(j, 0) << c.name << " " << name;
            // the same cells, told by row and column
            std::vector<int> mine, theirs;
            for (int k = 0; k < 64; ++k) {
                if (checkBoard.placements[j].mask >> k & 1) mine.push_back(checkBoard.cellRow[k] * 20 + checkBoard.cellCol[k]);
                if (wedgora::solver::board.placements[i].mask >> k & 1)
                    theirs.push_back(wedgora::solver::board.cellRow[k] * 20 + wedgora::solver::board.cellCol[k]);
            }
            EXPECT_EQ(mine, theirs) << c.name << " " << name;
        }
    }
    EXPECT_FALSE(wcheck::SetUp("7X9"));
    EXPECT_FALSE(wcheck::SetUp("6X10-full"));
    ASSERT_TRUE(wcheck::SetUp("8X8"));
    EXPECT_LT(Parse("b:1:3:0"), 0);  // over the holes
    EXPECT_LT(Parse("m:1:0:0"), 0);  // no such piece
    EXPECT_LT(Parse("b:1:0:0x"), 0);
}

// Straight from the rules.
bool Minimax(const Position& pos) {
    for (int i = 0; i < checkBoard.placementCount; ++i)
        if (Fits(pos, i) && !Minimax(Play(pos, i))) return true;
    return false;
}

// A table far too small for the search collides all the time: a collision
// may only lose an entry, never answer for another position, so the values
// are those of the rules whatever the table's size.
TEST(WedgoraCheck, ATinyTableChangesNoValue) {
    const char* boards[] = {"6X10", "8X15", "8X8-full"};
    int wins = 0, losses = 0;
    unsigned seed = 99;
    for (const char* name : boards) {
        ASSERT_TRUE(wcheck::SetUp(name));
        for (int k = 0; k < 6; ++k) {
            Position pos;
            while (__builtin_popcount(pos.pool) > 5 + k % 2) {
                std::vector<int> open;
                for (int i = 0; i < checkBoard.placementCount; ++i)
                    if (Fits(pos, i)) open.push_back(i);
                if (open.empty()) break;
                seed = seed * 1103515245u + 12345u;
                pos = Play(pos, open[(seed >> 8) % open.size()]);
            }
            const bool truth = Minimax(pos);
            for (int log2 : {10, 22}) {
                TableSize(log2);
                uint64_t nodes = 0;
                EXPECT_EQ(PlainWin(pos, &nodes), truth) << name << " table 2^" << log2;
                EXPECT_EQ(PlainWin(pos, &nodes), truth) << name << " again, from the table";
            }
            (truth ? wins : losses)++;
        }
    }
    EXPECT_GT(wins, 2);
    EXPECT_GT(losses, 2);
}

std::string Edited(const char* name, const std::string& from, const std::string& to) {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/tests/wedgora/data/" + name);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const size_t at = text.find(from);
    if (!from.empty() && at != std::string::npos) text.replace(at, from.size(), to);
    const std::string path = ::testing::TempDir() + "check-" + std::to_string(::getpid()) + ".proof";
    std::ofstream(path) << text;
    return path;
}

int Check(const std::string& path, int threads, int tableLog, int sample, CheckStats* st) {
    static Proof proof;
    char err[256];
    EXPECT_TRUE(ReadProof(path.c_str(), &proof, err, sizeof err)) << err;
    TableSize(tableLog);
    testing::internal::CaptureStdout();
    const int failures = CheckProof(proof, threads, st, false, 0, -1, sample);
    testing::internal::GetCapturedStdout();
    return failures;
}

// Threads that share a table of a few buckets still find what one finds.
TEST(WedgoraCheck, ThreadsOnATinyTableFindWhatOneFinds) {
    CheckStats st;
    EXPECT_EQ(Check(Edited("6X10-loss.proof", "", ""), 4, 10, 0, &st), 0);
    EXPECT_EQ(Check(Edited("6X10-win.proof", "", ""), 4, 10, 0, &st), 0);
    EXPECT_EQ(st.positions, st.total);
    EXPECT_GT(Check(Edited("6X10-win.proof", "answer u:2:0:7 w:3:1:4 j:3:4:7", "answer u:2:0:7 w:3:1:4 c:1:3:3"),
                    4, 10, 0, &st),
              0);
    EXPECT_GT(Check(Edited("6X10-loss.proof", "refuted a:1:1:7 g:2:3:8", "refuted a:1:1:7 b:1:0:0"), 4, 10, 0, &st),
              0);
}

// A sample searches that many positions spread over the proof; what is no
// position to search (a missing answer, a move that does not fit) fails
// every sample.
TEST(WedgoraCheck, ASampleSearchesItsPositionsAndChecksTheWholeShape) {
    CheckStats whole;
    ASSERT_EQ(Check(Edited("6X10-win.proof", "", ""), 2, 18, 0, &whole), 0);
    ASSERT_GT(whole.total, 20);
    CheckStats part;
    EXPECT_EQ(Check(Edited("6X10-win.proof", "", ""), 2, 18, 5, &part), 0);
    EXPECT_EQ(part.positions, 5);
    EXPECT_EQ(part.total, whole.total);
    // a sample of all of them is the whole check, losing answer and all
    const std::string losing =
        Edited("6X10-win.proof", "answer u:2:0:7 w:3:1:4 j:3:4:7", "answer u:2:0:7 w:3:1:4 c:1:3:3");
    EXPECT_GT(Check(losing, 2, 18, whole.total, &part), 0);
    EXPECT_EQ(part.positions, whole.total);
    EXPECT_GT(Check(Edited("6X10-win.proof", "answer u:2:0:7 w:3:1:4 j:3:4:7\n", ""), 2, 18, 1, &part), 0);
    EXPECT_GT(Check(Edited("6X10-win.proof", "answer u:2:0:7 w:3:1:4 j:3:4:7", "answer u:2:0:7 w:3:1:4 a:1:1:0"), 2,
                    18, 1, &part),
              0);
    EXPECT_GT(Check(Edited("6X10-loss.proof", "refuted a:1:1:7 g:2:3:8\n", ""), 2, 18, 1, &part), 0);
}

TEST(WedgoraCheck, UnreadableFilesAreRefused) {
    static Proof proof;
    char err[256];
    EXPECT_FALSE(ReadProof("/nonexistent/x.proof", &proof, err, sizeof err));
    const std::string path = ::testing::TempDir() + "check-bad-" + std::to_string(::getpid()) + ".proof";
    const char* bad[] = {"board 6X10\nstart\nwin q:9:9:9\n", "board 9X9\n", "board 6X10\nstart a:1:0:0 a:1:0:0\n",
                         "board 6X10\nwin a:1:1:7 b:1:0:0\n", "board 6X10\nrefuted a:1:1:7\n", "start a:1:0:0\n"};
    for (const char* text : bad) {
        std::ofstream(path) << text;
        EXPECT_FALSE(ReadProof(path.c_str(), &proof, err, sizeof err)) << text;
    }
}

}  // namespace
}  // namespace tessra::wcheck
