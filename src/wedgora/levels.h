// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's four levels of play, and the hint, over the engine.
#pragma once

#include <cstdint>

#include "wedgora/engine.h"

namespace tessra::wedgora {

// Thinking budgets, in positions: what the computer plays depends on the
// position and the level, never on the machine's load. The seconds are a
// guard that an idle machine never reaches (tessra-bench --wedgora-guard
// counts how often it strikes).
constexpr std::int64_t kLevel3Nodes = 2'000'000;
constexpr double kLevel3Seconds = 3.0;
constexpr std::int64_t kLevel4Nodes = 20'000'000;
constexpr double kLevel4Seconds = 20.0;
constexpr int kLevel3Exact = 8;  // pieces left from which level 3 plays exactly

struct Player {
    const Board* board = nullptr;
    int level = 1;
    int threads = 1;  // searchers made ready; the levels think on the first alone
    unsigned seed = 1;
    bool timeGuard = true;  // off: the budgets in positions alone (tests)
    std::int64_t budget = 0;  // positions a search of level 3 or 4 may take; 0: the level's own
    TT tt;
    Searcher* searchers[kMaxThreads] = {};
    bool ownsSearchers = false;
    std::uint16_t moves[kMaxPlacements];
    int values[kMaxPlacements];
};

// Allocates the player's table and searchers once (not per move), unless
// the caller has set tt.entries and searchers[] to storage of its own.
void PlayerInit(Player& p, const Board& b, int level, int threads);
void PlayerFree(Player& p);
void PlayerSeed(Player& p, unsigned seed);

// The move the level plays from `pos`, or -1 when no piece fits. `limits`
// adds a poll to the level's own budget (the game keeps its window alive
// there; the poll should not stop the search).
int ChooseMove(Player& p, const Position& pos, const Limits* limits);

// The search of levels 3 and 4: one thread, on a table cleared first, so
// that what it finds does not hang on the threads' timing or on earlier
// searches. `seconds` is the guard (0 or timeGuard off: none).
Result LevelSearch(Player& p, const Position& pos, std::int64_t nodes, double seconds, const Limits* limits);

struct Advice {
    int move = -1;          // -1: nothing fits
    // The proven value for the player to move; where only the outcome is
    // proven, its bound (see Result::bound); kUnknown when nothing is.
    int value = kUnknown;
    bool exact = false;     // value is exact, not only the outcome
};
// The best move for the player on turn, at level 4's strength.
Advice BestAdvice(Player& p, const Position& pos, const Limits* limits);

}  // namespace tessra::wedgora
