// SPDX-License-Identifier: GPL-3.0-or-later
#include "wedgora/game_boards.h"

#include <cstring>

#include "model/boards.h"

namespace tessra::wedgora {

bool SetupCatalogueBoard(Board& b, const char* name) {
    for (const BoardRow& row : kCatalogue) {
        if (std::strcmp(row.name, name) != 0) continue;
        bool blocked[8][20] = {};
        for (int k = HoleFirstOf(row.rm * row.cm); k <= HoleLastOf(row.rm * row.cm); ++k)
            blocked[tessra::r[k]][tessra::c[k]] = true;
        return SetupBoard(b, row.rm, row.cm, blocked);
    }
    return false;
}

}  // namespace tessra::wedgora
