// SPDX-License-Identifier: GPL-3.0-or-later
// What the pointer may know of the picture. The drawing code fills it in as
// it draws; the platform's pointer translation only reads it, so a click
// always means what the player saw at that moment.
#pragma once

namespace tessra {

enum class PointerScreen { kNone, kBoard, kBrowser };

constexpr int kViewRows = 9, kViewCols = 21;  // room for any board
constexpr int kStripPieces = 12;

struct PointerView {
    PointerScreen screen = PointerScreen::kNone;

    // The board as last painted: origin, cell edge, the cell codes.
    int boardLeft = 0, boardTop = 0, cellSize = 1, rows = 0, cols = 0;
    char cells[kViewRows][kViewCols] = {};
    char active = 0;  // base letter of the piece the arrows move, 0 for none

    // The piece strip: piece i's column runs from stripX[i] to stripX[i+1]-1.
    bool stripShown = false;
    int stripX[kStripPieces] = {};
    int stripTop = 0, stripBottom = 0;

    // The solutions browser's page: small boards column by column.
    long pageFirst = 0;   // solution number of the top-left board
    long pageShown = 0;   // boards drawn on the page
    int perColumn = 1, columns = 0;
    int smallW = 0, smallH = 0;  // a small board's extent, edges included
    int stepX = 1, stepY = 1;    // from one board's corner to the next
};

extern PointerView pointerView;

// `grid` holds `rows` rows of `stride` codes; `man` is the piece in hand
// ('.' or 0 for none).
void PointerSeesBoard(int left, int top, int cell, int rows, int cols, const char* grid, int stride, char man);
void PointerSeesStrip(const int x[kStripPieces], int top, int bottom);
void PointerSeesPage(long first, long shown, int perColumn, int columns, int smallW, int smallH, int stepX,
                     int stepY);
// Called for every cleared rectangle: what it wipes is no longer there to click.
void PointerSeesCleared(int x0, int y0, int x1, int y1);

}  // namespace tessra
