// SPDX-License-Identifier: GPL-3.0-or-later
// Taking pieces off the board.
#pragma once

namespace tessra {

extern char ManZ;  // base letter asked for by a selective removal
void ResetRemovalState();  // the variables above back to their start values

void Zap();         // remove ManZ
void RemoveLast();  // X and Backspace

}  // namespace tessra
