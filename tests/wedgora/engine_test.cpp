// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against a plain exhaustive minimax on a character grid (no
// pruning, no table, its own move generation), and its board set-up.
#include "wedgora/engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/pieces.h"
#include "wedgora/game_boards.h"
#include "wedgora/plain_minimax.h"

namespace tessra::wedgora {
namespace {

// Positions reach the engine as bitboards and, through FromEngine, a character grid that Minimax
// searches by itself; both answers use the engine's value encoding, so they compare directly. In
// several tests the move the engine names is then played and the child valued again, which tests
// the move as well as the number. Board, table and searcher are shared static state: a test sets
// up its board before SearcherInit and clears the table where older entries could answer for the
// search under test. Other tests cover placement parsing, symmetry maps, the node budget and the
// value encoding.
const char* const kBoards[] = {"6X10", "5X12", "4X15", "3X20", "5X13", "8X8", "8X15"};

using namespace plain;

// The test framework builds a new fixture object for each test, so static members are what let one
// table serve the suite. Its entries therefore outlive a test unless TTClear is called.
struct EngineTest : ::testing::Test {
    static Board board;
    static TT tt;
    static Searcher searcher;
    static void SetUpTestSuite() { TTInit(tt, std::size_t{16} << 20); }
    static void TearDownTestSuite() { TTFree(tt); }
};
Board EngineTest::board;
TT EngineTest::tt;
Searcher EngineTest::searcher;

TEST_F(EngineTest, ExactValueMatchesPlainMinimaxOnEveryBoard) {
    int won = 0, lost = 0, withTable = 0;
    for (const char* name : kBoards) {
        ASSERT_TRUE(SetupCatalogueBoard(board, name)) << name;
        SearcherInit(searcher, board, &tt);
        // A fixed start for each board makes a failing sample repeatable: "6X10" begins at 7 + 4 *
        // 131 + 54 = 585.
        unsigned seed = 7u + static_cast<unsigned>(std::strlen(name)) * 131u + name[0];
        // From 7 pieces left on the table takes part.
        for (int left : {1, 2, 3, 4, 5, 6, 7, 8})
            for (int k = 0; k < (left >= 7 ? 40 : 6); ++k) {
                Position pos;
                if (!RandomPosition(board, left, &seed, &pos)) continue;
                std::uint16_t open[kMaxPlacements];
                if (left >= 7 && GenerateMoves(board, pos, open) > 32) continue;  // too big a tree
                // Without this, entries from earlier samples could supply the value and hide an
                // error in the search.
                TTClear(tt);
                Plain g = FromEngine(board, pos);
                minimaxNodes = 0;
                const int expected = Minimax(g);
                if (minimaxNodes > kMinimaxCap) continue;
                if (left >= 7) ++withTable;
                const Result r = Solve(searcher, pos, Limits{});
                ASSERT_EQ(r.value, expected) << name << " left " << left << " sample " << k;
                // This run is compared for the winner only, not the score. It starts on the table
                // the exact search has just filled, so it also tests that the two kinds of search
                // can share entries.
                const Result wl = Solve(searcher, pos, Limits{}, true);
                ASSERT_EQ(IsWin(wl.value), IsWin(expected)) << name << " left " << left;
                (IsWin(expected) ? won : lost) += 1;
                // A missing best move is accepted only when the position really has no move.
                if (r.best < 0) {
                    std::uint16_t moves[kMaxPlacements];
                    EXPECT_EQ(GenerateMoves(board, pos, moves), 0);
                    continue;
                }
                // The move it names achieves the value.
                ASSERT_TRUE(Fits(board, pos, r.best));
                Position child = pos;
                DoMove(board, child, r.best);
                Plain h = FromEngine(board, child);
                minimaxNodes = -kMinimaxCap;  // no cap: the position's own tree is smaller
                EXPECT_EQ(-Minimax(h), expected) << name << " left " << left << " sample " << k;
            }
    }
    // Samples are skipped freely above, so these floors keep the test from passing with hardly
    // anything compared.
    EXPECT_GT(withTable, 20);
    EXPECT_GT(won, 20);
    EXPECT_GT(lost, 20);
}

// A position its board's mirror maps onto itself: the root tries one move of
// each mirrored pair, but below the root every move is open again. Dropping
// the mirrored moves below the root too made this a loss; the plain search
// of the proof checker finds the win (j:1:6:6) in a few seconds.
TEST_F(EngineTest, BelowASymmetricRootEveryMoveIsOpen) {
    ASSERT_TRUE(SetupCatalogueBoard(board, "8X15"));
    TTClear(tt);
    SearcherInit(searcher, board, &tt);
    Position pos;
    char why[128];
    ASSERT_TRUE(ParsePlacements(board, "a:1:1:6 b:1:5:5 g:1:3:6", &pos, why, sizeof why)) << why;
    const Result r = Solve(searcher, pos, Limits{}, true);
    ASSERT_TRUE(IsWin(r.value));
    Position child = pos;
    DoMove(board, child, static_cast<std::uint16_t>(r.best));
    // The child has to be searched afresh rather than looked up among the root search's entries.
    // It must be lost, because there the opponent is to move.
    TTClear(tt);
    EXPECT_FALSE(IsWin(Solve(searcher, child, Limits{}, true).value));
}

// Cells taken in whole orbits of one symmetry, so that the root is its own
// image and tries one move of each mirrored pair, while the plies below
// need every move. Random cells (not pieces) keep the trees small enough
// for the minimax with several pieces in the pool.
Position SymmetricPosition(const Board& b, int sym, int freeCells, int pieces, unsigned* seed) {
    auto next = [seed](unsigned n) {
        *seed = *seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are dropped before
        // the remainder is taken.
        return (*seed >> 8) % n;
    };
    Position pos;
    // An orbit can take up to four cells at once, so the result may have up to three fewer free
    // cells than asked: with 60 cells and a target of 24, it ends with 21 to 24.
    while (b.cellCount - __builtin_popcountll(pos.occupied) > freeCells) {
        int cell = static_cast<int>(next(static_cast<unsigned>(b.cellCount)));
        // Four steps close orbits of one, two or four cells. On the shorter ones a cell is merely
        // set again, which does no harm.
        for (int k = 0; k < 4; ++k, cell = b.symCell[sym][cell]) pos.occupied |= std::uint64_t{1} << cell;
    }
    // The pool is emptied first and filled by random draws. A draw can repeat a piece, so the loop
    // counts the pool and not the draws; pieces must not exceed kPieces or it would never end.
    pos.pool = 0;
    while (PoolCount(pos) < pieces) pos.pool |= static_cast<std::uint16_t>(1u << next(kPieces));
    return pos;
}

TEST_F(EngineTest, SymmetricRootsMatchPlainMinimaxOnEveryBoard) {
    static Searcher helpers[3];
    Searcher* team[3] = {&helpers[0], &helpers[1], &helpers[2]};
    int compared = 0, won = 0;
    for (const char* name : kBoards) {
        ASSERT_TRUE(SetupCatalogueBoard(board, name)) << name;
        unsigned seed = 11u + static_cast<unsigned>(name[0]) * 7u + static_cast<unsigned>(name[2]);
        for (int sym = 1; sym < board.symmetryCount; ++sym)
            for (int k = 0; k < 6; ++k) {
                // Free cells grow from 24 to 34 while the pool cycles through 3 to 6 pieces: k = 3
                // gives 30 cells and 6 pieces, k = 5 gives 34 and 4.
                const Position pos = SymmetricPosition(board, sym, 24 + 2 * k, 3 + k % 4, &seed);
                std::uint16_t open[kMaxPlacements];
                // Very small roots say little about mirrored pairs. The skip also guarantees a
                // move, which DoMove below relies on.
                if (GenerateMoves(board, pos, open) < 4) continue;
                Plain g = FromEngine(board, pos);
                minimaxNodes = 0;
                const int expected = Minimax(g);
                if (minimaxNodes > kMinimaxCap) continue;
                TTClear(tt);
                SearcherInit(searcher, board, &tt);
                const Result r = Solve(searcher, pos, Limits{});
                ASSERT_EQ(r.value, expected) << name << " symmetry " << sym << " sample " << k;
                Position child = pos;
                DoMove(board, child, r.best);
                Plain h = FromEngine(board, child);
                // Starting at -40,000 leaves room for 80,000 nodes, while the child's tree is part
                // of one that took at most 40,000.
                minimaxNodes = -kMinimaxCap;
                EXPECT_EQ(-Minimax(h), expected) << name << " symmetry " << sym << ": the move achieves it";
                // The threads split the root's moves among them: every one
                // still searches the whole lists below it.
                TTClear(tt);
                ASSERT_EQ(SolveParallel(team, 3, board, tt, pos, Limits{}).value, expected) << name;
                ++compared;
                won += IsWin(expected);
            }
    }
    EXPECT_GT(compared, 60);
    EXPECT_GT(won, 10);
    // Together with the line above, this demands more than ten wins and more than ten losses, so a
    // search that always gives one outcome cannot pass.
    EXPECT_LT(won, compared - 10);
}

TEST_F(EngineTest, EveryMoveValueMatchesPlainMinimax) {
    ASSERT_TRUE(SetupCatalogueBoard(board, "8X8"));
    SearcherInit(searcher, board, &tt);
    unsigned seed = 99;
    for (int k = 0; k < 4; ++k) {
        Position pos;
        if (!RandomPosition(board, 5, &seed, &pos)) continue;
        std::uint16_t moves[kMaxPlacements];
        int values[kMaxPlacements];
        // The two arrays run in parallel, and every move must get its exact value, not just the
        // best one. Values are from the mover's side, hence the minus sign on the child's minimax
        // below.
        const int n = SolveMoves(searcher, pos, Limits{}, moves, values);
        for (int i = 0; i < n; ++i) {
            Position child = pos;
            DoMove(board, child, moves[i]);
            Plain g = FromEngine(board, child);
            ASSERT_EQ(values[i], -Minimax(g));
        }
    }
}

TEST_F(EngineTest, FirstMovesAndSymmetriesOfTheBoards) {
    std::uint16_t moves[kMaxPlacements];
    ASSERT_TRUE(SetupCatalogueBoard(board, "6X10"));
    EXPECT_EQ(GenerateMoves(board, Position{}, moves), 2056);
    EXPECT_EQ(board.symmetryCount, 4);
    // No holes at all: this is the full square of 64 cells, unlike the catalogue's 8X8 with 60.
    const bool none[8][20] = {};
    ASSERT_TRUE(SetupBoard(board, 8, 8, none));
    EXPECT_EQ(GenerateMoves(board, Position{}, moves), 2308);
    EXPECT_EQ(board.symmetryCount, 8);
    ASSERT_TRUE(SetupCatalogueBoard(board, "8X8"));  // the centre holes keep all eight
    EXPECT_EQ(board.symmetryCount, 8);
    EXPECT_EQ(board.cellCount, 60);
    ASSERT_TRUE(SetupCatalogueBoard(board, "8X15"));
    EXPECT_EQ(board.cellCount, 60);
    for (const char* name : kBoards) {
        ASSERT_TRUE(SetupCatalogueBoard(board, name));
        // Every symmetry maps each placement onto one of the same piece.
        for (int s = 0; s < board.symmetryCount; ++s)
            for (int i = 0; i < board.placementCount; ++i) {
                const int j = board.symPlacement[s][i];
                ASSERT_NE(j, kNoMove) << name;
                EXPECT_EQ(board.placements[j].piece, board.placements[i].piece);
            }
    }
    EXPECT_FALSE(SetupCatalogueBoard(board, "7X7"));
}

TEST_F(EngineTest, PlacementsParseAndIllegalOnesAreRefused) {
    ASSERT_TRUE(SetupCatalogueBoard(board, "6X10"));
    Position pos;
    char why[160];
    ASSERT_TRUE(ParsePlacements(board, "b:1:0:0 a:1:2:1 r:2:3:6", &pos, why, sizeof why)) << why;
    // Three of the twelve pieces are placed, leaving 9 in the pool and covering 3 * 5 = 15 cells;
    // 'r' uses up the slot of 'f'.
    EXPECT_EQ(PoolCount(pos), 9);
    EXPECT_EQ(__builtin_popcountll(pos.occupied), 15);
    // Empty text is valid, and nothing of the previous parse may remain in pos.
    ASSERT_TRUE(ParsePlacements(board, "", &pos, why, sizeof why));
    EXPECT_EQ(pos.pool, kFullPool);
    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"b:1:0:0 b:2:1:0", "twice"},
        {"f:1:2:2 r:1:4:4", "twice"},  // a piece and its mirror image are one piece
        {"b:1:0:0 d:1:0:4", "overlaps"},
        {"b:1:0:6", "leaves the board"},
        {"a:1:0:1", "leaves the board"},
        {"m:1:2:2", "no piece"},
        {"s:1:2:2", "no piece"},
        {"b:5:0:0", "no piece"},
        {"b:1:0", "malformed"},
        {"b:1:0:0x", "malformed"},
    };
    // The reason is matched as well as the refusal, so that a case cannot pass by failing for some
    // other cause.
    for (const auto& c : bad) {
        EXPECT_FALSE(ParsePlacements(board, c.text, &pos, why, sizeof why)) << c.text;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.text << ": " << why;
    }
    ASSERT_TRUE(SetupCatalogueBoard(board, "8X8"));
    EXPECT_FALSE(ParsePlacements(board, "b:2:0:3", &pos, why, sizeof why));  // over the centre holes
    EXPECT_NE(std::string(why).find("hole"), std::string::npos);
}

TEST_F(EngineTest, ThreadsSharingTheTableFindTheSameValues) {
    ASSERT_TRUE(SetupCatalogueBoard(board, "6X10"));
    static Searcher helpers[3];
    Searcher* team[3] = {&helpers[0], &helpers[1], &helpers[2]};
    unsigned seed = 5;
    int compared = 0;
    for (int k = 0; k < 12; ++k) {
        Position pos;
        std::uint16_t open[kMaxPlacements];
        // A position without moves is skipped because r.best is played below.
        if (!RandomPosition(board, 8, &seed, &pos) || GenerateMoves(board, pos, open) == 0) continue;
        TTClear(tt);
        SearcherInit(searcher, board, &tt);
        const int one = Solve(searcher, pos, Limits{}).value;
        TTClear(tt);
        const Result r = SolveParallel(team, 3, board, tt, pos, Limits{});
        // Only the values have to agree. Several moves may achieve the same value, so the team's
        // move is judged by solving its child instead of by comparing moves.
        ASSERT_EQ(r.value, one);
        Position child = pos;
        DoMove(board, child, r.best);
        TTClear(tt);
        EXPECT_EQ(-Solve(searcher, child, Limits{}).value, one) << "the move achieves the value";
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

// Deep enough that the threads split below the root (from 8 pieces in the
// pool on): four threads give the values and moves one thread gives, with
// the score and without it.
TEST_F(EngineTest, FourThreadsGiveTheValuesAndMovesOfOne) {
    struct Case {
        const char* board;
        int left;
        unsigned seed;
        bool winLossOnly;
    };
    const Case cases[] = {
        {"6X10", 9, 3, false}, {"6X10", 9, 8, true},  {"6X10", 10, 4, false}, {"5X12", 9, 6, false},
        {"8X8", 9, 2, false},  {"8X8", 10, 9, true},  {"3X20", 10, 5, false}, {"8X15", 9, 7, false},
    };
    static Searcher helpers[4];
    Searcher* team[4] = {&helpers[0], &helpers[1], &helpers[2], &helpers[3]};
    for (const Case& c : cases) {
        ASSERT_TRUE(SetupCatalogueBoard(board, c.board));
        unsigned seed = c.seed;
        Position pos;
        std::uint16_t open[kMaxPlacements];
        while (!RandomPosition(board, c.left, &seed, &pos) || GenerateMoves(board, pos, open) == 0) {
        }
        TTClear(tt);
        SearcherInit(searcher, board, &tt);
        const Result one = Solve(searcher, pos, Limits{}, c.winLossOnly);
        ASSERT_NE(one.value, kUnknown);
        TTClear(tt);
        const Result four = SolveParallel(team, 4, board, tt, pos, Limits{}, c.winLossOnly);
        if (c.winLossOnly)
            EXPECT_EQ(IsWin(four.value), IsWin(one.value)) << c.board << " seed " << c.seed;
        else
            EXPECT_EQ(four.value, one.value) << c.board << " seed " << c.seed;
        EXPECT_EQ(four.best, one.best) << c.board << " seed " << c.seed;
        EXPECT_EQ(four.bound, kUnknown);
    }
}

TEST_F(EngineTest, NodeBudgetStopsTheSearchWithoutAValue) {
    ASSERT_TRUE(SetupCatalogueBoard(board, "6X10"));
    SearcherInit(searcher, board, &tt);
    TTClear(tt);
    Limits l;
    l.nodes = 20000;
    const Result r = Solve(searcher, Position{}, l);
    // A search cut short must say so, not pass off a partial result as a value. The count may
    // overrun the budget, but has to stay under 25,000.
    EXPECT_EQ(r.value, kUnknown);
    EXPECT_LT(r.nodes, 20000 + 5000);
}

// Both outcomes with an empty pool score 0, so a bare signed score could not tell them apart. The
// last line is the identity that lets a search negate a child's value.
TEST_F(EngineTest, ValueEncodingKeepsAnEmptyPoolApart) {
    EXPECT_TRUE(IsWin(EncodeWin(0)));
    EXPECT_FALSE(IsWin(EncodeLoss(0)));
    EXPECT_EQ(ScoreOf(EncodeWin(0)), 0);
    EXPECT_EQ(ScoreOf(EncodeLoss(3)), 3);
    EXPECT_EQ(-EncodeWin(4), EncodeLoss(4));
}

}  // namespace
}  // namespace tessra::wedgora
