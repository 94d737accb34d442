// The computer's four levels of play, and the hint, over the engine.
#pragma once

#include <cstdint>

#include "wedgora/engine.h"

namespace tessra::wedgora {

constexpr int kMaxThreads = 16;

// Thinking budgets. Positions, not seconds, so that a game replays the same
// on every machine; the seconds only guard a slow one.
constexpr std::int64_t kLevel3Nodes = 2'000'000;
constexpr double kLevel3Seconds = 0.6;
constexpr std::int64_t kLevel4Nodes = 20'000'000;
constexpr double kLevel4Seconds = 1.6;
constexpr int kLevel3Exact = 8;  // pieces left from which level 3 plays exactly

struct Player {
    const Board* board = nullptr;
    int level = 1;
    int threads = 1;
    unsigned seed = 1;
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

struct Advice {
    int move = -1;          // -1: nothing fits
    int value = kUnknown;   // proven value for the player to move, or kUnknown
};
// The best move for the player on turn, at level 4's strength.
Advice BestAdvice(Player& p, const Position& pos, const Limits* limits);

}  // namespace tessra::wedgora
