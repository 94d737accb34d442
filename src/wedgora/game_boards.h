// SPDX-License-Identifier: GPL-3.0-or-later
// The game's boards for the engine: the engine takes free cells only, and
// this names them from the catalogue and its hole lists.
#pragma once

#include "wedgora/engine.h"

namespace tessra::wedgora {

// A catalogue board by name ("6X10", "8X8", ...) with its hole list as it
// stands (the start holes unless the designer moved them in this run).
bool SetupCatalogueBoard(Board& b, const char* name);
// The board of rows x cols with the holes its hole list holds now.
bool SetupHoledBoard(Board& b, int rows, int cols);

}  // namespace tessra::wedgora
