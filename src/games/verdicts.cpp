// SPDX-License-Identifier: GPL-3.0-or-later
// The review's values: the book for the first moves of the solved boards,
// the engine for the rest, each position within its own budget, in the
// order played; what one position proves settles its neighbours too.
#include "games/verdicts.h"

#include <cstdio>
#include <cstring>

#include "wedgora/book.h"
#include "wedgora/solve.h"

namespace tessra {

namespace {

using namespace wedgora;

#ifdef __EMSCRIPTEN__
constexpr std::size_t kTableEntries = std::size_t{1} << 17;  // 2 MB: the page's memory is small
#else
constexpr std::size_t kTableEntries = std::size_t{1} << 19;  // 8 MB
#endif

// Made once: the review allocates nothing while it runs.
TTEntry table[kTableEntries];
TT tt;
Searcher searcher;

void MoveText(const RoundReview& r, int k, char* out, int size) {
    std::snprintf(out, static_cast<std::size_t>(size), "%c:%d:%d:%d", r.round.letter[k], r.round.rot[k],
                  r.round.row[k], r.round.col[k]);
}

// The book's move after the first `k` moves, when it knows that position of
// this very board; -1 otherwise.
int BookAfter(const RoundReview& r, int k, const int* played) {
    if (!r.boardName[0]) return -1;
    char line[64] = "";
    for (int j = 0; j < k; ++j) {
        char move[24];
        FormatPlacement(r.board, played[j], move, sizeof move);
        std::strncat(line, j ? " " : "", sizeof line - std::strlen(line) - 1);
        std::strncat(line, move, sizeof line - std::strlen(line) - 1);
    }
    char out[32];
    if (!wedgora::solver::BookMove(r.boardName, line, out, sizeof out)) return -1;
    // The book knows its board with the holes the catalogue has now; the
    // round may have been played with others.
    if (std::memcmp(wedgora::solver::board.cellIndex, r.board.cellIndex, sizeof r.board.cellIndex) != 0) return -1;
    char letter;
    int rot, row, col;
    if (std::sscanf(out, "%c:%d:%d:%d", &letter, &rot, &row, &col) != 4) return -1;
    Position pos;
    for (int j = 0; j < k; ++j) DoMove(r.board, pos, played[j]);
    const int index = FindPlacement(r.board, letter, rot, row, col);
    return index >= 0 && Fits(r.board, pos, index) ? index : -1;
}

// The positions the book may know: the first three.
int BookPositions(const RoundReview& r) { return r.count < 2 ? r.count + 1 : 3; }

void SetWon(PositionValue& v, int best, bool book) {
    v.outcome = 1;
    v.best = best;
    v.fromBook = book;
}

// The opening book on the first three positions (12, 11 and 10 pieces left).
// A first-player board's book holds a first move and the answers to every
// reply; a second-player board's book refutes every first move.
void FromBook(RoundReview& r, int i) {
    PositionValue& v = r.value[i];
    // The moves played so far, and the next: the empty board asks the book
    // about the first move.
    int played[3];
    for (int j = 0; j < 3 && j < r.count; ++j) played[j] = r.moves[j];
    const int move = BookAfter(r, i, played);
    if (move >= 0) {
        SetWon(v, move, true);
        return;
    }
    if (i == 0 && r.count >= 1 && BookAfter(r, 1, played) >= 0) {
        // Only a lost empty board has refutations in the book.
        v.outcome = -1;
        v.fromBook = true;
    } else if (i == 1 && r.value[0].fromBook && r.value[0].outcome == 1) {
        // The book answers every reply to its own first move: try one.
        int reply = r.count >= 2 ? r.moves[1] : -1;
        if (reply < 0) {
            std::uint16_t list[kMaxPlacements];
            if (GenerateMoves(r.board, r.pos[1], list) > 0) reply = list[0];
        }
        played[1] = reply;
        if (reply >= 0 && BookAfter(r, 2, played) >= 0) {
            v.outcome = -1;
            v.fromBook = true;
        }
    }
}

void FromEngine(RoundReview& r, int i, int (*poll)(void*), void* pollArg, bool* stopped) {
    // What is left of the round's budget; 0 would mean no limit at all.
    const auto budget = [&](std::int64_t most) {
        const std::int64_t left = kReviewRoundNodes - r.nodes;
        return left < most ? left : most;
    };
    if (budget(kReviewNodes) < 1) return;
    Limits l;
    l.nodes = budget(kReviewNodes);
    l.poll = poll;
    l.pollArg = pollArg;
    Result res = Solve(searcher, r.pos[i], l);
    r.nodes += res.nodes;
    if (res.value == kUnknown && !(searcher.aborted && !searcher.limitHit) && budget(kReviewWinLossNodes) > 0) {
        // Won or lost may still be in reach where the score is not.
        l.nodes = budget(kReviewWinLossNodes);
        res = Solve(searcher, r.pos[i], l, true);
        r.nodes += res.nodes;
        if (res.value != kUnknown) {
            PositionValue& v = r.value[i];
            v.outcome = IsWin(res.value) ? 1 : -1;
            v.best = res.best;
            return;
        }
    }
    if (searcher.aborted && !searcher.limitHit) {
        *stopped = true;
        return;
    }
    if (res.value == kUnknown) return;
    PositionValue& v = r.value[i];
    v.outcome = IsWin(res.value) ? 1 : -1;
    v.value = res.value;
    v.best = res.best;
}

// What one position proves of the others: a move to a position lost for
// the opponent wins, and every move from a lost position leads to a won one.
void Propagate(RoundReview& r) {
    for (int i = 0; i < r.count; ++i) {
        PositionValue& before = r.value[i];
        PositionValue& after = r.value[i + 1];
        if (after.outcome == -1 && before.outcome == 0) SetWon(before, r.moves[i], false);
        if (before.outcome == -1 && after.outcome == 0) after.outcome = 1;
    }
}

}  // namespace

const char* VerdictText(Verdict v) {
    switch (v) {
        case Verdict::kPending: return "thinking";
        case Verdict::kKeepsWin: return "keeps the win";
        case Verdict::kGivesWinAway: return "gives the win away";
        case Verdict::kBestHoldOut: return "the best hold-out";
        case Verdict::kPoorerHoldOut: return "loses more than it had to";
        case Verdict::kLostAnyway: return "lost anyway";
        case Verdict::kNotProven: return "not proven";
        case Verdict::kNothingFits: return "nothing fits: the round is over";
        case Verdict::kConcedesLost: return "gives up a lost round";
    }
    return "";
}

bool ReviewBegin(RoundReview& r, const Round& round, char* why, int whySize) {
    r.round = round;
    r.count = 0;
    r.next = 0;
    r.nodes = 0;
    r.endHasMoves = false;
    for (PositionValue& v : r.value) v = PositionValue{};
    if (!SetupBoard(r.board, round.rows, round.cols, round.blocked) || r.board.cellCount != 60) {
        std::snprintf(why, static_cast<std::size_t>(whySize), "not a board of the game: %dX%d", round.rows, round.cols);
        return false;
    }
    RoundBoardName(round, r.boardName, sizeof r.boardName);
    Position pos;
    r.pos[0] = pos;
    for (int k = 0; k < round.count; ++k) {
        char text[24];
        MoveText(r, k, text, sizeof text);
        const int index = FindPlacement(r.board, round.letter[k], round.rot[k], round.row[k], round.col[k]);
        if (index < 0) {
            std::snprintf(why, static_cast<std::size_t>(whySize), "move %d (%s) is off the board or on a hole", k + 1,
                          text);
            return false;
        }
        if (!(pos.pool >> r.board.placements[index].piece & 1)) {
            std::snprintf(why, static_cast<std::size_t>(whySize), "move %d (%s) places a piece twice", k + 1, text);
            return false;
        }
        if (!Fits(r.board, pos, index)) {
            std::snprintf(why, static_cast<std::size_t>(whySize), "move %d (%s) overlaps a piece", k + 1, text);
            return false;
        }
        DoMove(r.board, pos, index);
        r.moves[k] = index;
        r.pos[k + 1] = pos;
        ++r.count;
    }
    std::uint16_t list[kMaxPlacements];
    r.endHasMoves = GenerateMoves(r.board, pos, list) > 0;
    tt.entries = table;
    tt.mask = kTableEntries / 4 - 1;
    TTClear(tt);
    SearcherInit(searcher, r.board, &tt);
    return true;
}

int ReviewWork(const RoundReview& r) { return BookPositions(r) + r.count + 1; }

bool ReviewDone(const RoundReview& r) { return r.next >= ReviewWork(r); }

bool ReviewStep(RoundReview& r, int (*poll)(void*), void* pollArg) {
    if (ReviewDone(r)) return false;
    const int books = BookPositions(r);
    if (r.next < books) {
        // The book first: it answers at once, and the first moves show.
        FromBook(r, r.next++);
        Propagate(r);
        return !ReviewDone(r);
    }
    // Then the engine from the end back: the small positions are settled
    // whatever the budget, and what they teach the table helps the larger.
    const int i = r.count - (r.next - books);
    PositionValue& v = r.value[i];
    bool stopped = false;
    // A book win stands without its score: the search would cost seconds there.
    if (v.value == kUnknown && !v.fromBook && PoolCount(r.pos[i]) <= kReviewMaxLeft)
        FromEngine(r, i, poll, pollArg, &stopped);
    if (stopped) return true;  // asked again from the start next time
    v.settled = true;
    ++r.next;
    Propagate(r);
    return !ReviewDone(r);
}

int Mover(const RoundReview& r, int k) {
    const int first = r.round.first ? r.round.first : 1;
    return k % 2 == 0 ? first : 3 - first;
}

PositionValue AfterMove(const RoundReview& r, int k) {
    const PositionValue& next = r.value[k + 1];
    PositionValue v;
    v.settled = next.settled;
    v.outcome = -next.outcome;
    v.value = next.value == kUnknown ? kUnknown : -next.value;
    v.fromBook = next.fromBook;
    return v;
}

Verdict StepVerdict(const RoundReview& r, int k) {
    const PositionValue& before = r.value[k];
    if (k == r.count) {
        if (!r.endHasMoves) return Verdict::kNothingFits;
        if (!before.settled) return Verdict::kPending;
        if (before.outcome == 1) return Verdict::kGivesWinAway;
        if (before.outcome == -1) return Verdict::kConcedesLost;
        return Verdict::kNotProven;
    }
    const PositionValue after = AfterMove(r, k);
    if (!before.settled || !after.settled) {
        // What is proven already may say enough.
        if (after.outcome == 1) return Verdict::kKeepsWin;
        if (before.outcome == -1) return Verdict::kLostAnyway;
        return Verdict::kPending;
    }
    if (after.outcome == 1) return Verdict::kKeepsWin;
    if (before.outcome == 1 && after.outcome == -1) return Verdict::kGivesWinAway;
    if (before.outcome == -1) {
        if (before.value != kUnknown && after.value != kUnknown)
            return after.value == before.value ? Verdict::kBestHoldOut : Verdict::kPoorerHoldOut;
        return Verdict::kLostAnyway;
    }
    return Verdict::kNotProven;
}

void ValueText(const PositionValue& v, bool negate, char* out, int size) {
    const std::size_t n = static_cast<std::size_t>(size);
    const int outcome = negate ? -v.outcome : v.outcome;
    if (outcome == 0) {
        std::snprintf(out, n, "?");
    } else if (v.value == kUnknown) {
        std::snprintf(out, n, "%s", outcome > 0 ? "won" : "lost");
    } else {
        std::snprintf(out, n, "%c%d", outcome > 0 ? '+' : '-', ScoreOf(v.value));
    }
}

void StepSummary(const RoundReview& r, int k, char* out, int size) {
    const std::size_t n = static_cast<std::size_t>(size);
    const Verdict v = StepVerdict(r, k);
    char before[16], after[16];
    ValueText(r.value[k], false, before, sizeof before);
    if (k == r.count) {
        if (v == Verdict::kNothingFits)
            std::snprintf(out, n, "%s", VerdictText(v));
        else
            std::snprintf(out, n, "on turn %s: %s", before, VerdictText(v));
        return;
    }
    ValueText(AfterMove(r, k), false, after, sizeof after);
    std::snprintf(out, n, "before %s after %s: %s", before, after, VerdictText(v));
}

int MissedWin(const RoundReview& r, int k) {
    return StepVerdict(r, k) == Verdict::kGivesWinAway ? r.value[k].best : -1;
}

}  // namespace tessra
