// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line editor for names and numbers: the screen never leaves
// graphics mode, so typed text is echoed with the graphics font.
#pragma once

namespace tessra {

// Reads keys until Enter into nPt (at least len + 2 characters), echoing
// the line at (atX, atY) in the drawing colour of the call. Accepts the
// characters min..max compared as signed 8-bit values, at most len of them;
// Backspace takes the last one back. There is no way to cancel.
void GraphicEcho(char* nPt, int atX, int atY, int len, int min, int max);

}  // namespace tessra
