// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the placement stack, the piece statuses and the grid describe one
// and the same board. Manual play changes the three in steps; between two
// keys they must agree again, whatever the keys were.
#pragma once

namespace tessra {

// nullptr when they agree, else one line saying what does not (kept until
// the next call). The active piece counts where it lies now, not where its
// entry still says until the next commit.
const char* BoardFault();

}  // namespace tessra
