// SPDX-License-Identifier: GPL-3.0-or-later
// The four help pages behind F1.
#pragma once

namespace tessra {

extern int help;  // page shown, 1..4; F1 opens where the player left
void ResetHelpState();  // the variables above back to their start values

// Pages with PgUp/PgDn (and the arrows) until Esc; then the main screen is
// redrawn and a paused search goes on.
void Help();

// Drawing of one page on the cleared screen, for Help and its tests.
void DrawHelpPage(int page);

}  // namespace tessra
