// The seven boards and the board-change command.
#pragma once

namespace tessra {

struct BoardRow {
    char key;
    const char* name;
    int rm, cm, cells, holes, solrow, showSize, brdMax, brdStep;
};
extern const BoardRow kCatalogue[7];

void SetBoard(const BoardRow& row);  // the six values of one row
void BoardChange();                  // key B

}  // namespace tessra
