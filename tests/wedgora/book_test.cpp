// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped opening book against the shipped proofs, and its look-up on
// the positions it covers, turned and mirrored.
#include "wedgora/book.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "manual/holes.h"
#include "wedgora/proof.h"
#include "wedgora/solve.h"

namespace tessra::wedgora::solver {
namespace {

const std::string kData = std::string(TESSRA_SOURCE_DIR) + "/data/";

// One board's part of the book. A filled `first` means the first player wins, and the lines are
// replies with their answers; an empty one means the second player wins, and the lines are
// refutations of first moves.
struct BookBlock {
    std::string board;
    std::string first;
    std::set<std::string> lines;  // "reply R A" / "refute M R"
    std::string goal = "1";       // the lines of a score proof name its goal
};

// A "board" line opens a new block and the lines after it fill that block; anything before the
// first board is skipped, as are unknown words. The entries are joined again with single blanks,
// so spacing in the file cannot upset the comparison with the proof.
std::vector<BookBlock> ReadBook() {
    std::vector<BookBlock> out;
    std::ifstream in(kData + "wedgora.book");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string w, a, b;
        words >> w >> a >> b;
        if (w == "board") {
            out.push_back(BookBlock{a, "", {}});
        } else if (out.empty()) {
            continue;
        } else if (w == "first") {
            out.back().first = a;
        } else if (w == "goal") {
            out.back().goal = a;
        } else if (w == "reply" || w == "refute") {
            out.back().lines.insert(w + " " + a + " " + b);
        }
    }
    return out;
}

// Rebuilds the lines each proof should yield and demands the same set from the book, so a missing
// line fails as well as an extra one.
TEST(WedgoraBook, EveryLineIsInItsProof) {
    const std::vector<BookBlock> book = ReadBook();
    ASSERT_FALSE(book.empty());
    static Proof proof;
    char err[256], a[32], b[32];
    for (const BookBlock& block : book) {
        const std::string path = block.goal == "1" ? "/proofs/" + block.board + ".proof"
                                                   : "/proofs/score/" + block.board + ".goal" + block.goal + ".proof";
        ASSERT_TRUE(ReadProof((std::string(TESSRA_SOURCE_DIR) + path).c_str(), &proof, err, sizeof err)) << err;
        EXPECT_EQ(proof.startPos.occupied, 0u) << block.board;
        EXPECT_EQ(std::to_string(proof.goal), block.goal) << block.board;
        std::set<std::string> proven;
        // When the first player wins, only the answers that follow the proof's own first move
        // belong in the book. When the second player wins, each 'r' fact gives a first move and
        // its refutation.
        for (const Fact& x : proof.facts) {
            if (proof.outcome == 1 && x.kind == 'a' && x.m == proof.first) {
                Name(x.r, a, sizeof a);
                Name(x.a, b, sizeof b);
                proven.insert(std::string("reply ") + a + " " + b);
            } else if (proof.outcome == -1 && x.kind == 'r') {
                Name(x.m, a, sizeof a);
                Name(x.r, b, sizeof b);
                proven.insert(std::string("refute ") + a + " " + b);
            }
        }
        if (proof.outcome == 1) {
            Name(proof.first, a, sizeof a);
            EXPECT_EQ(block.first, a) << block.board;
            // Counts the legal replies to the first move. As the lines form a set, an equal count
            // leaves no reply without its line.
            Position afterM = Play(Position{}, proof.first);
            static int moves[kMaxPlace];
            EXPECT_EQ(int(block.lines.size()), Moves(afterM, moves)) << block.board << ": a reply per reply";
        } else {
            EXPECT_EQ(proof.outcome, -1) << block.board;
            EXPECT_TRUE(block.first.empty()) << block.board;
        }
        EXPECT_EQ(block.lines, proven) << block.board;
    }
}

// Asks for the first move on the empty board, then plays sampled replies in every symmetry and
// expects the answer to be turned or mirrored along with them. Boards won by the second player are
// left to the next test.
TEST(WedgoraBook, LooksUpTheProvenLinesUpToSymmetry) {
    BookPath((kData + "wedgora.book").c_str());
    for (const BookBlock& block : ReadBook()) {
        if (block.first.empty()) continue;
        char out[32];
        ASSERT_TRUE(BookMove(block.board.c_str(), "", out, sizeof out)) << block.board;
        EXPECT_EQ(block.first, out);
        // every reply, as played and as every symmetry of the board shows it
        ASSERT_TRUE(wedgora::solver::SetUp(block.board.c_str(), false));
        const int first = Parse(block.first.c_str());
        bool selfSymmetric = false;
        // Starts at 1 because 0 is the board as it stands. A first move that maps onto itself lets
        // one position match two book lines, so the exact answer is then demanded only for s 0.
        for (int s = 1; s < board.symmetryCount; ++s) selfSymmetric |= board.symPlacement[s][first] == first;
        int looked = 0, k = 0;
        for (const std::string& line : block.lines) {
            if (k++ % 15) continue;  // every 15th reply, in every symmetry
            char r[32], a[32];
            ASSERT_EQ(std::sscanf(line.c_str(), "reply %31s %31s", r, a), 2);
            ASSERT_TRUE(wedgora::solver::SetUp(block.board.c_str(), false));
            const int rep = Parse(r), ans = Parse(a);
            const int syms = board.symmetryCount;
            for (int s = 0; s < syms; ++s) {
                // Names and placements depend on the board that is set up, so it is set up afresh
                // after each BookMove and before `board` is read again.
                ASSERT_TRUE(wedgora::solver::SetUp(block.board.c_str(), false));
                char m1[32], r1[32], want[32];
                Name(board.symPlacement[s][first], m1, sizeof m1);
                Name(board.symPlacement[s][rep], r1, sizeof r1);
                Name(board.symPlacement[s][ans], want, sizeof want);
                const std::string played = std::string(m1) + " " + r1;
                ASSERT_TRUE(BookMove(block.board.c_str(), played.c_str(), out, sizeof out)) << played;
                // where the first move has a symmetry of its own, another
                // proven line may answer; it must still fit
                ASSERT_TRUE(wedgora::solver::SetUp(block.board.c_str(), false));
                Position pos;
                // First move, reply and answer are replayed together, so an answer that overlaps
                // or leaves the board fails even where its exact text is not compared.
                ASSERT_TRUE(ParseLine((played + " " + out).c_str(), &pos)) << played << " " << out;
                if (s == 0 || !selfSymmetric) {
                    EXPECT_STREQ(out, want) << played;
                }
                ++looked;
            }
        }
        // Keeps the loop from passing on too few look-ups. With four symmetries it takes at least
        // 38 sampled replies, since 37 * 4 is only 148.
        EXPECT_GT(looked, 150) << block.board;
    }
}

// Goes through all legal first moves, since the book lists only some of them and must find the
// others by symmetry; for those the answer only has to fit. The listed ones must come back word
// for word.
TEST(WedgoraBook, RefutesEveryFirstMoveOnSecondPlayerBoards) {
    BookPath((kData + "wedgora.book").c_str());
    for (const BookBlock& block : ReadBook()) {
        if (!block.first.empty()) continue;
        ASSERT_TRUE(wedgora::solver::SetUp(block.board.c_str(), false));
        static int moves[kMaxPlace];
        const int n = Moves(Position{}, moves);
        for (int k = 0; k < n; ++k) {  // every first move, not only those listed
            ASSERT_TRUE(wedgora::solver::SetUp(block.board.c_str(), false));
            char m[32], out[32];
            Name(moves[k], m, sizeof m);
            ASSERT_TRUE(BookMove(block.board.c_str(), m, out, sizeof out)) << block.board << " " << m;
            ASSERT_TRUE(wedgora::solver::SetUp(block.board.c_str(), false));
            Position pos;
            EXPECT_TRUE(ParseLine((std::string(m) + " " + out).c_str(), &pos)) << m << " " << out;
        }
        // the listed refutations as listed
        for (const std::string& line : block.lines) {
            char m[32], r[32], out[32];
            ASSERT_EQ(std::sscanf(line.c_str(), "refute %31s %31s", m, r), 2);
            ASSERT_TRUE(BookMove(block.board.c_str(), m, out, sizeof out));
            EXPECT_STREQ(out, r) << m;
        }
    }
}

TEST(WedgoraBook, UnknownPositionsAndBoardsGetNoMove) {
    BookPath((kData + "wedgora.book").c_str());
    char out[32];
    EXPECT_FALSE(BookMove("6X10", "b:1:0:0 l:1:2:3 g:2:3:8", out, sizeof out));  // deeper than the book
    EXPECT_FALSE(BookMove("6X10", "b:1:0:0 b:1:1:0", out, sizeof out));          // not a position
    EXPECT_FALSE(BookMove("7X9", "", out, sizeof out));
    // The same question has an answer in the shipped book, so a refusal here also shows that a new
    // path takes effect after earlier look-ups.
    BookPath("/nonexistent/wedgora.book");
    EXPECT_FALSE(BookMove("6X10", "", out, sizeof out));
}

}  // namespace
}  // namespace tessra::wedgora::solver
