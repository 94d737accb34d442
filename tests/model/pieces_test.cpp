// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessra {
namespace {

using Cell = std::pair<int, int>;
using Cells = std::set<Cell>;

// Checks the kShape table and the piece colours against independent descriptions of the twelve
// pentominoes. Small helpers turn table rows into sets of cells that can be turned, mirrored and
// compared. The first test settles which pentomino each letter is, whatever its position; the
// later ones pin down the turns, the mirror images, the order of the first three cells and some
// exact anchors. No test changes any state, so they can run in any order.
const std::string kUsed = "abcdefghijklrtuvwx";

// Rot counts from 1 while the table counts from 0. The set drops repeated offsets, so a shape
// listing a cell twice ends up with fewer than five.
Cells CellsOf(char letter, int rot) {
    Cells out;
    for (const Offset& o : kShape[letter - 'a'][rot - 1]) out.insert({o.dr, o.dc});
    return out;
}

// Rows grow downward, so (r, c) to (c, -r) is clockwise: right (0, 1) becomes down (1, 0), then
// left (0, -1).
Cells Turned(const Cells& cells) {  // a quarter turn clockwise about the anchor
    Cells out;
    for (auto [r, c] : cells) out.insert({c, -r});
    return out;
}

Cells Normalised(const Cells& cells) {
    // 99 only has to exceed every offset. Shifting the lowest row and column to 0 makes equal
    // shapes equal sets wherever their anchors lie.
    int r0 = 99, c0 = 99;
    for (auto [r, c] : cells) r0 = std::min(r0, r), c0 = std::min(c0, c);
    Cells out;
    for (auto [r, c] : cells) out.insert({r - r0, c - c0});
    return out;
}

// The free form: the smallest of the eight turns and mirror images.
Cells FreeForm(Cells cells) {
    // Empty means no candidate yet. Which form counts as smallest doesn't matter, as long as all
    // eight variants of a shape lead to the same one.
    Cells best;
    for (int mirror = 0; mirror < 2; ++mirror) {
        for (int turn = 0; turn < 4; ++turn) {
            Cells n = Normalised(cells);
            if (best.empty() || n < best) best = n;
            cells = Turned(cells);
        }
        // Four quarter turns have brought cells back to where they began, so this mirrors the
        // original shape for the second round.
        Cells m;
        for (auto [r, c] : cells) m.insert({-r, c});
        cells = m;
    }
    return best;
}

Cells FromPicture(const std::vector<std::string>& rows) {
    Cells out;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
            if (rows[r][c] == '#') out.insert({r, c});
    return out;
}

TEST(Pieces, EveryShapeIsTheNamedPentomino) {
    const std::vector<std::pair<char, std::vector<std::string>>> named = {
        {'a', {".#.", "###", ".#."}},  // X
        {'b', {"#####"}},              // I
        {'c', {"#..", "##.", ".##"}},  // W
        {'d', {"#..", "#..", "###"}},  // V
        {'e', {"###", ".#.", ".#."}},  // T
        {'f', {"##.", ".#.", ".##"}},  // Z
        {'g', {"#.#", "###"}},         // U
        {'h', {".##", "##.", ".#."}},  // F
        {'i', {"##", "##", "#."}},     // P
        {'j', {"####", "#..."}},       // L
        {'k', {"####", ".#.."}},       // Y
        {'l', {"###.", "..##"}},       // N
    };
    for (const auto& [letter, picture] : named) {
        const Cells want = FreeForm(FromPicture(picture));
        for (char form : {letter, static_cast<char>(letter + 12)}) {
            // The letters m to q and s are not in use: their base pieces a to e and g equal their
            // own mirror image, so a flip would add nothing.
            if (kUsed.find(form) == std::string::npos) continue;
            for (int rot = 1; rot <= 4; ++rot) {
                const Cells cells = CellsOf(form, rot);
                ASSERT_EQ(cells.size(), 5u) << form << " Rot " << rot;
                EXPECT_EQ(FreeForm(cells), want) << form << " Rot " << rot;
                // The free form ignores position, so the anchor needs its own check: it must be
                // one of the five cells.
                EXPECT_TRUE(cells.count({0, 0})) << form << " Rot " << rot << ": anchor not a cell";
            }
        }
    }
}

TEST(Pieces, EachRotIsAQuarterTurnOfThePreviousAboutTheAnchor) {
    // The X is the exception: its anchor is an arm, and every Rot is the same stamp.
    for (char letter : kUsed)
        for (int rot = 1; rot <= 3; ++rot)
            if (letter != 'a') {
                // Three comparisons are enough: if each Rot is a turn of the one before, a fourth
                // turn leads back to Rot 1.
                EXPECT_EQ(CellsOf(letter, rot + 1), Turned(CellsOf(letter, rot))) << letter << " Rot " << rot;
            }
}

TEST(Pieces, FlippedRotOneIsTheUnflippedMirroredTopToBottom) {
    for (char letter : std::string("fhijkl")) {
        Cells mirrored;
        for (auto [r, c] : CellsOf(letter, 1)) mirrored.insert({-r, c});
        // The mirror line is the anchor's row. For l, the cells (1, 2) and (1, 3) become (-1, 2)
        // and (-1, 3) in x, while the spine in row 0 stays put.
        EXPECT_EQ(CellsOf(static_cast<char>(letter + 12), 1), mirrored) << letter;
    }
}

TEST(Pieces, FirstThreeCellsAreTheSpineInItsDirection) {
    const Cell step[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (char letter : kUsed) {
        // The staircase c has no three cells in a line, so it has no spine to check.
        if (letter == 'c') continue;
        for (int rot = 1; rot <= 4; ++rot) {
            // Read straight from the table, because a set would lose the order. DrawMan's spine
            // test during the search relies on the second and third cells being the spine.
            const Offset* s = kShape[letter - 'a'][rot - 1];
            const Cell dir = letter == 'a' ? Cell{0, 1} : step[rot - 1];
            EXPECT_EQ(s[0].dr, 0);
            EXPECT_EQ(s[0].dc, 0);
            EXPECT_EQ(Cell(s[1].dr, s[1].dc), dir) << letter << " Rot " << rot;
            EXPECT_EQ(Cell(s[2].dr, s[2].dc), Cell(2 * dir.first, 2 * dir.second)) << letter << " Rot " << rot;
        }
    }
}

TEST(Pieces, TabulatedAnchorsOfStoredShapes) {
    // b Rot 3 at (0,4) and Rot 1 at (0,0) cover the same cells.
    Cells rot3;
    for (auto [r, c] : CellsOf('b', 3)) rot3.insert({r, c + 4});
    EXPECT_EQ(rot3, CellsOf('b', 1));
    for (int rot = 2; rot <= 4; ++rot) EXPECT_EQ(CellsOf('a', rot), CellsOf('a', 1));
    EXPECT_EQ(CellsOf('x', 4), (Cells{{0, 0}, {-1, 0}, {-2, 0}, {-2, -1}, {-3, -1}}));
    EXPECT_EQ(CellsOf('c', 3), (Cells{{0, 0}, {0, -1}, {-1, -1}, {-1, -2}, {-2, -2}}));
    // No cell lies more than four rows or columns from its anchor.
    for (char letter : kUsed)
        for (int rot = 1; rot <= 4; ++rot)
            for (auto [r, c] : CellsOf(letter, rot)) {
                // The straight piece reaches this limit, with its anchor at one end. A longer
                // reach would need more room around the board in the grid store.
                EXPECT_LE(std::abs(r), 4);
                EXPECT_LE(std::abs(c), 4);
            }
}

TEST(Pieces, ColoursBelongToTheBasePiece) {
    const int want[12] = {4, 1, 2, 5, 6, 14, 13, 9, 10, 11, 12, 3};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(PieceColour(static_cast<char>('a' + k)), want[k]);
    for (char letter : std::string("fhijkl"))
        EXPECT_EQ(PieceColour(static_cast<char>(letter + 12)), PieceColour(letter)) << letter;
    // A hole is not a piece and gets colour 0.
    EXPECT_EQ(PieceColour('^'), 0);
}

}  // namespace
}  // namespace tessra
