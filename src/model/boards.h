// SPDX-License-Identifier: GPL-3.0-or-later
// The seven boards the game knows.
#pragma once

namespace tessra {

struct BoardRow {
    char key;
    const char* name;
    int rm, cm, cells, holes, solrow, showSize, brdMax, brdStep;
};
extern const BoardRow kCatalogue[7];

}  // namespace tessra
