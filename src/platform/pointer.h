// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer input (mouse, touch) turned into the keys the game already knows,
// so every rule, refusal and tone applies to it unchanged. The translation
// sees the game only through the pointer view.
#pragma once

#include "platform/internal.h"
#include "platform/pointer_view.h"

namespace tessra::platform {

// kCancel ends a press without its release: a second finger came down, the
// window lost the pointer.
enum class PointerKind { kPress, kMove, kRelease, kWheel, kCancel };
enum class PointerButton { kLeft, kMiddle, kRight };

struct PointerEvent {
    PointerKind kind = PointerKind::kPress;
    PointerButton button = PointerButton::kLeft;
    int x = 0, y = 0;  // picture coordinates, 640x480
    int clicks = 1;    // 2 for the second press of a double click
    int notches = 0;   // wheel: positive away from the player
};

// What a press leaves behind for the moves and the release after it.
struct PointerState {
    bool dragging = false;
    char letter = 0;          // base letter of the piece being dragged
    bool wasActive = false;   // it was already in hand at the press
    bool moved = false;       // at least one arrow went out
    int col = 0, row = 0;     // the cell the piece was last moved to
    PointerScreen lastPress = PointerScreen::kNone;
};

// Writes at most `room` keys to `out` and returns how many. `prompt` is true
// while the game reads a key inside a command (a question, a choice): the
// board then takes no clicks, as a stray one would answer for the player.
int TranslatePointer(const PointerView& view, PointerState& state, const PointerEvent& event, bool prompt,
                     KeyStroke* out, int room);

// The picture drawn into an output of outW x outH pixels: whole multiples
// when they fit, else the largest fit, centred, aspect kept.
struct PictureRect {
    int x, y, w, h;
};
PictureRect PictureIn(int outW, int outH);
// A window position (in window units; the output may have more pixels than
// the window has units) to picture coordinates. They are filled in even
// beyond the picture's edges, where a drag may go; false there.
bool PictureFromWindow(double wx, double wy, int winW, int winH, int outW, int outH, int* px, int* py);

}  // namespace tessra::platform
