/*
 * Defines the game state shared through the header, starting at round 1.
 */
#include "games/games.h"

namespace tessra {

int cheat = 0;
int tenPrg = 0;
int pn = 0;
int round = 1;
float gmTot[4];
char name1[10];
char name2[10];

}  // namespace tessra
