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

// Creates FOLDER (and its parents) and copies into it every shipped *.SOL, and
// the opening book wedgora.book, that it lacks. A file already there is never
// touched, whatever it holds. False with a reason when the folder cannot be
// made; a file that cannot be copied is reported in `warning` and skipped.
bool SeedPlayerFolder(const std::string& folder, const std::string& shipped, std::string* error,
                      std::string* warning);

}  // namespace tessra
