// SPDX-License-Identifier: GPL-3.0-or-later
// tessra-bench's review side:
//   --wedgora-review FILE [N]          round N of a rounds file (default the last), move by move
//   --wedgora-review-speed [BOARD] [--rounds N] [--random] [--log FILE]
//                                      the whole review of rounds played by the levels (or
//                                      at random), timed
//                                      (and the rounds appended to a rounds file)
#include "review_bench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "games/roundlog.h"
#include "games/verdicts.h"
#include "wedgora/engine.h"
#include "wedgora/game_boards.h"
#include "wedgora/levels.h"

namespace {

using namespace tessra;
using namespace tessra::wedgora;

// Shared by both commands. ReviewBegin fills it from one round, ReviewStep advances it until it
// returns false, and only after that loop are the count, moves, verdicts and node total read. In
// the speed command the next round takes its place, so whatever is needed from a round must be
// taken before the following ReviewBegin.
RoundReview review;

// Words for a failed read. The switch has no default, so a compiler with switch warnings on can
// point out a status added later; kOk gives an empty string.
const char* StatusText(LogStatus s) {
    switch (s) {
        case LogStatus::kMissing: return "no such file";
        case LogStatus::kForeign: return "not a rounds file (its first line is not the rounds header)";
        case LogStatus::kUnreadable: return "cannot be read";
        case LogStatus::kOk: break;
    }
    return "";
}

// Checks the file, the round number and the round's legality in that order, and returns 2 at the
// first that fails. Only then does it run the review to its end and print one line per position.
int Review(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: tessra-bench --wedgora-review FILE [N]\n");
        return 2;
    }
    const char* path = argv[2];
    int rounds = 0, unused = 0;
    const LogStatus status = CountRounds(path, -1, &rounds, &unused);
    if (status != LogStatus::kOk) {
        std::fprintf(stderr, "%s: %s\n", path, StatusText(status));
        return 2;
    }
    // Without N the last round is taken, so an empty file leaves n at 0 and is caught by the test
    // below the parsing.
    int n = rounds;
    if (argc == 4) {
        char* end = nullptr;
        n = static_cast<int>(std::strtol(argv[3], &end, 10));
        // Trailing text such as "3x" leaves end on the x and is refused; an empty argument parses
        // as 0 and fails the range test.
        if (*end != 0 || n < 1 || n > rounds) {
            std::fprintf(stderr, "%s holds rounds 1 to %d, not %s\n", path, rounds, argv[3]);
            return 2;
        }
    }
    if (n < 1) {
        std::fprintf(stderr, "%s holds no rounds\n", path);
        return 2;
    }
    Round round;
    // Starts as true so that a round counts as damaged unless ReadRound clears the flag.
    bool damaged = true;
    if (ReadRound(path, n, &round, &damaged) != LogStatus::kOk || damaged) {
        std::fprintf(stderr, "round %d of %s is damaged\n", n, path);
        return 2;
    }
    char why[120];
    if (!ReviewBegin(review, round, why, sizeof why)) {
        std::fprintf(stderr, "round %d of %s is illegal: %s\n", n, path, why);
        return 2;
    }
    // The clock starts after ReviewBegin, so setting up the round is not part of the printed
    // seconds.
    const double t0 = NowSeconds();
    while (ReviewStep(review)) {
    }
    const double seconds = NowSeconds() - t0;
    char board[16];
    std::snprintf(board, sizeof board, "%dX%d", round.rows, round.cols);
    std::printf("round %d of %d: board %s, player 1 %s, player 2 %s, first %d, winner %d, points %d\n", n, rounds,
                board, round.name1, round.name2, round.first, round.winner, round.points);
    char line[120], move[24];
    // A round of n moves has n + 1 positions: one before each move and the final one. The last
    // pass therefore has no move to format and reads nothing from review.moves.
    for (int k = 0; k <= review.count; ++k) {
        StepSummary(review, k, line, sizeof line);
        if (k == review.count) {
            std::printf("end player %d to move: %s", Mover(review, k), line);
        } else {
            FormatPlacement(review.board, review.moves[k], move, sizeof move);
            std::printf("move %d player %d %s %s", k + 1, Mover(review, k), move, line);
        }
        // A negative result means there is no missed win to show; otherwise it is a placement
        // index on the review's board.
        const int best = MissedWin(review, k);
        if (best >= 0) {
            FormatPlacement(review.board, best, move, sizeof move);
            std::printf("; best %s", move);
        }
        std::printf("\n");
    }
    std::printf("positions %lld\nseconds %.3f\n", static_cast<long long>(review.nodes), seconds);
    return 0;
}

// Rounds of level 3 against level 3 (different seeds), or of random moves,
// each reviewed whole.
int Speed(int argc, char** argv) {
    static const char* kBoards[] = {"6X10", "5X12", "4X15", "3X20", "5X13", "8X8", "8X15"};
    const char* only = nullptr;
    const char* log = nullptr;
    int rounds = 5;
    bool random = false;
    for (int k = 2; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--rounds") && k + 1 < argc) rounds = std::max(1, std::atoi(argv[++k]));
        else if (!std::strcmp(argv[k], "--random")) random = true;
        else if (!std::strcmp(argv[k], "--log") && k + 1 < argc) log = argv[++k];
        else only = argv[k];
    }
    // Static, so these objects stay off the stack; they are set up again for each board.
    static Board board;
    static Player a, b;
    for (const char* name : kBoards) {
        if (only && std::strcmp(only, name)) continue;
        if (!SetupCatalogueBoard(board, name)) return 2;
        PlayerInit(a, board, 3, 1);
        PlayerInit(b, board, 3, 1);
        std::vector<double> times;
        long long nodes = 0;
        int unproven = 0, steps = 0;
        for (int g = 0; g < rounds; ++g) {
            // Fixed seeds that depend only on the round number make a run repeatable, while the
            // gap between 700 and 900 keeps the two equal players from sharing a seed.
            PlayerSeed(a, 700u + static_cast<unsigned>(g));
            PlayerSeed(b, 900u + static_cast<unsigned>(g));
            Round round;
            round.rows = board.rows;
            round.cols = board.cols;
            for (int row = 0; row < board.rows; ++row)
                for (int col = 0; col < board.cols; ++col) round.blocked[row][col] = board.cellIndex[row][col] < 0;
            // The position starts empty and is played forward until the side to move has no move,
            // which ChooseMove or the empty random list reports as -1.
            Position pos;
            unsigned seed = 31u * static_cast<unsigned>(g) + 7u;
            for (int turn = 0;; turn ^= 1) {
                std::uint16_t list[kMaxPlacements];
                const int n = random ? GenerateMoves(board, pos, list) : 0;
                // A linear congruential step; unsigned arithmetic wraps by definition. The low
                // bits of such a generator repeat quickly, so the choice below drops the lowest
                // eight.
                if (random) seed = seed * 1103515245u + 12345u;
                // With an empty list the inner test gives -1 before the modulo is reached, so
                // there is no division by zero.
                const int move = random ? (n ? list[(seed >> 8) % static_cast<unsigned>(n)] : -1)
                                        : ChooseMove(turn == 0 ? a : b, pos, nullptr);
                if (move < 0) break;
                const Placement& p = board.placements[move];
                round.letter[round.count] = p.letter;
                round.rot[round.count] = p.rot;
                round.row[round.count] = p.row;
                round.col[round.count] = p.col;
                ++round.count;
                DoMove(board, pos, move);
            }
            round.first = 1;
            // Whoever moves last wins. Player 1 makes the odd moves, so 7 moves mean that player 1
            // wins, with 12 - 7 = 5 points.
            round.winner = round.count % 2 == 1 ? 1 : 2;
            round.points = 12 - round.count;
            round.level = 3;
            std::snprintf(round.name1, sizeof round.name1, "Level");
            std::snprintf(round.name2, sizeof round.name2, "CPU 3");
            round.number = g + 1;
            char why[120];
            if (log) {
                char line[kRoundLineMax + 1];
                long long at;
                if (!FormatRound(round, line, sizeof line) || !AppendRoundLine(log, line, &at, why, sizeof why)) {
                    std::fprintf(stderr, "%s\n", why);
                    return 1;
                }
            }
            if (!ReviewBegin(review, round, why, sizeof why)) {
                std::fprintf(stderr, "%s: %s\n", name, why);
                return 1;
            }
            const double t0 = NowSeconds();
            while (ReviewStep(review)) {
            }
            // Only the stepping is timed; playing the round, logging it and ReviewBegin stay
            // outside.
            times.push_back(NowSeconds() - t0);
            nodes += review.nodes;
            // Counts the final position too, so a round of 7 moves adds 8 steps.
            for (int k = 0; k <= review.count; ++k, ++steps)
                if (StepVerdict(review, k) == Verdict::kNotProven) ++unproven;
        }
        std::sort(times.begin(), times.end());
        double total = 0;
        for (double t : times) total += t;
        // The median is the element at size / 2 of the sorted times: the third of 5, and the upper
        // middle one of an even number. The floor of 1e-9 keeps the rate finite when the total
        // time measures as zero.
        std::printf("%s: %d %s rounds, review median %.3f s max %.3f s, %.1f M positions/s, %d of %d steps not proven\n",
                    name, rounds, random ? "random" : "level 3", times[times.size() / 2], times.back(), nodes / std::max(total, 1e-9) / 1e6, unproven,
                    steps);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

// Compares whole strings, so the speed command is not mistaken for the plain review although it
// begins with the same text. The caller must have checked that argv[1] exists. The -1 lets main go
// on to WedgoraBench.
int ReviewBench(int argc, char** argv) {
    if (!std::strcmp(argv[1], "--wedgora-review")) return Review(argc, argv);
    if (!std::strcmp(argv[1], "--wedgora-review-speed")) return Speed(argc, argv);
    return -1;
}
