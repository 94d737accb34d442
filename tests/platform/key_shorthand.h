// SPDX-License-Identifier: GPL-3.0-or-later
// The shorthand the key tests write their tables in.
#pragma once

#include "platform/keymap.h"

namespace tessra::keytest {

using platform::KeyAction;
using platform::KeyStroke;

constexpr unsigned S = platform::kModShift, C = platform::kModCtrl, A = platform::kModAlt,
                   L = platform::kModCaps;

}  // namespace tessra::keytest
