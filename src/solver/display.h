// SPDX-License-Identifier: GPL-3.0-or-later
// What the player sees of a search besides the board: the near-miss counters.
#pragma once

namespace tessra {

void ShowCounters();  // bottom line, colour 9, got[0..2]

// Called after the counters at every redraw during a search, when set: lets
// the tests and the benchmark see each picture the player sees.
using ShowWatch = void (*)();
extern ShowWatch showWatch;

}  // namespace tessra
