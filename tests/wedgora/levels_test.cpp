// The levels: every move legal on every board, and level 4 exact: from a won
// position it keeps the win against every reply, with the best score.
#include <gtest/gtest.h>

#include <string>

#include "wedgora/engine.h"
#include "wedgora/levels.h"

namespace tessra::wedgora {
namespace {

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
            PlayerSeed(player, 17u * static_cast<unsigned>(level));
            Position pos;
            int placed = 0;
            for (;;) {
                const int move = ChooseMove(player, pos, nullptr);
                std::uint16_t moves[kMaxPlacements];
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
    const int move = ChooseMove(p, pos, nullptr);
    ASSERT_GE(move, 0);
    ASSERT_TRUE(Fits(b, pos, move));
    Position child = pos;
    DoMove(b, child, move);
    const int after = LevelsTest::Exact(child);
    ASSERT_EQ(-after, value) << "level 4 gave away value";
    ++*checked;
    if (depth == 0) return;
    std::uint16_t replies[kMaxPlacements];
    const int n = GenerateMoves(b, child, replies);
    for (int i = 0; i < n; ++i) {
        Position next = child;
        DoMove(b, next, replies[i]);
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
            for (int k = 0; k < 12 && positions < 40; ++k) {
                Position pos;
                if (!RandomPosition(board, left, &seed, &pos)) continue;
                std::uint16_t any[kMaxPlacements];
                if (GenerateMoves(board, pos, any) == 0) continue;
                const int v = Exact(pos);
                if (!IsWin(v)) continue;
                ++positions;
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

}  // namespace
}  // namespace tessra::wedgora
