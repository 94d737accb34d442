// SPDX-License-Identifier: GPL-3.0-or-later
// The review's values and verdicts: against the plain minimax where the
// positions are small, a round the top level wins from the book, and
// rounds that are no legal rounds.
#include "games/verdicts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "wedgora/book.h"
#include "wedgora/engine.h"
#include "wedgora/game_boards.h"
#include "wedgora/levels.h"
#include "wedgora/plain_minimax.h"

namespace tessra {
namespace {

using namespace wedgora;

// Shared by all the tests here: ReviewBegin loads a round into it, ReviewStep works on it until it
// returns false, and then the positions, values and verdicts are read back. Entry k of pos and
// value stands before move k + 1, and entry count is the position where the round ended. Loading
// the next round replaces what the last one left, so results must be read before the next
// ReviewWhole.
RoundReview review;

// Turns placement indices into a recorded round, with player 1 making the odd moves. With count 0,
// played is never read and may be null, and the winner, first player and points are all 0.
Round RoundOf(const Board& b, const std::uint16_t* played, int count) {
    Round r;
    r.rows = b.rows;
    r.cols = b.cols;
    // A negative cell index marks a cell that no piece can cover.
    for (int row = 0; row < b.rows; ++row)
        for (int col = 0; col < b.cols; ++col) r.blocked[row][col] = b.cellIndex[row][col] < 0;
    std::snprintf(r.name1, sizeof r.name1, "One");
    std::snprintf(r.name2, sizeof r.name2, "Two");
    for (int k = 0; k < count; ++k) {
        const Placement& p = b.placements[played[k]];
        r.letter[k] = p.letter;
        r.rot[k] = p.rot;
        r.row[k] = p.row;
        r.col[k] = p.col;
    }
    r.count = count;
    r.first = count ? 1 : 0;
    // Whoever placed last wins, and parity tells who that was: 7 moves give player 1 the round
    // with 12 - 7 = 5 points, 8 give player 2 the round with 4.
    r.winner = count ? (count % 2 ? 1 : 2) : 0;
    r.points = count ? 12 - count : 0;
    r.number = 1;
    return r;
}

void ReviewWhole(const Round& r) {
    char why[120];
    ASSERT_TRUE(ReviewBegin(review, r, why, sizeof why)) << why;
    while (ReviewStep(review)) {
    }
    ASSERT_TRUE(ReviewDone(review));
}

// What a step's verdict must be, from the exact values of the positions
// before and after it (for the player on turn in each).
Verdict Expected(int before, int afterForOpponent) {
    // The value after the move is seen from the opponent's side, so its sign is turned before the
    // two are compared. In a lost position worth v, a move that leaves the opponent -v comes back
    // as v and counts as the best hold-out.
    const int after = -afterForOpponent;
    if (IsWin(after)) return Verdict::kKeepsWin;
    if (IsWin(before)) return Verdict::kGivesWinAway;
    return after == before ? Verdict::kBestHoldOut : Verdict::kPoorerHoldOut;
}

TEST(RoundReview, AgreesWithThePlainMinimaxWherePositionsAreSmall) {
    static const char* const kBoards[] = {"6X10", "5X12", "4X15", "3X20", "5X13", "8X8", "8X15"};
    static Board b;
    int compared = 0, verdicts = 0, ends = 0;
    for (const char* name : kBoards) {
        ASSERT_TRUE(SetupCatalogueBoard(b, name));
        for (unsigned seed = 1; seed <= 4; ++seed) {
            unsigned s = seed * 7919u;
            Position pos;
            std::uint16_t played[kPieces];
            int count = RandomGame(b, 0, &s, played, &pos);
            // Every other round ends with a player who pressed N while pieces still fitted.
            if (seed % 2 == 0 && count > 3) count -= 2;
            // Taking off two moves keeps the parity and so the winner: a round of 9 cut to 7 still
            // goes to player 1, for 5 points instead of 3.
            ReviewWhole(RoundOf(b, played, count));
            // One entry more than there are moves, because the end position is valued too; 13 is
            // enough for a round of twelve pieces.
            int exact[13];
            for (int i = 0; i <= count; ++i) {
                // Stays in place when either limit below skips the position, so later checks can
                // tell that there is no exact value to compare with.
                exact[i] = kUnknown;
                if (PoolCount(review.pos[i]) > 7) continue;  // out of the plain search's reach
                plain::Plain g = plain::FromEngine(b, review.pos[i]);
                // The counter is a global that the search adds to, so it starts again for each
                // position; a count above the cap afterwards means the result is not used.
                plain::minimaxNodes = 0;
                const int v = plain::Minimax(g);
                if (plain::minimaxNodes > plain::kMinimaxCap) continue;
                exact[i] = v;
                SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed) + " position " + std::to_string(i));
                EXPECT_EQ(review.value[i].value, v);
                EXPECT_EQ(review.value[i].outcome, IsWin(v) ? 1 : -1);
                ++compared;
            }
            for (int k = 0; k < count; ++k) {
                // A move is judged from the values on both sides of it, so one unknown neighbour
                // is enough to leave it out.
                if (exact[k] == kUnknown || exact[k + 1] == kUnknown) continue;
                EXPECT_EQ(StepVerdict(review, k), Expected(exact[k], exact[k + 1]))
                    << name << " seed " << seed << " move " << k + 1;
                ++verdicts;
            }
            // Step number count is no move but the ending itself: either nothing fitted, or the
            // player on turn stopped while a win was still there, or stopped in a lost position.
            if (exact[count] != kUnknown) {
                const Verdict end = !review.endHasMoves      ? Verdict::kNothingFits
                                    : IsWin(exact[count]) ? Verdict::kGivesWinAway
                                                          : Verdict::kConcedesLost;
                EXPECT_EQ(StepVerdict(review, count), end) << name << " seed " << seed;
                ++ends;
                if (end == Verdict::kGivesWinAway) {
                    // The move shown wins.
                    const int best = MissedWin(review, count);
                    ASSERT_GE(best, 0);
                    Position after = review.pos[count];
                    DoMove(b, after, best);
                    plain::Plain g = plain::FromEngine(b, after);
                    // Starting far below zero gives this search about a hundred times the usual
                    // room before the counter reaches the cap, as the position may be larger than
                    // those compared above.
                    plain::minimaxNodes = -plain::kMinimaxCap * 100;
                    // After the shown move the opponent is on turn, so a winning move must leave a
                    // value that is no win.
                    EXPECT_FALSE(IsWin(plain::Minimax(g)));
                }
            }
        }
    }
    // Positions out of reach are skipped silently, so these floors keep the test from passing with
    // next to nothing compared. At most 28 rounds are played, 7 boards with 4 seeds.
    EXPECT_GT(compared, 60);
    EXPECT_GT(verdicts, 30);
    EXPECT_GT(ends, 10);
}

// The computer's top level as the game plays it: the book's move where the
// book has one, the level's own choice elsewhere.
int TopLevelMove(Player& p, const Board& b, const char* name, const std::uint16_t* played, int count,
                 const Position& pos) {
    // The book is asked with the whole round so far, both players' moves in order, parted by
    // single spaces.
    std::string line;
    for (int k = 0; k < count; ++k) {
        char move[24];
        FormatPlacement(b, played[k], move, sizeof move);
        line += (k ? " " : "") + std::string(move);
    }
    char out[32];
    if (wedgora::solver::BookMove(name, line.c_str(), out, sizeof out)) {
        char letter;
        int rot, row, col;
        if (std::sscanf(out, "%c:%d:%d:%d", &letter, &rot, &row, &col) == 4) {
            // The book's answer is text, so it is looked up as a placement and must still fit;
            // otherwise the choice falls through to the level itself.
            const int index = FindPlacement(b, letter, rot, row, col);
            if (index >= 0 && Fits(b, pos, index)) return index;
        }
    }
    return ChooseMove(p, pos, nullptr);
}

TEST(RoundReview, ARoundTheTopLevelWinsFromTheBookKeepsTheWinThroughout) {
    struct Case {
        const char* board;
        int topFirst;  // 1: the top level begins (a first-player board), 0: it answers
    };
    static Board b;
    static Player top, other;
    for (const Case& c : {Case{"6X10", 1}, Case{"5X12", 0}, Case{"8X8", 1}}) {
        SCOPED_TRACE(c.board);
        ASSERT_TRUE(SetupCatalogueBoard(b, c.board));
        PlayerInit(top, b, 4, 1);
        PlayerInit(other, b, 2, 1);
        PlayerSeed(top, 11);
        PlayerSeed(other, 23);
        Position pos;
        std::uint16_t played[kPieces];
        int count = 0;
        // Here turn 0 is the top level and 1 the other player, whoever began. On 5X12 it starts at
        // 1, so the top level makes moves 2, 4 and so on and is player 2 in the review.
        for (int turn = c.topFirst ? 0 : 1;; turn ^= 1) {
            const int move = turn == 0 ? TopLevelMove(top, b, c.board, played, count, pos) : ChooseMove(other, pos, nullptr);
            // A negative move means the player on turn has none left, which ends the round and
            // makes the other player the winner.
            if (move < 0) break;
            DoMove(b, pos, move);
            played[count++] = move;
        }
        PlayerFree(top);
        PlayerFree(other);
        // Player 1 begins; the top level is player 1 or 2.
        const Round r = RoundOf(b, played, count);
        ReviewWhole(r);
        const int topPlayer = c.topFirst ? 1 : 2;
        ASSERT_EQ(r.winner, topPlayer) << "the top level wins these rounds";
        for (int k = 0; k < count; ++k) {
            // The opponent's moves are passed over, since a player who is losing has no win to
            // keep.
            if (Mover(review, k) != topPlayer) continue;
            EXPECT_EQ(StepVerdict(review, k), Verdict::kKeepsWin) << "move " << k + 1;
        }
        EXPECT_TRUE(review.value[0].fromBook);
        // The starting value belongs to player 1, so it is a loss on the board where the top level
        // answers.
        EXPECT_EQ(review.value[0].outcome, c.topFirst ? 1 : -1);
        EXPECT_EQ(StepVerdict(review, count), Verdict::kNothingFits);
    }
}

TEST(RoundReview, ARoundThatIsNoLegalRoundSaysWhy) {
    static Board b;
    ASSERT_TRUE(SetupCatalogueBoard(b, "6X10"));
    const Round base = RoundOf(b, nullptr, 0);
    // Two placements of piece a apart, and one of piece b over the first.
    const int a1 = b.pieceFirst[0];
    int a2 = -1, over = -1;
    // The placements of one piece lie together, from its pieceFirst entry up to the next piece's.
    // Masks without a common bit share no cell, so the only thing wrong with playing a1 and then
    // a2 is the repeated piece.
    for (int i = b.pieceFirst[0]; i < b.pieceFirst[1] && a2 < 0; ++i)
        if ((b.placements[i].mask & b.placements[a1].mask) == 0) a2 = i;
    // A different piece that shares a cell with a1, so that overlap is the only fault in that
    // pair.
    for (int i = b.pieceFirst[1]; i < b.pieceFirst[2] && over < 0; ++i)
        if (b.placements[i].mask & b.placements[a1].mask) over = i;
    ASSERT_GE(a2, 0);
    ASSERT_GE(over, 0);
    char t1[24], t2[24], t3[24];
    FormatPlacement(b, a1, t1, sizeof t1);
    FormatPlacement(b, a2, t2, sizeof t2);
    FormatPlacement(b, over, t3, sizeof t3);
    struct Case {
        std::string moves[2];
        std::string why;
    };
    const Case cases[] = {
        {{t1, t2}, "move 2 (" + std::string(t2) + ") places a piece twice"},
        {{t1, t3}, "move 2 (" + std::string(t3) + ") overlaps a piece"},
        {{"a:1:5:9", ""}, "move 1 (a:1:5:9) is off the board or on a hole"},
        {{"a:7:0:0", ""}, "move 1 (a:7:0:0) is off the board or on a hole"},
    };
    for (const Case& c : cases) {
        Round r = base;
        // An empty second string marks a case of one move, and count ends as the number of moves
        // read.
        for (int k = 0; k < 2 && !c.moves[k].empty(); ++k) {
            // The fields are read straight from the text instead of through RoundOf, which can
            // only express placements that exist on the board.
            ASSERT_EQ(std::sscanf(c.moves[k].c_str(), "%c:%d:%d:%d", &r.letter[k], &r.rot[k], &r.row[k], &r.col[k]), 4);
            r.count = k + 1;
        }
        char why[120] = "";
        EXPECT_FALSE(ReviewBegin(review, r, why, sizeof why));
        EXPECT_EQ(why, c.why);
    }
    // This round has no moves, so the refusal can only come from the board, which is named as rows
    // by columns.
    Round odd = base;
    odd.rows = 7;
    odd.cols = 9;
    char why[120] = "";
    EXPECT_FALSE(ReviewBegin(review, odd, why, sizeof why));
    EXPECT_STREQ(why, "not a board of the game: 7X9");
}

}  // namespace
}  // namespace tessra
