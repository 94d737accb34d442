// SPDX-License-Identifier: GPL-3.0-or-later
// The solver's search against a minimax written here from the rules alone,
// and the proof check on stored proofs, sound and tampered.
#include "wedgora/solve.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "wedgora/proof.h"

namespace tessra::wedgora::solver {
namespace {

const char* const kBoards[] = {"6X10", "5X12", "4X15", "3X20", "5X13", "8X8", "8X15"};

TEST(WedgoraSolve, BoardsHaveTheirPlacementsAndSymmetries) {
    struct Case {
        const char* name;
        bool full;
        int placements, symmetries;
    };
    // 2056 and 2308 are the published counts of first moves
    const Case cases[] = {{"6X10", false, 2056, 4}, {"8X8", true, 2308, 8}, {"8X8", false, 1568, 8},
                          {"5X13", false, 1404, 4}, {"8X15", false, 1439, 2}, {"3X20", false, 1236, 4}};
    for (const Case& c : cases) {
        ASSERT_TRUE(wedgora::solver::SetUp(c.name, c.full)) << c.name;
        EXPECT_EQ(board.placementCount, c.placements) << boardName;
        EXPECT_EQ(board.symmetryCount, c.symmetries) << boardName;
        EXPECT_EQ(board.cellCount, c.full ? 64 : 60) << boardName;
    }
    EXPECT_FALSE(wedgora::solver::SetUp("7X9", false));
}

TEST(WedgoraSolve, NamesReadBackAndBadPositionsAreRefused) {
    ASSERT_TRUE(wedgora::solver::SetUp("8X8", false));
    char name[24];
    for (int i = 0; i < board.placementCount; ++i) {
        Name(i, name, sizeof name);
        ASSERT_EQ(Parse(name), i) << name;
    }
    Position pos;
    EXPECT_FALSE(ParseLine("b:1:3:0", &pos));          // over the holes
    EXPECT_FALSE(ParseLine("b:1:0:0 b:2:2:0", &pos));  // the same piece twice
    EXPECT_FALSE(ParseLine("b:1:0:0 a:1:1:0", &pos));  // on top of another
    EXPECT_FALSE(ParseLine("m:1:0:0", &pos));          // no such piece
    EXPECT_TRUE(ParseLine("b:1:0:0 a:1:2:1", &pos));
    EXPECT_EQ(Left(pos), 10);
}

// Straight from the rules: the player to move wins when some move leaves
// the opponent lost; with no move at all they lose.
bool Minimax(const Position& pos, const std::vector<int>& moves) {
    std::vector<int> fit;
    for (int i : moves)
        if (Fits(pos, i)) fit.push_back(i);
    for (int i : fit)
        if (!Minimax(Play(pos, i), fit)) return true;
    return false;
}

TEST(WedgoraSolve, BothSearchesAgreeWithMinimaxOnEveryBoard) {
    TableSize(16);
    PlainTableSize(16);
    std::mt19937 rng(7);
    static int list[kMaxPlace];
    int wins = 0, losses = 0;
    for (const char* name : kBoards) {
        ASSERT_TRUE(wedgora::solver::SetUp(name, false));
        TableSize(16);  // a table belongs to one board
        PlainTableSize(16);
        for (int k = 0; k < 12; ++k) {
            Position pos;
            std::string line;
            for (int placed = 0; placed < 7 + k % 2; ++placed) {
                const int n = Moves(pos, list);
                if (n == 0) break;
                const int m = list[rng() % n];
                char text[24];
                Name(m, text, sizeof text);
                line += std::string(" ") + text;
                pos = Play(pos, m);
            }
            std::vector<int> all(board.placementCount);
            for (int i = 0; i < board.placementCount; ++i) all[i] = i;
            const bool truth = Minimax(pos, all);
            SearchStats st;
            uint64_t nodes = 0;
            EXPECT_EQ(Win(pos, &st), truth) << name << line;
            EXPECT_EQ(PlainWin(pos, &nodes), truth) << name << line;
            (truth ? wins : losses)++;
        }
    }
    EXPECT_GT(wins, 5);
    EXPECT_GT(losses, 5);
}

TEST(WedgoraSolve, AStopEndsTheSearch) {
    ASSERT_TRUE(wedgora::solver::SetUp("6X10", false));
    TableSize(16);
    std::atomic<bool> stop{true};
    SearchStats st;
    st.stop = &stop;
    Win(Position{}, &st);
    EXPECT_TRUE(st.aborted);
    EXPECT_LT(st.nodes, 100000u);
}

std::string Data(const char* name) { return std::string(TESSRA_SOURCE_DIR) + "/tests/wedgora/data/" + name; }

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Checks the stored proof `name` with `from` replaced by `to` (nothing
// replaced when from is empty); returns the failures.
int CheckEdited(const char* name, const std::string& from, const std::string& to, int first = 0, int end = -1,
                CheckStats* stats = nullptr) {
    std::string text = Slurp(Data(name));
    if (!from.empty()) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at == std::string::npos) return -1;
        text.replace(at, from.size(), to);
    }
    // a name of this process's own: ctest runs the other proof tests beside it
    const std::string path = ::testing::TempDir() + "edited-" + std::to_string(::getpid()) + ".proof";
    std::ofstream(path) << text;
    static Proof proof;
    char err[256];
    EXPECT_TRUE(ReadProof(path.c_str(), &proof, err, sizeof err)) << err;
    PlainTableSize(18);
    CheckStats st;
    testing::internal::CaptureStdout();
    const int failures = CheckProof(proof, 2, &st, false, first, end);
    testing::internal::GetCapturedStdout();
    if (stats) *stats = st;
    return failures;
}

TEST(WedgoraProof, StoredProofsHold) {
    EXPECT_EQ(CheckEdited("6X10-win.proof", "", ""), 0);
    EXPECT_EQ(CheckEdited("6X10-loss.proof", "", ""), 0);
}

TEST(WedgoraProof, TamperedProofsFail) {
    // an answer that fits but loses: any other answer than the proven one
    // to this reply leaves the opponent a win
    EXPECT_GT(CheckEdited("6X10-win.proof", "answer u:2:0:7 w:3:1:4 j:3:4:7", "answer u:2:0:7 w:3:1:4 c:1:3:3"), 0);
    // an answer that does not fit
    EXPECT_GT(CheckEdited("6X10-win.proof", "answer u:2:0:7 w:3:1:4 j:3:4:7", "answer u:2:0:7 w:3:1:4 a:1:1:0"), 0);
    // a reply left without an answer
    EXPECT_GT(CheckEdited("6X10-win.proof", "answer u:2:0:7 w:3:1:4 j:3:4:7\n", ""), 0);
    // a first move left unrefuted, and a refutation that does not refute
    EXPECT_GT(CheckEdited("6X10-loss.proof", "refuted a:1:1:7 g:2:3:8\n", ""), 0);
    EXPECT_GT(CheckEdited("6X10-loss.proof", "refuted a:1:1:7 g:2:3:8", "refuted a:1:1:7 b:1:0:0"), 0);
    // no outcome at all (a checkpoint)
    EXPECT_GT(CheckEdited("6X10-loss.proof", "loss\n", ""), 0);
}

// A check split into parts: each part searches its own positions, and the
// parts together find what the whole check finds.
TEST(WedgoraProof, APartChecksItsOwnPositionsAndTheWholeProofsShape) {
    const std::string proven = "answer u:2:0:7 w:3:1:4 j:3:4:7", losing = "answer u:2:0:7 w:3:1:4 c:1:3:3";
    CheckStats whole;
    ASSERT_EQ(CheckEdited("6X10-win.proof", "", "", 0, -1, &whole), 0);
    ASSERT_GT(whole.total, 10);
    EXPECT_EQ(whole.positions, whole.total);
    int failingParts = 0, searched = 0;
    for (int first = 0; first < whole.total; first += 10) {
        CheckStats part;
        const int failures = CheckEdited("6X10-win.proof", proven, losing, first, first + 10, &part);
        failingParts += failures > 0;
        searched += part.positions;
        EXPECT_EQ(part.total, whole.total);
    }
    EXPECT_EQ(failingParts, 1) << "the losing answer lies in one part";
    EXPECT_EQ(searched, whole.total);
    // What is not a position to search (a reply with no answer) fails every part.
    EXPECT_GT(CheckEdited("6X10-win.proof", proven + "\n", "", whole.total - 1, whole.total), 0);
    EXPECT_GT(CheckEdited("6X10-win.proof", proven + "\n", "", 0, 1), 0);
}

TEST(WedgoraProof, UnreadableFilesAreRefused) {
    static Proof proof;
    char err[256];
    EXPECT_FALSE(ReadProof("/nonexistent/x.proof", &proof, err, sizeof err));
    const std::string path = ::testing::TempDir() + "bad.proof";
    std::ofstream(path) << "board 6X10\nstart\nwin q:9:9:9\n";
    EXPECT_FALSE(ReadProof(path.c_str(), &proof, err, sizeof err));
    std::ofstream(path) << "board 9X9\n";
    EXPECT_FALSE(ReadProof(path.c_str(), &proof, err, sizeof err));
}

}  // namespace
}  // namespace tessra::wedgora::solver
