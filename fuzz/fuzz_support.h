// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the fuzz harnesses: a private working directory, so that files a
// harness makes (solutions files, shots) never land in the tree.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tessra::fuzz {

// Creates a fresh directory under the temporary directory, makes it the
// working directory and returns its path. Call it from the first input, after
// libFuzzer has read the inputs named on its command line; corpus and artifact
// directories must then be absolute paths (fuzz/run.sh passes them so).
inline std::string EnterScratchDir(const char* harness) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("tessra-") + harness + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) {
        std::perror("tessra fuzz: scratch directory");
        std::abort();
    }
    return pattern;
}

// Empties the working directory between inputs.
inline void ClearScratchDir() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace tessra::fuzz
