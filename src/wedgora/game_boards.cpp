// SPDX-License-Identifier: GPL-3.0-or-later
#include "wedgora/game_boards.h"

#include <cstring>

#include "model/boards.h"

namespace tessra::wedgora {

// Marks the current holes of a board, given by size or by catalogue name, in a grid that
// SetupBoard turns into the engine's board.
bool SetupHoledBoard(Board& b, int rows, int cols) {
    bool blocked[8][20] = {};
    // The inclusive hole range depends on the area alone: 6x10 and 10x6 both ask with 60.
    for (int k = HoleFirstOf(rows * cols); k <= HoleLastOf(rows * cols); ++k)
        blocked[tessra::r[k]][tessra::c[k]] = true;
    return SetupBoard(b, rows, cols, blocked);
}

bool SetupCatalogueBoard(Board& b, const char* name) {
    for (const BoardRow& row : kCatalogue)
        if (std::strcmp(row.name, name) == 0) return SetupHoledBoard(b, row.rm, row.cm);
    // No name matched exactly, case included; b is left untouched.
    return false;
}

}  // namespace tessra::wedgora
