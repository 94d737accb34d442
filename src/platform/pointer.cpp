// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer's meaning, screen by screen. A press on a piece is its key at
// once, so the piece is in hand before the drag that follows moves it; the
// arrows of a drag wait until the view shows that piece in hand, which keeps
// a refused pick-up from moving some other piece.
#include "platform/pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics.h"
#include "platform/keys.h"

namespace tessra::platform {

namespace {

constexpr KeyStroke kLeftKey{0, 0x4B}, kRightKey{0, 0x4D}, kUpKey{0, 0x48}, kDownKey{0, 0x50};
constexpr KeyStroke kPgUpKey{0, 0x49}, kPgDnKey{0, 0x51};
constexpr KeyStroke kSpinKey{'D', 0x20}, kBackSpinKey{'S', 0x1F}, kFlipKey{'F', 0x21}, kTakeKey{'T', 0x14};
static_assert(sizeof kPieceKeys == kStripPieces + 1);

KeyStroke PieceKey(char letter) { return {static_cast<unsigned char>(kPieceKeys[letter - 'a']), 0}; }

bool InPicture(int x, int y) { return x >= 0 && y >= 0 && x < kScreenW && y < kScreenH; }

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The cell under a point, counted from the board's origin; the shared edge
// line belongs to the later cell, as painted, and the outer edge to the last.
void CellAt(const PointerView& v, int x, int y, int* col, int* row) {
    *col = FloorDiv(x - v.boardLeft, v.cellSize);
    *row = FloorDiv(y - v.boardTop, v.cellSize);
    if (x == v.boardLeft + v.cols * v.cellSize) *col = v.cols - 1;
    if (y == v.boardTop + v.rows * v.cellSize) *row = v.rows - 1;
}

// Base letter of the piece painted under a point, 0 for none.
char PieceAt(const PointerView& v, int x, int y) {
    int col, row;
    CellAt(v, x, y, &col, &row);
    if (col < 0 || row < 0 || col >= v.cols || row >= v.rows) return 0;
    const char k = v.cells[row][col];
    if (k < 'a' || k > 'x') return 0;
    return k > 'l' ? static_cast<char>(k - 12) : k;
}

char StripPieceAt(const PointerView& v, int x, int y) {
    if (!v.stripShown || y < v.stripTop || y > v.stripBottom) return 0;
    for (int i = kStripPieces - 1; i >= 0; --i)
        if (x >= v.stripX[i]) return static_cast<char>('a' + i);
    return 0;
}

int Repeat(KeyStroke key, int times, KeyStroke* out, int room) {
    const int n = std::min(times, room);
    for (int i = 0; i < n; ++i) out[i] = key;
    return n < 0 ? 0 : n;
}

// Arrows toward the pointer's cell, one per cell, as many as there is room for.
int DragArrows(const PointerView& v, PointerState& s, int x, int y, KeyStroke* out, int room) {
    if (v.screen != PointerScreen::kBoard || v.active != s.letter) return 0;
    int col, row;
    CellAt(v, x, y, &col, &row);
    int n = 0;
    while (n < room && s.col != col) {
        out[n++] = col > s.col ? kRightKey : kLeftKey;
        s.col += col > s.col ? 1 : -1;
    }
    while (n < room && s.row != row) {
        out[n++] = row > s.row ? kDownKey : kUpKey;
        s.row += row > s.row ? 1 : -1;
    }
    if (n > 0) s.moved = true;
    return n;
}

int OnBoard(const PointerView& v, PointerState& s, const PointerEvent& e, KeyStroke* out, int room) {
    switch (e.kind) {
        case PointerKind::kWheel:
            return e.notches > 0 ? Repeat(kSpinKey, e.notches, out, room)
                                 : Repeat(kBackSpinKey, -e.notches, out, room);
        case PointerKind::kMove:
            return s.dragging ? DragArrows(v, s, e.x, e.y, out, room) : 0;
        case PointerKind::kCancel:
            s.dragging = false;
            return 0;
        case PointerKind::kRelease: {
            if (e.button != PointerButton::kLeft || !s.dragging) return 0;
            int n = DragArrows(v, s, e.x, e.y, out, room);
            s.dragging = false;
            // A click on the piece in hand is its key like any other click.
            if (!s.moved && s.wasActive && n < room) out[n++] = PieceKey(s.letter);
            return n;
        }
        case PointerKind::kPress:
            break;
    }
    if (!InPicture(e.x, e.y)) return 0;
    if (e.button == PointerButton::kRight) return Repeat(kSpinKey, 1, out, room);
    if (e.button == PointerButton::kMiddle) return Repeat(kFlipKey, 1, out, room);
    if (e.clicks >= 2) return Repeat(kFlipKey, 1, out, room);
    if (const char board = PieceAt(v, e.x, e.y)) {
        s.dragging = true;
        s.letter = board;
        s.wasActive = board == v.active;
        s.moved = false;
        CellAt(v, e.x, e.y, &s.col, &s.row);
        return s.wasActive ? 0 : Repeat(PieceKey(board), 1, out, room);
    }
    if (const char strip = StripPieceAt(v, e.x, e.y)) return Repeat(PieceKey(strip), 1, out, room);
    return 0;
}

// The browser takes over only its top-left board: the paging keys bring the
// clicked one there first, a column on with Left, a row on with Up.
int OnPage(const PointerView& v, const PointerEvent& e, KeyStroke* out, int room) {
    if (e.kind == PointerKind::kWheel)
        return e.notches > 0 ? Repeat(kPgUpKey, e.notches, out, room) : Repeat(kPgDnKey, -e.notches, out, room);
    if (e.kind != PointerKind::kPress || e.button != PointerButton::kLeft || e.clicks >= 2) return 0;
    if (!InPicture(e.x, e.y)) return 0;
    const int j = e.x / v.stepX, u = e.y / v.stepY;
    if (j >= v.columns || u >= v.perColumn) return 0;
    if (e.x - j * v.stepX >= v.smallW || e.y - u * v.stepY >= v.smallH) return 0;  // in a gap
    if (static_cast<long>(j) * v.perColumn + u >= v.pageShown) return 0;
    if (j + u + 1 > room) return 0;  // all of it or nothing: half would take another board
    int n = Repeat(kLeftKey, j, out, room);
    n += Repeat(kUpKey, u, out + n, room - n);
    out[n++] = kTakeKey;
    return n;
}

}  // namespace

int TranslatePointer(const PointerView& view, PointerState& state, const PointerEvent& event, bool prompt,
                     KeyStroke* out, int room) {
    if (event.kind == PointerKind::kCancel) state.dragging = false;
    if (room <= 0) return 0;
    const bool press = event.kind == PointerKind::kPress;
    const PointerScreen before = state.lastPress;
    if (press && event.button == PointerButton::kLeft) state.lastPress = view.screen;
    if (view.screen != PointerScreen::kBoard) state.dragging = false;

    switch (view.screen) {
        case PointerScreen::kBoard:
            if (prompt) {
                state.dragging = false;
                return 0;
            }
            // The second press of a double click that began elsewhere (a
            // board taken over in the browser) flips nothing.
            if (press && event.button == PointerButton::kLeft && event.clicks >= 2 &&
                before != PointerScreen::kBoard)
                return 0;
            return OnBoard(view, state, event, out, room);
        case PointerScreen::kBrowser:
            return OnPage(view, event, out, room);
        case PointerScreen::kNone:
            break;
    }
    return 0;
}

PictureRect PictureIn(int outW, int outH) {
    double scale = std::min(static_cast<double>(outW) / kScreenW, static_cast<double>(outH) / kScreenH);
    if (scale >= 1) scale = static_cast<int>(scale);
    PictureRect r;
    r.w = static_cast<int>(kScreenW * scale);
    r.h = static_cast<int>(kScreenH * scale);
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

bool PictureFromWindow(double wx, double wy, int winW, int winH, int outW, int outH, int* px, int* py) {
    if (winW <= 0 || winH <= 0 || outW <= 0 || outH <= 0) {
        *px = *py = -1;
        return false;
    }
    const PictureRect r = PictureIn(outW, outH);
    if (r.w <= 0 || r.h <= 0) {
        *px = *py = -1;
        return false;
    }
    const double ox = wx * outW / winW, oy = wy * outH / winH;
    *px = static_cast<int>(std::floor((ox - r.x) * kScreenW / r.w));
    *py = static_cast<int>(std::floor((oy - r.y) * kScreenH / r.h));
    return InPicture(*px, *py);
}

}  // namespace tessra::platform
