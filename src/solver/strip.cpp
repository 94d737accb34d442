// SPDX-License-Identifier: GPL-3.0-or-later
// The piece strip: the twelve pieces in search order above their keys.
#include "solver/strip.h"

#include "games/games.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "platform/graphics.h"
#include "platform/pointer_view.h"
#include "screen/layout.h"

namespace tessra {

void ShowMen() {
    // The pieces are drawn by stamping them into the board grid; it is put back.
    TransferA(find, LnG);

    setcolor(3);
    ClearRect(kBottomLine);
    if (inAuto == 0 && cheat == 0)
        outtextxy(0, 0,
                  " 1      2      3      4      5      6     7      8      9       0      -      =");

    char* const cell0 = &find[0][0];
    const int scratchCells = (rm - 1) * kGridCols + cm + 1;
    for (int k = 0; k < scratchCells; ++k) cell0[k] = '.';

    constexpr int size = 8;
    int columnX[kStripPieces];
    for (char man = 'a'; man <= 'l'; ++man) {
        const char status = nxManA[man - 'a'];
        const int row = (man == 'c' || man == 'd' || man == 'e') ? 0 : 1;
        const int x = kPieceStrip.x0 + 55 * (man - 'a') - (man == 'b' ? 10 : 0);
        columnX[man - 'a'] = x;
        setviewport(x, kPieceStrip.y0, kPieceStrip.x1, kPieceStrip.y1, 0);
        DrawMan(man, row, 0, 1, man);

        int pattern = 0;
        if (status == 'z')
            pattern = 4;
        else if (status == 'u' || status == 'v' || status == 'w')
            pattern = 3;
        // Three scratch rows hold every piece in Rot 1; its cells reach column 3 at most.
        for (int sr = 0; sr < 3; ++sr) {
            const int cols = sr < 2 ? cm : cm - 3;
            for (int sc = 0; sc < cols; ++sc) {
                const char dman = find[sr][sc];
                const int colour = dman == '.' ? 0 : PieceColour(dman);
                setfillpattern(ufilpat[pattern], colour);
                bar(size * sc, size * sr, size * sc + size, size * sr + size);
            }
        }
        DrawMan(man, row, 0, 1, '.');
    }

    TransferA(LnG, find);
    PointerSeesStrip(columnX, kPieceStrip.y0, kBottomLine.y1);  // a piece's key label is its column too
}

}  // namespace tessra
