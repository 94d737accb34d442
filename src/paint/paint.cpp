// SPDX-License-Identifier: GPL-3.0-or-later
// Painting the board: every cell a filled square, its look taken from its
// code and a few display states.
#include "paint/paint.h"

#include "games/games.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/pointer_view.h"
#include "screen/layout.h"
#include "solver/display.h"

namespace tessra {

namespace {
constexpr char B(unsigned v) { return static_cast<char>(v); }
}  // namespace

const char ufilpat[11][8] = {
    {B(0xFF), B(0xFF), B(0xFF), B(0xFF), B(0xFF), B(0xFF), B(0xFF), B(0xFF)},  // solid
    {B(0x08), B(0x22), B(0x08), B(0x55), B(0x08), B(0x22), B(0x08), B(0x80)},  // free cell
    {B(0xFF), B(0xBB), B(0xFF), B(0xEE), B(0xFF), B(0xBB), B(0xFF), B(0xEE)},  // hatched
    {B(0x33), B(0xFF), B(0xCC), B(0x22), B(0xCC), B(0xFF), B(0x33), B(0x44)},  // highlight
    {B(0xAA), B(0x00), B(0x55), B(0x00), B(0xAA), B(0x00), B(0x55), B(0x00)},  // out of play
    {B(0x42), B(0x99), B(0x00), B(0x52), B(0x4A), B(0x00), B(0x99), B(0x42)},  // bottom piece
    {B(0x24), B(0x66), B(0xC3), B(0x08), B(0x10), B(0xC3), B(0x66), B(0x24)},  //  "  / owned
    {B(0x99), B(0x00), B(0x3C), B(0xAA), B(0xAA), B(0x3C), B(0x00), B(0x99)},  //  "
    {B(0x99), B(0x00), B(0x24), B(0x99), B(0x99), B(0x24), B(0x00), B(0x99)},  // second piece
    {B(0x00), B(0x24), B(0x5A), B(0x66), B(0x24), B(0x5A), B(0x66), B(0x00)},  //  "
    {B(0x66), B(0x99), B(0x81), B(0x82), B(0x82), B(0x81), B(0x99), B(0x66)},  //  "
};

// The painting state with their start values, listed once for the definitions and
// ResetPaintState.
#define TESSRA_PAINT_ARRAYS(A) \
    A(int, wgp1, 24)
#define TESSRA_PAINT_STATE(X) \
    X(int, h1, 4)             \
    X(int, h2, 7)             \
    X(int, found1, 0)
TESSRA_PAINT_ARRAYS(TESSRA_ARRAY_DEFINE)
TESSRA_PAINT_STATE(TESSRA_STATE_DEFINE)

void ResetPaintState() {
    TESSRA_PAINT_ARRAYS(TESSRA_ARRAY_RESET)
    TESSRA_PAINT_STATE(TESSRA_STATE_RESET)
}

namespace {
inline bool IsPieceCode(int k) { return k >= 'a' && k <= 'x'; }
}  // namespace

void Show() {
    if (inAuto == 1 && ssave == 0) ShowCounters();

    // The current piece is owned by whoever places it now; others keep theirs.
    // A piece just kept is still current after the turn has passed, and keeps
    // its owner too.
    if (IsPieceCode(Man) && zF != kTwoPlayerKeptMode) wgp1[Man - 'a'] = (zF == kTwoPlayerTurnMode && pn == 0) ? 1 : 0;

    if (++h1 == 8) h1 = 5;
    if (++h2 == 11) h2 = 8;

    setviewport(BoardLeft(), BoardTop(), 639, 389, 0);
    const int s = showSize;
    // A full board is shown plainly: the shimmer is for a search under way.
    const bool shimmer = glow == 1 && inAuto == 1 && progCt < 34;
    const bool ownership = zF == kTwoPlayerTurnMode || zF == kTwoPlayerKeptMode;

    for (int row = 0; row < rm; ++row) {
        for (int col = 0; col < cm; ++col) {
            int k = static_cast<unsigned char>(find[row][col]);
            const bool bottom = shimmer && k == progA[0];
            const bool second = shimmer && k == progA[3];
            // Ownership counts only while the two-player game is on, or a
            // piece picked up after it would light up the other player's too.
            const bool owned = ownership && IsPieceCode(k) && wgp1[k - 'a'] == 1;
            const bool marked = (repick == 1 && k == Man) || owned;
            const bool found = k == found1;
            const bool flipped = k > 'l';
            if (flipped) k -= 12;
            const int colour = PieceColour(static_cast<char>(k));

            int pattern = 0;
            int paint = colour;
            if (found)
                pattern = 3;
            else if (marked && ownership)
                pattern = 6;
            else if (marked && repick == 1)
                pattern = 3;
            else if (bottom)
                pattern = h1;
            else if (second)
                pattern = h2;
            else if (flipped && hatch == 1)
                pattern = 2;
            else if (k == '.') {
                pattern = 1;
                paint = bdColor - 95;
            }

            setfillpattern(ufilpat[pattern], paint & 15);
            bar(col * s, row * s, col * s + s, row * s + s);
        }
    }
    PointerSeesBoard(BoardLeft(), BoardTop(), s, rm, cm, &find[0][0], kGridCols, inAuto == 0 ? Man : '.');
    RedrawDone();
}

}  // namespace tessra
