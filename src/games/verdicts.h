// SPDX-License-Identifier: GPL-3.0-or-later
// The review of one Wedgora round: every position of it won or lost for the
// player on turn, as the opening book and the engine prove it within a
// budget of positions, and each move's verdict from that. The same work
// for the review screen and for tessra-bench, so both say the same.
#pragma once

#include <cstdint>

#include "games/roundlog.h"
#include "wedgora/engine.h"

namespace tessra {

// Positions searched for one position of the round, before it says "not
// proven" (counted, not timed, so the verdicts are the same everywhere).
constexpr std::int64_t kReviewNodes = 4'000'000;
// and then for won or lost alone, where the exact score was out of reach;
// and for the whole round.
constexpr std::int64_t kReviewWinLossNodes = 2'000'000;
constexpr std::int64_t kReviewRoundNodes = 12'000'000;
// The engine looks only from this many pieces left down; above that only
// the book speaks.
constexpr int kReviewMaxLeft = 10;

enum class Verdict {
    kPending,        // not looked at yet
    kKeepsWin,       // won before, won after
    kGivesWinAway,   // won before, lost after: the winning move is shown
    kBestHoldOut,    // lost before, and no move would have lost by less
    kPoorerHoldOut,  // lost before, and another move would have lost by less
    kLostAnyway,     // lost before (by how much is not proven)
    kNotProven,
    kNothingFits,    // the end: no piece could go anywhere
    kConcedesLost,   // the end: pieces still fitted, but every one lost
};
const char* VerdictText(Verdict v);

struct PositionValue {
    int outcome = 0;          // +1 won for the player on turn, -1 lost, 0 not proven (yet)
    int value = wedgora::kUnknown;  // the exact value when proven (EncodeWin/EncodeLoss)
    int best = -1;            // a move that achieves the outcome (placement index); -1 none
    bool settled = false;     // looked at
    bool fromBook = false;
};

struct RoundReview {
    wedgora::Board board;
    Round round;
    char boardName[16];   // catalogue name, "" for a board the book cannot know
    int count = 0;        // placements
    int moves[12];        // placement indexes, in the order played
    wedgora::Position pos[13];  // pos[i]: before move i + 1 (pos[count]: the end)
    bool endHasMoves = false;
    PositionValue value[13];
    int next = 0;         // the next piece of work (see ReviewWork)
    std::int64_t nodes = 0;
};

// Sets the review up (and forgets what the engine learnt of the last one).
// False, with a reason, when the round is not a legal one on its board.
bool ReviewBegin(RoundReview& r, const Round& round, char* why, int whySize);
// Settles the next position; `poll` is called every few thousand positions
// and stops the search when it returns non-zero (the position then stays
// unsettled). False once every position is settled.
bool ReviewStep(RoundReview& r, int (*poll)(void*) = nullptr, void* pollArg = nullptr);
bool ReviewDone(const RoundReview& r);
// The steps of the work: the book's positions first, then every position
// from the end back.
int ReviewWork(const RoundReview& r);

// Step k of the round: 0..count-1 the moves, count the end. For a move, the
// values are for the mover, before it and after it.
Verdict StepVerdict(const RoundReview& r, int k);
int Mover(const RoundReview& r, int k);  // 1 or 2
// "+7", "-3", "won", "lost" or "?" for a value from the mover's side.
void ValueText(const PositionValue& v, bool negate, char* out, int size);
// The mover's value after move k, as a position value of their own.
PositionValue AfterMove(const RoundReview& r, int k);
// Step k in words, as the review screen and tessra-bench both give it:
// "before won after lost: gives the win away", "on turn -3: gives up a lost
// round"; and the winning move the step missed (-1 when it missed none).
void StepSummary(const RoundReview& r, int k, char* out, int size);
int MissedWin(const RoundReview& r, int k);

}  // namespace tessra
