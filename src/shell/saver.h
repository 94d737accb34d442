// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver: the search as a show, with a result line per solution.
#pragma once

namespace tessra {

// F6 in the puzzle. Returns once a key is waiting; the key stays unread, so
// the main loop runs it as its next command.
void ScreenSaver();

}  // namespace tessra
