// SPDX-License-Identifier: GPL-3.0-or-later
// Painting the board from the grid.
#pragma once

namespace tessra {

extern const char ufilpat[11][8];
extern int h1, h2;       // shimmer phases
extern int wgp1[24];     // two-player ownership flags by cell code 'a'..'x'
extern int found1;       // letter to highlight once, 0 for none
void ResetPaintState();  // the variables above back to their start values

void Show();  // counters during a search, then every board cell

}  // namespace tessra
