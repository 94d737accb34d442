// SPDX-License-Identifier: GPL-3.0-or-later
// The window build's command line: help, version and the player's folder.
#pragma once

#include <string>

namespace tessra {

enum class LaunchKind { kPlay, kHelp, kVersion, kUsageError };

struct LaunchRequest {
    LaunchKind kind = LaunchKind::kPlay;
    std::string dataDir;  // --data-dir, empty when not given
    std::string error;    // what was wrong, for kUsageError
};

LaunchRequest ParseCommandLine(int argc, const char* const* argv);

// The texts the options print, each ending in a line break.
std::string HelpText();
std::string VersionText();

constexpr int kUsageStatus = 2;

}  // namespace tessra
