#include "games/games.h"

namespace tessra {

int cheat = 0;
int tenPrg = 0;
int pn = 0;

// The two-player and survival games fill these in when they arrive.
void WG() {}
void Tenc() {}

}  // namespace tessra
