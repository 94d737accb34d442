// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a web page (built with Emscripten only).
#pragma once

namespace tessra {

// Installs the browser back end: the page's canvas, keys, Web Audio, clock.
void UseWebBackend();

}  // namespace tessra
