// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/editor.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "platform/keys.h"
#include "platform/pointer_view.h"
#include "text/messages.h"

namespace tessra {

void GraphicEcho(char* nPt, int atX, int atY, int len, int min, int max) {
    // A refusal writes the message line in its own colour; the echo keeps
    // the colour the caller chose.
    const int colour = getcolor();
    // Clicks and wheel turns would arrive as keys the editor can only refuse
    // (the browser's page is still on the screen while a number is typed).
    const PointerScreen screen = pointerView.screen;
    pointerView.screen = PointerScreen::kNone;
    int p = 0;  // write position; n characters stand before it
    int n = 0;
    KeyWaitScope reading(min >= '0' && max <= '9' ? KeyWait::kNumber : KeyWait::kName);
    for (;;) {
        nPt[p] = static_cast<char>(getch());
        nPt[p + 1] = 0;
        if (nPt[p] == 0) getch();  // an extended key: its code goes, the 0 stays
        if (nPt[p] == kEnter) {
            nPt[p] = 0;
            pointerView.screen = screen;
            return;
        }
        // The refused key is blanked where it stands and p steps back, so the
        // next key lands on that cell again. Only one of the refusals applies
        // to a key: a refused first key must not be mistaken for a Backspace
        // by looking before the buffer.
        const signed char ch = static_cast<signed char>(nPt[p]);
        if ((ch < min || ch > max) && ch != kBackspace) {
            Goof("None of that wierd stuff", kNickname);
            nPt[p] = ' ';
            --p;
            --n;
        } else if (ch == kBackspace) {
            if (n == 0) {
                Goof("I hope you're having fun", kNickname);
                nPt[p] = ' ';
                --p;
                --n;
            } else {
                nPt[p] = ' ';
                nPt[p - 1] = ' ';
                p -= 2;
                n -= 2;
            }
        } else if (n == len) {
            Goof("This aint your thesis", kNickname);
            nPt[p] = ' ';
            --p;
            --n;
        }
        setviewport(atX, atY, atX + 9 * len, atY + 9, 0);
        clearviewport();
        setcolor(colour);
        outtextxy(0, 0, nPt);
        ++p;
        ++n;
    }
}

}  // namespace tessra
