// SPDX-License-Identifier: GPL-3.0-or-later
// The board designer: moving the holes of 8X8, 5X13 and 8X15.
#pragma once

namespace tessra {

void Designer();

}  // namespace tessra
