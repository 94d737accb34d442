// SPDX-License-Identifier: GPL-3.0-or-later
// Wedgora's engine: every placement of every piece on one board as a bit
// board of its free cells, positions, move generation, and an exact
// win/loss-with-score search with a transposition table.
//
// Values are from the view of the player to move: +k, they win and the round
// ends with k pieces in the pool; -k, they lose and the opponent scores k.
// Internally a value is kept one step away from zero (see EncodeWin/Loss),
// so that a round won with an empty pool still differs from one lost so.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tessra::wedgora {

constexpr int kPieces = 12;
constexpr int kMaxCells = 64;         // every board of the game has 60 free cells
constexpr int kMaxPlacements = 4032;  // 64 cells x 63 orientations
constexpr int kMaxSymmetries = 8;
constexpr std::uint16_t kNoMove = 0xFFF;
constexpr std::uint16_t kFullPool = (1u << kPieces) - 1;
// The most threads one search, the solver or the game puts on one table.
constexpr int kMaxThreads = 64;

// Search values: +(k+1) a win with k pieces left, -(k+1) a loss with k
// pieces left for the opponent. kUnknown: not proven (budget spent).
constexpr int kUnknown = -100;
constexpr int kValueMax = kPieces + 1;
inline int EncodeWin(int k) { return k + 1; }
inline int EncodeLoss(int k) { return -(k + 1); }
inline bool IsWin(int v) { return v > 0; }
inline int ScoreOf(int v) { return v > 0 ? v - 1 : -v - 1; }  // pieces left

struct Placement {
    std::uint64_t mask;  // bit i: free cell number i
    std::uint8_t piece;  // 0..11 for a..l
    char letter;         // as the stack writes it: a..l, flipped r t u v w x
    std::uint8_t rot;    // 1..4
    std::int8_t row, col;  // anchor
};

struct Board {
    int rows = 0, cols = 0;
    int cellCount = 0;            // free cells
    std::int8_t cellIndex[8][20];  // free cell number, -1 for a hole
    std::uint8_t cellRow[kMaxCells], cellCol[kMaxCells];
    std::uint64_t allCells = 0;
    // Sorted by piece: piece p owns [pieceFirst[p], pieceFirst[p+1]).
    int placementCount = 0;
    int pieceFirst[kPieces + 1];
    Placement placements[kMaxPlacements];
    // The board's symmetries (identity first): cell and placement maps.
    int symmetryCount = 0;
    std::uint8_t symCell[kMaxSymmetries][kMaxCells];
    std::uint16_t symPlacement[kMaxSymmetries][kMaxPlacements];
};

// rows x cols with `blocked(row, col)` for the holes (the game's boards by
// name: wedgora/game_boards.h). False when the board
// is larger than 8x20 or has more than kMaxCells free cells.
bool SetupBoard(Board& b, int rows, int cols, const bool blocked[8][20]);

struct Position {
    std::uint64_t occupied = 0;     // free cells covered by pieces
    std::uint16_t pool = kFullPool;  // bit p: piece p not yet placed
};

// Parses "letter:Rot:row:column" entries separated by spaces and places them
// in turn. Returns false with a reason when an entry is malformed, lies off
// the board or on a hole, overlaps, or repeats a piece.
bool ParsePlacements(const Board& b, const char* text, Position* pos, char* why, std::size_t whyLen);
// The placement of `letter` (flipped letters too) at Rot/anchor, or -1.
int FindPlacement(const Board& b, char letter, int rot, int row, int col);
// "letter:Rot:row:column" of placement `index`.
void FormatPlacement(const Board& b, int index, char* out, std::size_t outLen);

// Every legal move of the player to move, as placement indexes, in the
// board's order (piece by piece). Returns the count.
int GenerateMoves(const Board& b, const Position& pos, std::uint16_t* out);
inline bool Fits(const Board& b, const Position& pos, int index) {
    const Placement& p = b.placements[index];
    return (pos.pool >> p.piece & 1) && (pos.occupied & p.mask) == 0;
}
inline void DoMove(const Board& b, Position& pos, int index) {
    pos.occupied |= b.placements[index].mask;
    pos.pool &= static_cast<std::uint16_t>(~(1u << b.placements[index].piece));
}
inline void UndoMove(const Board& b, Position& pos, int index) {
    pos.occupied &= ~b.placements[index].mask;
    pos.pool |= static_cast<std::uint16_t>(1u << b.placements[index].piece);
}
inline int PoolCount(const Position& pos) { return __builtin_popcount(pos.pool); }
// A position with `left` pieces in the pool reached by random moves from the
// empty board (a plain linear congruential step on *seed); false when the
// random game ended before.
bool RandomPosition(const Board& b, int left, unsigned* seed, Position* out);
// The same game move by move: writes the moves made into `played` (at least
// kPieces slots) and returns how many; the position is left in *out.
int RandomGame(const Board& b, int left, unsigned* seed, std::uint16_t* played, Position* out);

// Transposition table: buckets of four 16-byte entries that hold the exact
// position (no false hits), written without locks so that any number of
// threads may share one table.
struct TTEntry {
    std::atomic<std::uint64_t> check;  // occupied ^ data
    std::atomic<std::uint64_t> data;
};
struct TT {
    TTEntry* entries = nullptr;
    std::uint64_t mask = 0;  // bucket count - 1
};
// Sizes the table to at most `bytes` (a power of two of buckets); the table
// owns its memory until TTFree. Allocates only here.
bool TTInit(TT& tt, std::size_t bytes);
void TTClear(TT& tt);
void TTFree(TT& tt);

// Limits of one search. A poll that returns non-zero stops the search; it is
// called every few thousand positions (the game keeps its window alive there).
struct Limits {
    std::int64_t nodes = 0;   // 0: no node limit
    double seconds = 0;       // 0: no time limit
    int (*poll)(void* arg) = nullptr;
    void* pollArg = nullptr;
    const std::atomic<bool>* stop = nullptr;  // raised by another thread
};

struct Result {
    int value = kUnknown;  // encoded (see above); kUnknown when not proven
    int best = -1;         // a placement that achieves it; -1 when no move
    // A limit struck after the outcome was proven but before the score: the
    // bound proven (a win: value >= bound, and best achieves it; a loss:
    // value <= bound, and no move is proven to hold out longer than any
    // other). kUnknown otherwise.
    int bound = kUnknown;
    std::int64_t nodes = 0;
    double seconds = 0;
};

// A node being searched: its window, its best so far, the move it tries.
struct SearchFrame {
    std::uint64_t occ, key;
    std::int64_t nodes0;
    std::uint16_t pool, move;
    int alpha, beta, alpha0, lo, hi, best, bestMove;
    int count, waiting, round, next;
    bool useTT, split;
};

// One thread's search state: per-ply move lists, counters. Large (about
// 790 KB): make it once (static or new, not on a thread's stack) and reuse
// it. Each thread searches with its own Searcher.
struct Searcher {
    const Board* board = nullptr;
    TT* tt = nullptr;
    Limits limits;
    std::int64_t nodes = 0;
    std::int64_t nextCheck = 0;
    double startSeconds = 0;
    bool aborted = false;
    // Ply d: the count[d] moves open to the player on turn, as placement,
    // its cells and its piece.
    std::uint64_t mask[kPieces + 1][kMaxPlacements];
    std::uint16_t list[kPieces + 1][kMaxPlacements];
    std::uint8_t piece[kPieces + 1][kMaxPlacements];
    int count[kPieces + 1];
    std::uint16_t order[kPieces + 1][kMaxPlacements];
    std::uint32_t sortKey[kMaxPlacements];
    std::uint16_t killer[kPieces + 1];  // per ply, the last move that cut off
    bool limitHit = false;                      // a limit of its own stopped it
    const std::atomic<bool>* halt = nullptr;    // raised by the other searchers of one Solve
    // Set for a search shared by several threads: below the root too they
    // go to different moves (the second-round moves of each ply in deferred).
    bool split = false;
    const std::atomic<bool>* settled = nullptr;  // the root move searched has its value
    std::uint16_t deferred[kPieces + 1][kMaxPlacements];
    SearchFrame frame[kPieces + 1];  // the search's own stack, a frame per ply
};

void SearcherInit(Searcher& s, const Board& b, TT* tt);

// Exact value of `pos` and a move that achieves it (the best move from a won
// position keeps the most pieces in the pool; from a lost one it leaves the
// opponent the fewest). With winLossOnly the value is only proven to be a
// win or a loss (its score is then a bound, not exact). The board's
// symmetries reduce the root's moves.
Result Solve(Searcher& s, const Position& pos, const Limits& limits, bool winLossOnly = false);

// Whether the value of `pos` reaches `goal` (encoded; 0 counts as 1, since
// no value is 0): the value returned is at least goal, with a move that
// achieves it, or below goal, and exact only as far as that.
Result SolveGoal(Searcher& s, const Position& pos, const Limits& limits, int goal);

// Value of every root move (kUnknown where the budget ran out), in the
// order of `moves`. Returns the number of moves.
int SolveMoves(Searcher& s, const Position& pos, const Limits& limits, std::uint16_t* moves,
               int* values);

// Solve on `count` threads sharing `tt`: searchers[0] runs on the calling
// thread (only it calls the poll); in every pass each thread takes the next
// root move not yet taken, and once none is left joins a root move still
// being searched; below the root a thread passes over the moves another is
// searching and comes back to them last, by when the table may hold their
// value. The value and the move are those of Solve on one thread (the move
// that proves a pass is the first in the order that does). Limits hold per
// thread. Where there are no threads (the web page) this is Solve on
// searchers[0].
Result SolveParallel(Searcher* const* searchers, int count, const Board& b, TT& tt, const Position& pos,
                     const Limits& limits, bool winLossOnly = false);

double NowSeconds();  // steady clock

}  // namespace tessra::wedgora
