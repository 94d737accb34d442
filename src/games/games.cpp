// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/games.h"

#include "model/state_table.h"

namespace tessra {

// The games' state with their start values, listed once for the definitions and
// ResetGamesState.
#define TESSRA_GAMES_ARRAYS(A) \
    A(float, gmTot, 4)         \
    A(char, name1, 10)         \
    A(char, name2, 10)
#define TESSRA_GAMES_STATE(X) \
    X(int, cheat, 0)          \
    X(int, tenPrg, 0)         \
    X(int, pn, 0)             \
    X(int, round, 1)
TESSRA_GAMES_ARRAYS(TESSRA_ARRAY_DEFINE)
TESSRA_GAMES_STATE(TESSRA_STATE_DEFINE)

void ResetGamesState() {
    TESSRA_GAMES_ARRAYS(TESSRA_ARRAY_RESET)
    TESSRA_GAMES_STATE(TESSRA_STATE_RESET)
}

}  // namespace tessra

