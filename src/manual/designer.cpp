// SPDX-License-Identifier: GPL-3.0-or-later
// The board designer: the arrow keys move one hole at a time, K or Enter
// goes on to the next, ESC ends the design once no two holes coincide.
#include "manual/designer.h"

#include <cctype>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "platform/console.h"
#include "platform/key_wait.h"
#include "platform/keys.h"
#include "text/messages.h"

namespace tessra {

namespace {

constexpr const char* kInstruction =
    "Move holes with arrows then \"K\"eep for next hole. Press ESC when done";
constexpr const char* kEdge = "None of that tricky stuff";

// Moves the current hole one cell unless that leaves the board.
void MoveHole(int scan, int cur) {
    find[r[cur]][c[cur]] = '.';
    switch (scan) {
        case kUp:
            if (r[cur] == 0) Goof(kEdge, kNickname);
            else --r[cur];
            break;
        case kLeft:
            if (c[cur] == 0) Goof(kEdge, kNickname);
            else --c[cur];
            break;
        case kRight:
            if (c[cur] + 1 == cm) Goof(kEdge, kNickname);
            else ++c[cur];
            break;
        case kDown:
            if (r[cur] + 1 == rm) Goof(kEdge, kNickname);
            else ++r[cur];
            break;
        default: break;
    }
}

// Number of other holes on the current hole's cell, each one announced
// when `say` is set.
int Coinciding(int cur, bool say) {
    int n = 0;
    for (int k = HoleFirst(); k <= HoleLast(); ++k) {
        if (k == cur || r[k] != r[cur] || c[k] != c[cur]) continue;
        if (say) Goof("That would create a disturbance in the Force", kNickname);
        ++n;
    }
    return n;
}

}  // namespace

void Designer() {
    const int first = HoleFirst();
    const int last = HoleLast();
    if (first > last) return;

    Goof(kInstruction, kPlain);
    const int savedColour = bdColor;
    bdColor = 107;
    int cur = first;
    KeyWaitScope designing(KeyWait::kDesigner);

    for (bool done = false; !done;) {
        Show();
        const int key = getch();
        Goof(kInstruction, kPlain);
        if (key == 0) {
            const int scan = getch();
            if (scan == kUp || scan == kLeft || scan == kRight || scan == kDown) MoveHole(scan, cur);
        } else if (std::toupper(key) == 'K' || key == kEnter) {
            if (Coinciding(cur, true) == 0) cur = cur == last ? first : cur + 1;
        } else if (key == kEsc) {
            if (Coinciding(cur, false) != 0) Goof("You are not one with the Force Luke!", kPlain);
            else done = true;
        }
        for (int k = first; k <= last; ++k) find[r[k]][c[k]] = '^';
        find[r[cur]][c[cur]] = 'b';
    }

    find[r[cur]][c[cur]] = '^';
    bdColor = savedColour;
}

}  // namespace tessra
