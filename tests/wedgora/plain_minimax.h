// SPDX-License-Identifier: GPL-3.0-or-later
// A plain exhaustive minimax on a character grid (no pruning, no table,
// its own move generation): the reference the engine and what is built on
// it are checked against where positions are small.
#pragma once

#include "model/pieces.h"
#include "wedgora/engine.h"

namespace tessra::wedgora::plain {

// The minimax's own world: a grid of '.' free and '#' taken, and a pool.
struct Plain {
    int rows, cols;
    char cell[8][20];
    bool inPool[kPieces];
};

inline Plain FromEngine(const Board& b, const Position& pos) {
    Plain g{b.rows, b.cols, {}, {}};
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.cols; ++c) {
            const int i = b.cellIndex[r][c];
            g.cell[r][c] = i < 0 || (pos.occupied >> i & 1) ? '#' : '.';
        }
    for (int p = 0; p < kPieces; ++p) g.inPool[p] = pos.pool >> p & 1;
    return g;
}

inline bool Stamp(Plain& g, char letter, int rot, int row, int col, char code) {
    for (const Offset& o : kShape[letter - 'a'][rot - 1]) {
        const int r = row + o.dr, c = col + o.dc;
        if (r < 0 || r >= g.rows || c < 0 || c >= g.cols) return false;
        if (code == '#' && g.cell[r][c] != '.') return false;
    }
    for (const Offset& o : kShape[letter - 'a'][rot - 1]) g.cell[row + o.dr][col + o.dc] = code;
    return true;
}

inline long minimaxNodes = 0;
constexpr long kMinimaxCap = 40'000;  // beyond it a sample is skipped

// Value for the player to move, in the engine's encoding.
inline int Minimax(Plain& g) {
    if (++minimaxNodes > kMinimaxCap) return 0;  // the caller drops the sample
    static const char kMirror[kPieces] = {0, 0, 0, 0, 0, 'r', 0, 't', 'u', 'v', 'w', 'x'};
    int left = 0;
    for (bool b : g.inPool) left += b;
    int best = -1000;
    for (int p = 0; p < kPieces; ++p) {
        if (!g.inPool[p]) continue;
        const char letters[2] = {static_cast<char>('a' + p), kMirror[p]};
        for (char letter : letters) {
            if (!letter) continue;
            for (int rot = 1; rot <= 4; ++rot)
                for (int row = 0; row < g.rows; ++row)
                    for (int col = 0; col < g.cols; ++col) {
                        if (!Stamp(g, letter, rot, row, col, '#')) continue;
                        g.inPool[p] = false;
                        const int v = -Minimax(g);
                        g.inPool[p] = true;
                        Stamp(g, letter, rot, row, col, '.');
                        if (v > best) best = v;
                    }
        }
    }
    return best == -1000 ? EncodeLoss(left) : best;
}

}  // namespace tessra::wedgora::plain
