// SPDX-License-Identifier: GPL-3.0-or-later
// tessra-bench's Wedgora side:
//   --wedgora-value BOARD 'PLACEMENTS' [--level N]   value and best move of a position
//   --wedgora-speed [BOARD] [--threads N] [--samples N] [--min-left N] [--max-left N]
//                   [--win-loss] [--limit SECONDS]  positions/s, time to prove 8..12 left
//   --wedgora-match BOARD A B ROUNDS                  level A against level B
//   --wedgora-plain BOARD [--left N] [--samples N] [--symmetric]
//                   the engine's win/loss against the checker's plain search
//   --wedgora-nodes [--games]                         the engine's pinned trees
//   --wedgora-guard BOARD|all [--left A..B] [--samples N] [--seconds S] [--check] [--list]
//                   level 4's search on random positions: how often its
//                   wall-clock guard strikes before its position budget
#include "wedgora_bench.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "wedgora/engine.h"
#include "wedgora/game_boards.h"
#include "wedgora/levels.h"
#include "wedgora/proof.h"
#include "wedgora/solve.h"

namespace {

using namespace tessra::wedgora;

// Prints an exact value as a sign and a score, such as +3 or -2. Unknown is tested first because
// it has no winner or score to print.
void PrintValue(int v) {
    if (v == kUnknown)
        std::printf("value unknown\n");
    else
        std::printf("value %c%d\n", IsWin(v) ? '+' : '-', ScoreOf(v));
}

// Has two ways to answer. With --level, a player of that level picks a move and the function
// returns early; without it, the engine solves the position itself and reports value, best move,
// positions and time.
int Value(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tessra-bench --wedgora-value BOARD 'PLACEMENTS' [--level N]\n");
        return 2;
    }
    // Zero means that no level was asked for. Levels given by the user are held to 1 to 4, so zero
    // cannot come from the command line.
    int level = 0;
    bool winLoss = false;
    for (int k = 4; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--win-loss")) {
            winLoss = true;
        } else if (!std::strcmp(argv[k], "--level") && k + 1 < argc) {
            level = std::atoi(argv[++k]);
            if (level < 1 || level > 4) {
                std::fprintf(stderr, "level must be 1 to 4\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[k]);
            return 2;
        }
    }
    static Board board;
    if (!SetupCatalogueBoard(board, argv[2])) {
        std::fprintf(stderr, "no board named %s (3X20 4X15 5X12 6X10 5X13 8X8 8X15)\n", argv[2]);
        return 2;
    }
    Position pos;
    char why[160];
    // The position is built from text by the parser, which gives the reason in why when it
    // refuses.
    if (!ParsePlacements(board, argv[3], &pos, why, sizeof why)) {
        std::fprintf(stderr, "illegal position: %s\n", why);
        return 2;
    }
    char text[32];
    if (level > 0) {
        static Player player;
        PlayerInit(player, board, level, 1);
        // Level 4's move is its hint's: one search gives both.
        const Advice a = level == 4 ? BestAdvice(player, pos, nullptr) : Advice{};
        // For level 4 the move is taken from the advice already computed; the other levels leave
        // the advice at its default and search here.
        const int move = level == 4 ? a.move : ChooseMove(player, pos, nullptr);
        if (move < 0) {
            std::printf("move none\n");
        } else {
            FormatPlacement(board, move, text, sizeof text);
            std::printf("move %s\n", text);
        }
        // The side that wins and the exact score are separate results: the hint can say "won"
        // while the score is still "unproven".
        if (level == 4)
            std::printf("hint %s, score %s\n", a.value == kUnknown ? "unknown" : IsWin(a.value) ? "won" : "lost",
                        a.exact ? "exact" : "unproven");
        return 0;
    }
    static TT tt;
    TTInit(tt, std::size_t{64} << 20);
    static Searcher s;
    SearcherInit(s, board, &tt);
    const Result r = Solve(s, pos, Limits{}, winLoss);
    // A win/loss search settles only who wins, so its score is not printed. An unknown result goes
    // to PrintValue in both modes.
    if (winLoss && r.value != kUnknown)
        std::printf("value %s\n", IsWin(r.value) ? "won" : "lost");
    else
        PrintValue(r.value);
    if (r.best >= 0) {
        FormatPlacement(board, r.best, text, sizeof text);
        std::printf("best %s\n", text);
    } else {
        std::printf("best none\n");
    }
    std::printf("positions %lld\nseconds %.3f\n", static_cast<long long>(r.nodes), r.seconds);
    return 0;
}

// For each board and each number of pieces left, solves a set of random positions and prints the
// median, the slowest time and the rate. The positions depend on the board and the number left,
// not on the thread count, so runs with different --threads can be compared.
int Speed(int argc, char** argv) {
    const char* only = nullptr;
    int threads = 1, samples = 9, minLeft = 8, maxLeft = 12;
    bool winLoss = false;
    double limit = 0;
    for (int k = 2; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--threads") && k + 1 < argc) threads = std::max(1, std::atoi(argv[++k]));
        else if (!std::strcmp(argv[k], "--samples") && k + 1 < argc) samples = std::max(1, std::atoi(argv[++k]));
        else if (!std::strcmp(argv[k], "--max-left") && k + 1 < argc) maxLeft = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--min-left") && k + 1 < argc) minLeft = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--win-loss")) winLoss = true;
        else if (!std::strcmp(argv[k], "--limit") && k + 1 < argc) limit = std::atof(argv[++k]);
        else only = argv[k];
    }
    const char* names[] = {"6X10", "5X12", "4X15", "3X20", "5X13", "8X8", "8X15"};
    static Board board;
    static TT tt;
    TTInit(tt, std::size_t{512} << 20);
    std::vector<Searcher*> searchers;
    // One searcher per thread, allocated once and used again for all boards and samples.
    for (int t = 0; t < threads; ++t) searchers.push_back(new Searcher);
    for (const char* name : names) {
        if (only && std::strcmp(only, name)) continue;
        SetupCatalogueBoard(board, name);
        for (int left = minLeft; left <= maxLeft; ++left) {
            // Seeding anew for each number left makes its positions independent of the range:
            // --min-left 10 measures the same positions at 10 as the default range 8 to 12 does.
            unsigned seed = 12345u + static_cast<unsigned>(left);
            std::vector<double> times;
            long long nodes = 0;
            int unproven = 0;
            Limits lim;
            lim.seconds = limit;
            double total = 0;
            for (int k = 0; k < samples; ++k) {
                Position pos;
                std::uint16_t open[kMaxPlacements];
                // Draws again until a position with the wanted number left exists and the side to
                // move has at least one move; a position without moves would be decided at once
                // and pull the times down. The move list is looked at only when the draw
                // succeeded.
                while (!RandomPosition(board, left, &seed, &pos) || GenerateMoves(board, pos, open) == 0) {
                }
                // Without this, a sample could find results stored by an earlier one and look
                // faster than it is. Clearing comes before the clock starts, so its cost is not
                // counted.
                TTClear(tt);
                const double t0 = NowSeconds();
                Result r;
                // One thread goes through the plain Solve, so its figures carry no cost of
                // starting or joining threads. SolveParallel is handed the board and the table
                // directly, and so needs no SearcherInit here.
                if (threads == 1) {
                    SearcherInit(*searchers[0], board, &tt);
                    r = Solve(*searchers[0], pos, lim, winLoss);
                } else {
                    r = SolveParallel(searchers.data(), threads, board, tt, pos, lim, winLoss);
                }
                const double dt = NowSeconds() - t0;
                times.push_back(dt);
                // The comparison adds 0 or 1. Unproven samples keep their time in the median and
                // maximum, so with a limit set the times must be read together with this count.
                unproven += r.value == kUnknown;
                nodes += r.nodes;
                total += dt;
            }
            std::sort(times.begin(), times.end());
            std::printf("%s left %d %s threads %d median_s %.3f max_s %.3f positions_per_s %.0f unproven %d\n",
                        name, left, winLoss ? "win-loss" : "exact", threads, times[times.size() / 2], times.back(),
                        nodes / total, unproven);
            std::fflush(stdout);
        }
    }
    return 0;
}

// Plays the rounds between two players that are set up once and seeded anew for each round, so
// that a given round does not depend on how many were asked for. Reports A's wins and the slowest
// single move of either side.
int Match(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: tessra-bench --wedgora-match BOARD LEVEL_A LEVEL_B ROUNDS\n");
        return 2;
    }
    static Board board;
    if (!SetupCatalogueBoard(board, argv[2])) {
        std::fprintf(stderr, "no board named %s\n", argv[2]);
        return 2;
    }
    const int la = std::atoi(argv[3]), lb = std::atoi(argv[4]), rounds = std::atoi(argv[5]);
    static Player a, b;
    PlayerInit(a, board, la, 1);
    PlayerInit(b, board, lb, 1);
    int winsA = 0;
    double slowest = 0;
    for (int round = 0; round < rounds; ++round) {
        PlayerSeed(a, 1000u + static_cast<unsigned>(round));
        PlayerSeed(b, 5000u + static_cast<unsigned>(round));
        Position pos;
        // Turn 0 is A and 1 is B. Of 5 rounds A begins rounds 0, 2 and 4.
        int turn = round % 2;  // A begins every other round
        // Remembers who moved last, which decides the round: the loop ends when the side to move
        // has no move, and that side has lost. It stays -1 if not a single move was made.
        int last = -1;
        for (;;) {
            Player& p = turn == 0 ? a : b;
            const double t0 = NowSeconds();
            const int move = ChooseMove(p, pos, nullptr);
            slowest = std::max(slowest, NowSeconds() - t0);
            if (move < 0) break;
            // The move is checked before it is played, so an illegal one ends the whole match with
            // status 1 and does not spoil the position.
            if (!Fits(board, pos, move)) {
                std::printf("illegal move by level %d\n", turn == 0 ? la : lb);
                return 1;
            }
            DoMove(board, pos, move);
            last = turn;
            turn ^= 1;
        }
        if (last == 0) ++winsA;
    }
    std::printf("%s level %d beat level %d in %d of %d rounds; slowest move %.3f s\n", argv[2], la, lb, winsA,
                rounds, slowest);
    return 0;
}

// A random game of pieces that one symmetry of the board maps onto
// themselves, so that the position stays its own image; false when the
// board has too few such placements for `left`.
bool SymmetricGame(const Board& b, int sym, int left, unsigned* seed, Position* out) {
    for (int game = 0; game < 200; ++game) {
        Position pos;
        // A game can reach a point where nothing suitable fits any more. The limit on tries ends
        // it, and a new game starts from the empty board.
        for (int tries = 0; PoolCount(pos) > left && tries < 20000; ++tries) {
            *seed = *seed * 1103515245u + 12345u;
            const int i = static_cast<int>((*seed >> 8) % static_cast<unsigned>(b.placementCount));
            if (b.symPlacement[sym][i] == i && Fits(b, pos, i)) DoMove(b, pos, i);
        }
        *out = pos;
        if (PoolCount(pos) == left) return true;
    }
    return false;
}

// Solves the same positions twice, with the engine and with the plain search, and compares only
// who wins. It also checks that the engine's search allocates nothing. The exit status is 1 if
// either check fails, so a script can rely on it.
int AgainstPlain(int argc, char** argv) {
    // SetUp runs inside the condition and prepares the checker's own board, which the engine then
    // uses too, so that placement numbers mean the same to both.
    if (argc < 3 || !tessra::wedgora::solver::SetUp(argv[2], false)) {
        std::fprintf(stderr, "usage: tessra-bench --wedgora-plain BOARD [--left N] [--samples N] [--symmetric]\n");
        return 2;
    }
    int left = 9, samples = 10;
    bool symmetric = false;
    for (int k = 3; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--left") && k + 1 < argc) left = std::clamp(std::atoi(argv[++k]), 1, 11);
        else if (!std::strcmp(argv[k], "--samples") && k + 1 < argc) samples = std::max(1, std::atoi(argv[++k]));
        else if (!std::strcmp(argv[k], "--symmetric")) symmetric = true;
    }
    const Board& board = tessra::wedgora::solver::board;
    static TT tt;
    static Searcher searcher;
    TTInit(tt, std::size_t{64} << 20);
    SearcherInit(searcher, board, &tt);
    tessra::wedgora::solver::PlainTableSize(26);
    unsigned seed = 4321u + static_cast<unsigned>(left);
    int compared = 0, wins = 0, wrong = 0;
    long long allocations = 0;  // by the engine's searches: there must be none
    double engineSeconds = 0, plainSeconds = 0;
    for (int k = 0; k < samples; ++k) {
        Position pos;
        // Zero stands for "no symmetry found"; the candidates start at 1.
        int sym = 0;
        for (int t = 0; symmetric && !sym && t + 1 < board.symmetryCount; ++t) {
            // Starts each sample at another symmetry and goes round the rest if that one fails.
            // With a symmetryCount of 4, sample 0 tries 1, 2, 3 and sample 1 tries 2, 3, 1. A
            // count of 1 never enters the loop, so the modulo is never by zero.
            const int candidate = 1 + (k + t) % (board.symmetryCount - 1);
            if (SymmetricGame(board, candidate, left, &seed, &pos)) sym = candidate;
        }
        // A sample without a position is left out, not replaced, so the printed number compared
        // can be lower than --samples.
        if (symmetric && !sym) continue;
        if (!symmetric && !RandomPosition(board, left, &seed, &pos)) continue;
        TTClear(tt);
        // Switching the count on also resets it to zero, hence the sum kept here. The window holds
        // the engine's search alone: the plain search, the table and the printing may allocate
        // freely.
        CountAllocations(true);
        const Result r = Solve(searcher, pos, Limits{}, true);
        CountAllocations(false);
        allocations += Allocations();
        std::uint64_t nodes = 0;
        const double t0 = NowSeconds();
        const bool plain = tessra::wedgora::solver::PlainWin(pos, &nodes);
        plainSeconds += NowSeconds() - t0;
        engineSeconds += r.seconds;
        ++compared;
        wins += plain;
        if (IsWin(r.value) != plain) {
            ++wrong;
            // Prints the raw position, its occupied cells and remaining pool, so that a
            // disagreement can be set up again.
            std::printf("disagree: symmetry %d occupied %016llx pool %03x engine %s plain %s\n", sym,
                        static_cast<unsigned long long>(pos.occupied), pos.pool, IsWin(r.value) ? "win" : "loss",
                        plain ? "win" : "loss");
        }
    }
    std::printf("%s left %d %s: %d compared, %d won, %d disagree; engine %.2f s, plain %.2f s\n", argv[2], left,
                symmetric ? "symmetric" : "random", compared, wins, wrong, engineSeconds, plainSeconds);
    std::printf("allocations %lld\n", allocations);
    TTFree(tt);
    return wrong || allocations ? 1 : 0;
}

// The engine's trees, pinned as the puzzle search's counts are: positions
// searched, value and move of fixed positions, one thread, a fresh table
// of a fixed size. A change that keeps the values but moves a count has
// changed the tree (its ordering, its cut-offs, its table), and must mean it.
struct Pinned {
    const char* board;  // "8X8-full": the 8X8 without holes
    const char* placed;
    bool winLoss;
    long long positions;
    const char* value;  // "+k"/"-k", or "won"/"lost" with winLoss
    const char* best;
};
// Each row of the included file initialises one Pinned, so its columns must keep the order of the
// fields above. Nodes prints its results in the same form.
const Pinned kPinned[] = {
#include "wedgora_pinned.inc"
};

// Adds one name to those of the catalogue. The array is all false, which marks no cell as a hole.
bool SetUpPinned(Board& board, const char* name) {
    if (std::strcmp(name, "8X8-full") != 0) return SetupCatalogueBoard(board, name);
    const bool open[8][20] = {};
    return SetupBoard(board, 8, 8, open);
}

// Solves each pinned position and compares positions searched, value and best move with the stored
// ones; with --games it prints new random games instead. The exit status is 1 if anything moved.
int Nodes(int argc, char** argv) {
    static Board board;
    static TT tt;
    static Searcher s;
    // The table size is part of what is pinned: a different size keeps and replaces other entries,
    // and so can change the number of positions searched.
    TTInit(tt, std::size_t{16} << 20);
    if (argc > 2 && !std::strcmp(argv[2], "--games")) {
        // fresh games to pin: 9 and 10 pieces left on every board
        const char* names[] = {"6X10", "5X12", "4X15", "3X20", "5X13", "8X8", "8X15", "8X8-full"};
        for (const char* name : names) {
            SetUpPinned(board, name);
            for (int left = 9; left <= 10; ++left) {
                unsigned seed = 2027u + static_cast<unsigned>(left);
                std::uint16_t played[kPieces];
                Position pos;
                int n = RandomGame(board, left, &seed, played, &pos);
                std::printf("%s ", name);
                for (int k = 0; k < n; ++k) {
                    char text[32];
                    FormatPlacement(board, played[k], text, sizeof text);
                    std::printf("%s%s", k ? " " : "", text);
                }
                std::printf("\n");
            }
        }
        return 0;
    }
    int wrong = 0;
    long long all = 0;
    for (const Pinned& p : kPinned) {
        Position pos;
        char why[160], value[16], best[32] = "none";
        if (!SetUpPinned(board, p.board) || !ParsePlacements(board, p.placed, &pos, why, sizeof why)) {
            std::printf("%s %s: cannot set up\n", p.board, p.placed);
            // A row that cannot be set up counts as moved, so a bad entry cannot pass unnoticed.
            ++wrong;
            continue;
        }
        // Entries left by the row before would cut this search short, and the count would then
        // depend on the order of the rows.
        TTClear(tt);
        SearcherInit(s, board, &tt);
        const Result r = Solve(s, pos, Limits{}, p.winLoss);
        if (p.winLoss) std::snprintf(value, sizeof value, "%s", IsWin(r.value) ? "won" : "lost");
        else std::snprintf(value, sizeof value, "%c%d", IsWin(r.value) ? '+' : '-', ScoreOf(r.value));
        if (r.best >= 0) FormatPlacement(board, r.best, best, sizeof best);
        // All three must agree. The same value and move with another count still means that the
        // tree has changed.
        const bool same = r.nodes == p.positions && !std::strcmp(value, p.value) && !std::strcmp(best, p.best);
        wrong += !same;
        all += r.nodes;
        // After the first word the line is a table row with the new figures, ready to replace the
        // old one when a change is meant.
        std::printf("%s {\"%s\", \"%s\", %s, %lld, \"%s\", \"%s\"},  %.3f s\n", same ? "same   " : "MOVED  ", p.board,
                    p.placed, p.winLoss ? "true" : "false", static_cast<long long>(r.nodes), value, best, r.seconds);
    }
    std::printf("pinned %d, moved %d, positions %lld\n", int(sizeof kPinned / sizeof kPinned[0]), wrong, all);
    TTFree(tt);
    return wrong ? 1 : 0;
}

// "letter:Rot:row:column ..." of the first `count` moves.
void FormatGame(const Board& b, const std::uint16_t* played, int count, char* out, std::size_t outLen) {
    std::size_t used = 0;
    out[0] = 0;
    // An entry is at most 15 characters plus a space, so 16 and the closing zero must still fit.
    // The loop stops while there is room, so snprintf never cuts an entry and its return value is
    // exactly what was added to used. A count of 0 gives an empty string.
    for (int k = 0; k < count && used + 16 < outLen; ++k) {
        char entry[16];
        FormatPlacement(b, played[k], entry, sizeof entry);
        used += static_cast<std::size_t>(std::snprintf(out + used, outLen - used, "%s%s", k ? " " : "", entry));
    }
}

// Runs level 4's search on random positions and sorts the outcomes: exact (the score is proven),
// won or lost (only the winner is known) and unproven (neither). These four add up to the samples.
// The guard count is kept beside them and can overlap with the last three.
int Guard(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: tessra-bench --wedgora-guard BOARD|all [--left A..B] [--samples N] [--seconds S] "
                     "[--check] [--list]\n");
        return 2;
    }
    int lo = 10, hi = 12, samples = 200;
    // The default is level 4's own limit; --seconds replaces it, while the position budget stays
    // the same.
    double seconds = kLevel4Seconds;
    bool check = false, list = false;
    for (int k = 3; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--left") && k + 1 < argc) {
            // "10..12" fills both numbers. A single "11" fills only the first, and hi takes its
            // value. The clamps then keep 1 <= lo <= hi <= 12, so "9..15" becomes 9 to 12 and the
            // modulo below is by at least 1.
            if (std::sscanf(argv[++k], "%d..%d", &lo, &hi) < 2) hi = lo;
            lo = std::clamp(lo, 1, 12);
            hi = std::clamp(hi, lo, 12);
        } else if (!std::strcmp(argv[k], "--samples") && k + 1 < argc) {
            samples = std::max(1, std::atoi(argv[++k]));
        } else if (!std::strcmp(argv[k], "--seconds") && k + 1 < argc) {
            seconds = std::atof(argv[++k]);
        } else if (!std::strcmp(argv[k], "--check")) {
            check = true;
        } else if (!std::strcmp(argv[k], "--list")) {
            list = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[k]);
            return 2;
        }
    }
    const char* names[] = {"6X10", "5X12", "4X15", "3X20", "5X13", "8X8", "8X15"};
    const bool all = !std::strcmp(argv[2], "all");
    static Board board;
    static Player player;
    static TT checkTable;
    static Searcher checker;
    if (check) TTInit(checkTable, std::size_t{64} << 20);
    int boards = 0;
    for (const char* name : names) {
        if (!all && std::strcmp(argv[2], name)) continue;
        ++boards;
        SetupCatalogueBoard(board, name);
        PlayerInit(player, board, 4, 1);
        // Seeded once per board, so a board gets the same positions alone as it does under "all",
        // given the same options.
        unsigned seed = 2027u;
        std::vector<double> times;
        int exact = 0, won = 0, lost = 0, unproven = 0, fired = 0, kept = 0;
        std::int64_t nodes = 0, mostNodes = 0;
        double total = 0;
        for (int k = 0; k < samples; ++k) {
            // Walks through the range in turn, so 10..12 gives 10, 11, 12, 10 and so on, and the
            // samples are spread evenly.
            const int left = lo + k % (hi - lo + 1);
            Position pos;
            std::uint16_t played[kPieces], open[kMaxPlacements];
            int count = 0;
            do {
                count = RandomGame(board, left, &seed, played, &pos);
            } while (PoolCount(pos) != left || GenerateMoves(board, pos, open) == 0);
            const Result r = LevelSearch(player, pos, kLevel4Nodes, seconds, nullptr);
            times.push_back(r.seconds);
            total += r.seconds;
            nodes += r.nodes;
            mostNodes = std::max(mostNodes, r.nodes);
            const bool proven = r.value != kUnknown;
            // An unproven search that used fewer positions than its budget was not stopped by the
            // budget, so the clock is taken as the cause.
            fired += !proven && r.nodes < kLevel4Nodes;
            exact += proven;
            unproven += !proven && r.bound == kUnknown;
            // What follows concerns only positions whose winner is known but whose score is not.
            if (proven || r.bound == kUnknown) continue;
            const bool wins = IsWin(r.bound);
            won += wins;
            lost += !wins;
            char game[16 * kPieces], move[16];
            FormatGame(board, played, count, game, sizeof game);
            // A won position has its winning move in the search result. A lost one has none, so
            // the player is asked for the move it would really play; that second search is not
            // part of the times.
            const int played4 = wins ? r.best : ChooseMove(player, pos, nullptr);
            FormatPlacement(board, played4, move, sizeof move);
            // The check: after a winning move the opponent is lost; a lost
            // position is lost indeed.
            bool holds = true;
            if (check) {
                Position child = pos;
                // Both cases come down to one question: the side to move in child must be lost.
                // For a won position that is the opponent after the best move; for a lost one it
                // is the position as it stands.
                if (wins) DoMove(board, child, r.best);
                // The check has its own searcher and a cleared table, so it cannot lean on
                // anything the player's search stored, and it runs without the player's budget.
                SearcherInit(checker, board, &checkTable);
                TTClear(checkTable);
                holds = !IsWin(Solve(checker, child, Limits{}, true).value);
                kept += holds;
            }
            if (list)
                std::printf("  %s %s, score unproven: '%s' plays %s%s\n", name, wins ? "won" : "lost", game, move,
                            !check ? "" : holds ? " (checked)" : " (CHECK FAILS)");
        }
        std::sort(times.begin(), times.end());
        // The rate divides all positions by the search time alone, without the drawing of
        // positions or the checks.
        std::printf("%s left %d..%d samples %d exact %d won %d lost %d unproven %d guard_fired %d median_s %.3f "
                    "max_s %.3f most_positions %lld positions_per_s %.0f",
                    name, lo, hi, samples, exact, won, lost, unproven, fired, times[times.size() / 2], times.back(),
                    static_cast<long long>(mostNodes), nodes / total);
        if (check) std::printf(" checked %d", kept);
        std::printf("\n");
        std::fflush(stdout);
        // Pairs with PlayerInit at the top of the loop: the player is static and is set up anew
        // for the next board.
        PlayerFree(player);
    }
    // No name matched, which can only happen when a single board was asked for.
    if (!boards) {
        std::fprintf(stderr, "no board named %s\n", argv[2]);
        return 2;
    }
    return 0;
}

}  // namespace

// Picks the command by the whole of argv[1], which the caller must have checked to exist. Each
// command returns its exit status; -1 means that none matched, and main then goes on to its own
// options.
int WedgoraBench(int argc, char** argv) {
    if (!std::strcmp(argv[1], "--wedgora-value")) return Value(argc, argv);
    if (!std::strcmp(argv[1], "--wedgora-speed")) return Speed(argc, argv);
    if (!std::strcmp(argv[1], "--wedgora-match")) return Match(argc, argv);
    if (!std::strcmp(argv[1], "--wedgora-plain")) return AgainstPlain(argc, argv);
    if (!std::strcmp(argv[1], "--wedgora-nodes")) return Nodes(argc, argv);
    if (!std::strcmp(argv[1], "--wedgora-guard")) return Guard(argc, argv);
    return -1;
}
