// SPDX-License-Identifier: GPL-3.0-or-later
// The piece strip under the board with the key legend.
#pragma once

namespace tessra {

void ShowMen();

}  // namespace tessra
