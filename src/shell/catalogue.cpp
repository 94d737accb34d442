// Placeholder until this module is written.
#include "shell/catalogue.h"

namespace tessra {
const BoardRow kCatalogue[7] = {};
void SetBoard(const BoardRow&) {}
void BoardChange() {}
}  // namespace tessra
