// SPDX-License-Identifier: GPL-3.0-or-later
// Where the installed game keeps the player's files, and the shipped
// solution files it starts them with.
#pragma once

#include <string>

namespace tessra {

// The folder of shipped solution files beside an installed executable
// (EXE/../share/games/tessra), or "" when the game runs from a build.
std::string ShippedFolder();
std::string ShippedFolderOf(const std::string& executable);

// $XDG_DATA_HOME/tessra, ~/.local/share/tessra without it; "" when neither
// a data home nor a home folder is known.
std::string DefaultPlayerFolder();

// Creates FOLDER (and its parents) and copies into it every shipped *.SOL
// that it lacks. A solutions file already there is never touched, whatever
// it holds. The opening book wedgora.book is the game's own: it is copied
// when missing and replaced when it differs from the shipped one (a link or
// folder in its place is left). False with a reason when the folder cannot
// be made; a file that cannot be copied is reported in `warning` and skipped.
bool SeedPlayerFolder(const std::string& folder, const std::string& shipped, std::string* error,
                      std::string* warning);

}  // namespace tessra
