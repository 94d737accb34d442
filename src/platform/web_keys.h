// SPDX-License-Identifier: GPL-3.0-or-later
// Physical key names as a browser reports them (KeyboardEvent.code) turned
// into the usage IDs that the key map takes, so the page and the window
// agree on every key.
#pragma once

namespace tessra::platform {

// 0 for a name the game has no use for.
int UsageOfCode(const char* code);

}  // namespace tessra::platform
