// SPDX-License-Identifier: GPL-3.0-or-later
// The levels: every move legal on every board, and level 4 exact: from a won
// position it keeps the win against every reply, with the best score.
#include "wedgora/levels.h"

#include <gtest/gtest.h>

#include <string>

#include "wedgora/engine.h"
#include "wedgora/game_boards.h"

namespace tessra::wedgora {
namespace {

// Levels 1 to 3 play whole rounds against themselves, and each move is checked for legality. Level
// 4 is held to the exact value: Exact solves a position before and after its move, and the two
// must be negatives of each other. Board and player are shared static state, so a test sets up the
// board first and then calls PlayerInit for it.
const char* const kBoards[] = {"6X10", "5X12", "4X15", "3X20", "5X13", "8X8", "8X15"};

struct LevelsTest : ::testing::Test {
    static Board board;
    static Player player;
    static TT tt;
    static Searcher searcher;
    static void SetUpTestSuite() { TTInit(tt, std::size_t{16} << 20); }
    static void TearDownTestSuite() {
        PlayerFree(player);
        TTFree(tt);
    }
    // The exact value, on a table of its own (not the player's).
    static int Exact(const Position& pos) {
        SearcherInit(searcher, board, &tt);
        return Solve(searcher, pos, Limits{}).value;
    }
};
Board LevelsTest::board;
Player LevelsTest::player;
TT LevelsTest::tt;
Searcher LevelsTest::searcher;

TEST_F(LevelsTest, EveryLevelPlaysOnlyLegalMovesUntilTheRoundEnds) {
    for (const char* name : kBoards) {
        ASSERT_TRUE(SetupCatalogueBoard(board, name));
        for (int level = 1; level <= 3; ++level) {
            PlayerInit(player, board, level, 1);
            // Fixed seeds of 17, 34 and 51 for the three levels, set anew for each board.
            PlayerSeed(player, 17u * static_cast<unsigned>(level));
            Position pos;
            int placed = 0;
            for (;;) {
                const int move = ChooseMove(player, pos, nullptr);
                std::uint16_t moves[kMaxPlacements];
                // A negative move ends the round, but only if no legal move is left; a level that
                // gives up early fails here.
                if (move < 0) {
                    EXPECT_EQ(GenerateMoves(board, pos, moves), 0) << name << " level " << level;
                    break;
                }
                ASSERT_TRUE(Fits(board, pos, move)) << name << " level " << level;
                DoMove(board, pos, move);
                ++placed;
            }
            EXPECT_GE(placed, 2) << name;
        }
    }
}

// Level 4 to move from a won position, then every reply, then level 4 again:
// each of its moves keeps the exact value.
void CheckKeepsWin(const Board& b, Player& p, const Position& pos, int value, int depth, int* checked) {
    // The caller must pass a position that has a move, with value as its exact value. The function
    // returns void because the fatal assertions require it, so the count goes back through
    // checked.
    const int move = ChooseMove(p, pos, nullptr);
    ASSERT_GE(move, 0);
    ASSERT_TRUE(Fits(b, pos, move));
    Position child = pos;
    DoMove(b, child, move);
    const int after = LevelsTest::Exact(child);
    // Equality asks for more than a win: a move that still wins but with a lower score fails too.
    ASSERT_EQ(-after, value) << "level 4 gave away value";
    ++*checked;
    // Depth counts the further rounds of reply and answer: 0 checks a single move, 2 checks up to
    // three of level 4's moves along each line.
    if (depth == 0) return;
    std::uint16_t replies[kMaxPlacements];
    const int n = GenerateMoves(b, child, replies);
    for (int i = 0; i < n; ++i) {
        Position next = child;
        DoMove(b, next, replies[i]);
        // A weak reply can raise what level 4 may win, so the recursion continues with the value
        // of the new position and not the old one.
        const int v = LevelsTest::Exact(next);
        ASSERT_TRUE(IsWin(v));  // every reply leaves level 4 winning
        std::uint16_t any[kMaxPlacements];
        if (GenerateMoves(b, next, any) == 0) continue;
        CheckKeepsWin(b, p, next, v, depth - 1, checked);
    }
}

TEST_F(LevelsTest, LevelFourNeverLosesAWonPositionAgainstAnyReply) {
    int checked = 0, positions = 0;
    for (const char* name : {"6X10", "8X8", "5X13"}) {
        ASSERT_TRUE(SetupCatalogueBoard(board, name));
        PlayerInit(player, board, 4, 1);
        unsigned seed = 4242u + static_cast<unsigned>(name[0]);
        for (int left : {6, 7, 8, 9}) {
            // The limit of 40 positions is shared by the three boards and all pool sizes, while
            // each size draws at most 12 samples.
            for (int k = 0; k < 12 && positions < 40; ++k) {
                Position pos;
                if (!RandomPosition(board, left, &seed, &pos)) continue;
                std::uint16_t any[kMaxPlacements];
                if (GenerateMoves(board, pos, any) == 0) continue;
                const int v = Exact(pos);
                if (!IsWin(v)) continue;
                ++positions;
                // Every reply is followed, so the tree multiplies with each round; with 8 or 9
                // pieces left only one further round is checked.
                CheckKeepsWin(board, player, pos, v, left <= 7 ? 2 : 1, &checked);
            }
        }
    }
    EXPECT_GE(positions, 15);
    EXPECT_GE(checked, 100);
}

TEST_F(LevelsTest, LevelFourFromALostPositionLeavesTheFewestPoints) {
    ASSERT_TRUE(SetupCatalogueBoard(board, "6X10"));
    PlayerInit(player, board, 4, 1);
    unsigned seed = 77;
    int lost = 0;
    // Stops at 8 lost positions or after 40 draws, whichever comes first; the check at the end
    // wants at least 3.
    for (int k = 0; k < 40 && lost < 8; ++k) {
        Position pos;
        if (!RandomPosition(board, 7, &seed, &pos)) continue;
        std::uint16_t any[kMaxPlacements];
        if (GenerateMoves(board, pos, any) == 0) continue;
        const int v = Exact(pos);
        if (IsWin(v)) continue;
        ++lost;
        const int move = ChooseMove(player, pos, nullptr);
        Position child = pos;
        DoMove(board, child, move);
        // Any move from a lost position still loses, so the outcome alone would prove nothing.
        // Comparing the full value shows that the move concedes no more than it has to.
        EXPECT_EQ(-Exact(child), v);
    }
    EXPECT_GE(lost, 3);
}

// Positions from which level 4's budget proves the win but not its score
// (random games to 11 pieces left): it must play the winning move it found,
// not fall back on its guess.
struct ProvenWin {
    const char* board;
    const char* placements;
};
constexpr ProvenWin kProvenWins[] = {
    {"8X15", "t:1:6:10"},  {"8X15", "f:2:4:11"}, {"8X15", "j:1:5:5"},
    {"4X15", "e:4:3:6"},   {"4X15", "l:1:2:1"},  {"5X13", "v:1:1:7"},
};

TEST_F(LevelsTest, LevelFourPlaysTheWinItProvedWhenTheScoreRunsOutOfBudget) {
    int outcomeOnly = 0;
    for (const ProvenWin& c : kProvenWins) {
        SCOPED_TRACE(std::string(c.board) + " " + c.placements);
        ASSERT_TRUE(SetupCatalogueBoard(board, c.board));
        Position pos;
        char why[160];
        ASSERT_TRUE(ParsePlacements(board, c.placements, &pos, why, sizeof why)) << why;
        PlayerInit(player, board, 4, 1);
        player.timeGuard = false;  // the budget alone decides, however busy the machine
        // The hint's answer is level 4's move (the next test holds them equal).
        const Advice a = BestAdvice(player, pos, nullptr);
        ASSERT_NE(a.value, kUnknown);
        EXPECT_TRUE(IsWin(a.value));
        outcomeOnly += !a.exact;
        const int move = a.move;
        ASSERT_GE(move, 0);
        ASSERT_TRUE(Fits(board, pos, move));
        Position child = pos;
        DoMove(board, child, move);
        SearcherInit(searcher, board, &tt);
        TTClear(tt);
        const Result after = Solve(searcher, child, Limits{}, true);
        EXPECT_FALSE(IsWin(after.value)) << "level 4 gave the win away";
    }
    // The table is of positions whose score the budget does not reach; a
    // search that settles them all wants new ones.
    EXPECT_GE(outcomeOnly, 3);
    player.timeGuard = true;
}

TEST_F(LevelsTest, TheHintSaysWonWithTheMoveLevelFourPlaysAndItIsTheSameOnAnyThreads) {
    ASSERT_TRUE(SetupCatalogueBoard(board, "8X15"));
    Position pos;
    char why[160];
    ASSERT_TRUE(ParsePlacements(board, "t:1:6:10", &pos, why, sizeof why)) << why;
    PlayerInit(player, board, 4, 1);
    player.timeGuard = false;
    const Advice a = BestAdvice(player, pos, nullptr);
    EXPECT_TRUE(IsWin(a.value));
    EXPECT_FALSE(a.exact);
    EXPECT_EQ(a.move, FindPlacement(board, 'l', 2, 4, 5));
    // More threads ready, and the table full of the last search: the same.
    PlayerInit(player, board, 4, 3);
    EXPECT_EQ(ChooseMove(player, pos, nullptr), a.move);
    player.timeGuard = true;
}

// A lost position whose loss the budget proves and whose score it does not:
// level 4 has no move proven to hold out longer than another, plays level
// 3's, and the hint says lost but not how much. Such positions are rare
// under level 4's own budget, so the budget is cut to fall between the two
// proofs.
TEST_F(LevelsTest, ALossProvenWithoutItsScoreIsToldAsLostAndPlayedByTheHeuristic) {
    ASSERT_TRUE(SetupCatalogueBoard(board, "6X10"));
    unsigned seed = 9;
    int found = 0;
    for (int k = 0; k < 200 && found < 3; ++k) {
        Position pos;
        if (!RandomPosition(board, 9, &seed, &pos)) continue;
        std::uint16_t any[kMaxPlacements];
        if (GenerateMoves(board, pos, any) == 0) continue;
        SearcherInit(searcher, board, &tt);
        TTClear(tt);
        const Result outcome = Solve(searcher, pos, Limits{}, true);
        if (IsWin(outcome.value)) continue;
        TTClear(tt);
        const Result exact = Solve(searcher, pos, Limits{});
        // The score's passes must need a few thousand positions more than
        // the limit's checks are apart.
        const std::int64_t budget = outcome.nodes + 3 * 4096;
        if (exact.nodes <= budget + 4096) continue;
        ++found;
        PlayerInit(player, board, 4, 1);
        player.timeGuard = false;
        player.budget = budget;
        const Result r = LevelSearch(player, pos, kLevel4Nodes, kLevel4Seconds, nullptr);
        EXPECT_EQ(r.value, kUnknown);
        ASSERT_NE(r.bound, kUnknown);
        EXPECT_FALSE(IsWin(r.bound));
        EXPECT_GE(r.bound, exact.value);  // a bound the exact value keeps
        // The guess breaks ties at random: the same seed for each.
        PlayerSeed(player, 5);
        const Advice a = BestAdvice(player, pos, nullptr);
        EXPECT_EQ(a.value, r.bound);
        EXPECT_FALSE(a.exact);
        ASSERT_GE(a.move, 0);
        EXPECT_TRUE(Fits(board, pos, a.move));
        PlayerSeed(player, 5);
        EXPECT_EQ(ChooseMove(player, pos, nullptr), a.move);
        // Level 3's guess, with 9 pieces left, is the same move.
        player.level = 3;
        PlayerSeed(player, 5);
        EXPECT_EQ(ChooseMove(player, pos, nullptr), a.move);
        player.budget = 0;
        player.timeGuard = true;
    }
    EXPECT_GE(found, 1);
}

}  // namespace
}  // namespace tessra::wedgora
