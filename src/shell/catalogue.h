// SPDX-License-Identifier: GPL-3.0-or-later
// The board change: the seven boards (model/boards.h) and B to choose among them.
#pragma once

#include "model/boards.h"

namespace tessra {

void SetBoard(const BoardRow& row);  // the six values of one row
void BoardChange();                  // key B

}  // namespace tessra
