// Placeholder until this module is written.
#include "model/pieces.h"

namespace tessra {
const Offset kShape[kLetters][4][5] = {};
int PieceColour(char) { return 0; }
}  // namespace tessra
