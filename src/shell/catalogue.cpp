// The seven boards, and B to choose among them.
#include "shell/catalogue.h"

#include <cctype>

#include "manual/holes.h"
#include "model/grid.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "model/layout.h"
#include "shell/mainloop.h"
#include "model/settings.h"
#include "solutions/solfile.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

// brdMax is the largest edge that fits 640 x 390; the start size is one
// pixel above the step below it.
const BoardRow kCatalogue[7] = {
    // key  name    rm  cm  cells holes solrow showSize brdMax brdStep
    {'3', "3X20", 3, 20, 60, 0, 2, 28, 32, 5},
    {'4', "4X15", 4, 15, 60, 0, 8, 37, 42, 6},
    {'5', "5X12", 5, 12, 60, 0, 7, 47, 53, 7},
    {'6', "6X10", 6, 10, 60, 0, 6, 57, 64, 8},
    {'7', "5X13", 5, 13, 65, 5, 7, 43, 49, 7},
    {'8', "8X8", 8, 8, 64, 4, 4, 43, 48, 6},
    {'9', "8X15", 8, 15, 120, 60, 4, 37, 42, 6},
};

void SetBoard(const BoardRow& row) {
    rm = row.rm;
    cm = row.cm;
    solrow = row.solrow;
    showSize = row.showSize;
    brdMax = row.brdMax;
    brdStep = row.brdStep;
}

void BoardChange() {
    if (zF != kPuzzleMode) {
        Goof("Your mind ain't right", kNicknameBang);
        return;
    }
    Goof("Change Board  3=3x20 4=4x15 5=5x12 6=6x10 7=5x13 8=8x8 9=8X15  ESC keeps same", kPlain);

    // cm * (rm - 1) differs for every board: it names the board.
    const int before = cm * (rm - 1);
    const int leftBefore = BoardLeft(), topBefore = BoardTop(), sizeBefore = showSize;
    int kb;
    {
        KeyWaitScope asking(KeyWait::kBoardMenu);
        kb = getch();
        if (kb == 0) getch();
    }
    kb = std::toupper(kb);
    for (const BoardRow& row : kCatalogue)
        if (row.key == kb) SetBoard(row);

    if (cm * (rm - 1) == before && rm * cm <= 60) {
        ClearMessageLine();  // same board: the pieces stay
        if (showSize != sizeBefore) {
            // Back at the start size: a larger picture would show round the new one.
            setviewport(leftBefore, topBefore, 639, 389, 0);
            clearviewport();
        }
    } else {
        solNum = 0;
        Holes(kHolesDesign);
        ClearMessageLine();
    }
    ShowMen();
}

}  // namespace tessra
