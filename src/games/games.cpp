#include "games/games.h"

namespace tessra {

int cheat = 0;
int tenPrg = 0;
int pn = 0;

// The survival game fills this in when it arrives.
void Tenc() {}

}  // namespace tessra
