// SPDX-License-Identifier: GPL-3.0-or-later
// The game state as text, for the headless runner's <dump:NAME>.
#pragma once

#include <string>

namespace tessra {

std::string DumpState();

}  // namespace tessra
