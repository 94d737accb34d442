// SPDX-License-Identifier: GPL-3.0-or-later
// B, the board change among the seven boards.
#include "shell/catalogue.h"

#include <cctype>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "screen/layout.h"
#include "shell/mainloop.h"
#include "solutions/solfile.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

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
