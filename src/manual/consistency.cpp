// SPDX-License-Identifier: GPL-3.0-or-later
// The agreement of stack, statuses and grid, checked from the outside: the
// pieces are stamped in thought from their entries and the grid compared.
#include "manual/consistency.h"

#include <cstdarg>
#include <cstdio>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"

namespace tessra {

namespace {

char fault[160];

const char* Fault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(fault, sizeof fault, format, args);
    va_end(args);
    return fault;
}

// The letters that occur: a..l and the six flipped forms.
bool PieceLetter(char letter) {
    if (letter >= 'a' && letter <= 'l') return true;
    return letter > 'l' && letter <= 'x' && kFlippedLetter[BaseLetter(letter) - 'a'] == letter;
}

bool Chiral(char base) { return kFlippedLetter[base - 'a'] != 0; }

bool IsHole(int row, int col) {
    for (int k = HoleFirst(); k <= HoleLast(); ++k)
        if (r[k] == row && c[k] == col) return true;
    return false;
}

bool OnBoard(int row, int col) { return row >= 0 && row < rm && col >= 0 && col < cm; }

struct Piece {
    char letter;
    int rot, rf, cf;
};

}  // namespace

const char* BoardFault() {
    if (progCt < 0 || progCt > 36 || progCt % 3 != 0) return Fault("progCt %d", progCt);
    for (int k = 36; k < 39; ++k)
        if (progA[k] != 0) return Fault("progA[%d] is %d after the twelfth entry", k, progA[k]);
    if (nxManA[12] != 'a') return Fault("nxManA[12] is '%c'", nxManA[12]);

    // Inside a run (the store's question) the search's empty pool leaves 'm'.
    const bool active = Man != '.' && Man != 0 && !(Man == 'm' && inAuto == 1);
    if (active) {
        if (!PieceLetter(Man)) return Fault("Man is %d", Man);
        if (Rot < 1 || Rot > 4) return Fault("Rot %d for %c", Rot, Man);
        if (!OnBoard(Rf, Cf)) return Fault("anchor %d,%d of %c off the board", Rf, Cf, Man);
    }

    // Which pieces lie where: the entries, the active piece as it lies now.
    Piece pieces[12];
    bool stacked[12] = {};
    int count = 0;
    for (int k = 0; k < progCt; k += 3) {
        Piece p;
        DecodeEntry(progA + k, &p.letter, &p.rot, &p.rf, &p.cf);
        if (!PieceLetter(p.letter)) return Fault("entry %d holds letter %d", k / 3, p.letter);
        const int base = BaseLetter(p.letter) - 'a';
        if (stacked[base]) return Fault("%c twice on the stack", base + 'a');
        stacked[base] = true;
        if (active && BaseLetter(Man) == base + 'a') p = {Man, Rot, Rf, Cf};
        if (p.rot < 1 || p.rot > 4) return Fault("entry %d: Rot %d", k / 3, p.rot);
        if (!OnBoard(p.rf, p.cf)) return Fault("entry %d: %c anchored off the board at %d,%d", k / 3, p.letter, p.rf, p.cf);
        pieces[count++] = p;
    }

    for (int base = 0; base < 12; ++base) {
        const char letter = static_cast<char>('a' + base);
        const char status = nxManA[base];
        if (!stacked[base]) {
            if (status != 'z' && status != (Chiral(letter) ? 'b' : 'a'))
                return Fault("%c is off the board with status '%c'", letter, status);
            continue;
        }
        char lies = letter;
        for (int i = 0; i < count; ++i)
            if (BaseLetter(pieces[i].letter) == letter) lies = pieces[i].letter;
        const char expected = IsFlipped(lies) ? 'w' : Chiral(letter) ? 'v' : 'u';
        if (status != expected) return Fault("%c lies as %c with status '%c'", letter, lies, status);
    }
    // Between the games' turns the active piece may be one out of play.
    if (active && !stacked[BaseLetter(Man) - 'a'] && StatusOf(Man) != 'z' && !BetweenTurns())
        return Fault("the active piece %c is not on the stack", Man);

    // Each board cell, by the pieces that cover it (one bit per piece).
    unsigned short cover[8][20] = {};
    for (int i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        for (const Offset& o : kShape[p.letter - 'a'][p.rot - 1]) {
            const int row = p.rf + o.dr, col = p.cf + o.dc;
            if (OnBoard(row, col)) {
                cover[row][col] |= static_cast<unsigned short>(1u << i);
                continue;
            }
            if (inAuto == 1) return Fault("%c at %d,%d Rot %d lies off the board during a search", p.letter, p.rf, p.cf, p.rot);
            // Off the board the cell lies in the frame or the guard storage,
            // unless it runs past a row end into a neighbouring board row.
            const int at = row * kGridCols + col;
            const int storedRow = at >= 0 ? at / kGridCols : -1 - (-1 - at) / kGridCols;
            const int storedCol = at - storedRow * kGridCols;
            if (OnBoard(storedRow, storedCol))
                return Fault("%c at %d,%d Rot %d: its cell %d,%d lies on board cell %d,%d", p.letter, p.rf,
                             p.cf, p.rot, row, col, storedRow, storedCol);
        }
    }

    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) {
            const char cell = find[row][col];
            const unsigned by = cover[row][col];
            const bool hole = IsHole(row, col);
            if (by == 0) {
                if (cell != (hole ? '^' : '.'))
                    return Fault("cell %d,%d holds '%c' and no piece covers it", row, col, cell);
                continue;
            }
            // The search places no piece over another or over a hole.
            if (inAuto == 1 && ((by & (by - 1)) != 0 || hole))
                return Fault("cell %d,%d is covered twice during a search", row, col);
            if (cell == '^') {
                if (!hole) return Fault("cell %d,%d holds '^' under a piece", row, col);
                continue;
            }
            bool one = false;
            for (int i = 0; i < count; ++i)
                if ((by >> i & 1u) != 0 && pieces[i].letter == cell) one = true;
            if (!one) return Fault("cell %d,%d holds '%c', not a piece that covers it", row, col, cell);
        }
    return nullptr;
}

}  // namespace tessra
