// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a window.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launch/command_line.h"
#include "launch/player_folder.h"
#include "platform/backend.h"
#include "shell/startup.h"

namespace {

// The installed game plays in the player's folder; a game run from its build
// folder keeps to the current directory unless --data-dir names one.
int EnterPlayerFolder(const tessra::LaunchRequest& request) {
    // Looked up even when --data-dir is given, because that folder is seeded from it too.
    const std::string shipped = tessra::ShippedFolder();
    std::string folder = request.dataDir;
    if (folder.empty() && !shipped.empty()) {
        folder = tessra::DefaultPlayerFolder();
        if (folder.empty()) {
            std::fprintf(stderr, "tessra: no home folder for the player's files; use --data-dir DIR\n");
            return 1;
        }
    }
    // Neither an option nor an installed copy: nothing is created and the current directory stays.
    if (folder.empty()) return 0;
    std::string error, warning;
    // Only a folder that cannot be made stops the start; files that could not be copied come back
    // in warning, and play goes on.
    if (!tessra::SeedPlayerFolder(folder, shipped, &error, &warning)) {
        std::fprintf(stderr, "tessra: %s\n", error.c_str());
        return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "tessra: %s\n", warning.c_str());
    // Comes after the seeding, which must resolve a relative --data-dir against the directory the
    // game was started in; entering it first would make "saves" mean "saves/saves".
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "tessra: cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const tessra::LaunchRequest request = tessra::ParseCommandLine(argc, argv);
    switch (request.kind) {
        case tessra::LaunchKind::kHelp:
            std::fputs(tessra::HelpText().c_str(), stdout);
            return 0;
        case tessra::LaunchKind::kVersion:
            std::fputs(tessra::VersionText().c_str(), stdout);
            return 0;
        case tessra::LaunchKind::kUsageError:
            std::fprintf(stderr, "tessra: %s\nTry 'tessra --help' for more information.\n", request.error.c_str());
            return tessra::kUsageStatus;
        case tessra::LaunchKind::kPlay:
            break;
    }
    // Runs before the backend is chosen, so a folder error ends the program with status 1 and no
    // game started.
    if (const int status = EnterPlayerFolder(request)) return status;
    tessra::UseSdlBackend();
    // ProgramEnd carries an exit status up the stack to here, where it becomes the return value of
    // main; other exception types are not caught.
    try {
        return tessra::Main();
    } catch (const tessra::ProgramEnd& end) {
        return end.status;
    }
}
