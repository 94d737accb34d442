// SPDX-License-Identifier: GPL-3.0-or-later
// A child process's window that nobody sees, on SDL's offscreen driver (the
// audio driver is the caller's to choose first). Exits 3 when none opens.
#pragma once

#include <unistd.h>

#include <cstdlib>

#include "platform/backend.h"
#include "platform/graphics.h"

namespace tessra::testing {

inline void OpenHiddenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    UseSdlBackend();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) _exit(3);
}

}  // namespace tessra::testing
