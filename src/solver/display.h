// What the player sees of a search besides the board: the near-miss counters.
#pragma once

namespace tessra {

void ShowCounters();  // bottom line, colour 9, got[0..2]

}  // namespace tessra
