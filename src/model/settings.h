// SPDX-License-Identifier: GPL-3.0-or-later
// Program-wide settings with their start values. The key handlers, the board
// catalogue, the search and the games change them.
#pragma once

namespace tessra {

extern int solrow;    // small boards per column on a browser page
extern int showSize;  // edge of one board cell in pixels
extern int brdMax;    // largest cell edge for the current board
extern int music;     // +1 sound on, -1 off
extern int showF;     // search speed: kWarp, kFull, kHalf, kCrawl
extern int continu;   // +1 continuous search, -1 stop at each solution
extern int ssave;     // 1 while the screen saver runs
extern int hatch;     // +1 flipped pieces hatched
extern int glow;      // +1 the two bottom stack pieces shimmer during a search
extern int bdColor;   // free-cell colour + 95 (95..110)
extern int zF;        // play mode: one of the k...Mode values below
extern int inAuto;    // 1 while the automatic search owns the board

// Each setting with the value the program starts with, listed once for the
// definitions, ResetSettings and the dump (D: the dump shows it).
#define TESSRA_SETTINGS(X, D) \
    D(zF, kPuzzleMode)        \
    D(inAuto, 0)              \
    D(showF, kFull)           \
    D(showSize, 57)           \
    D(continu, -1)            \
    D(music, 1)               \
    D(hatch, 1)               \
    D(glow, 1)                \
    D(bdColor, 96)            \
    X(solrow, 6)              \
    X(brdMax, 64)             \
    X(ssave, 0)

// Search speeds (showF), fastest first; Half and Crawl redraw as the scan goes.
constexpr int kWarp = 1;
constexpr int kFull = 0;
constexpr int kHalf = -1;
constexpr int kCrawl = -2;

// Play modes (zF).
constexpr int kPuzzleMode = 0;         // the puzzle
constexpr int kSurvivalPlayMode = 1;   // survival game, a round in play
constexpr int kSurvivalWaitMode = 2;   // survival game, waiting for N to deal
constexpr int kTwoPlayerTurnMode = 3;  // two-player game, a turn in play
constexpr int kTwoPlayerWaitMode = 4;  // two-player game, waiting for N
constexpr int kTwoPlayerKeptMode = 5;  // two-player game, after K (keep)
constexpr int kTwoPlayerEndMode = 6;   // two-player round over; WG() makes it a turn again
constexpr int kPlayModes = 7;
// Their names, as the page reads them.
extern const char* const kPlayModeNames[kPlayModes];

inline bool SurvivalMode() { return zF == kSurvivalPlayMode || zF == kSurvivalWaitMode; }
// The two-player game between two keys; its end mode lasts only until WG().
inline bool TwoPlayerMode() { return zF >= kTwoPlayerTurnMode && zF <= kTwoPlayerKeptMode; }
// Between the games' turns, when no piece of the player's may move.
inline bool BetweenTurns() { return zF == kSurvivalWaitMode || zF == kTwoPlayerWaitMode || zF == kTwoPlayerKeptMode; }

// Every setting back to the value the program starts with.
void ResetSettings();

}  // namespace tessra
