// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the game's files: only regular files, and never waiting on one.
#pragma once

#include <sys/stat.h>

#include <cstdio>

namespace tessra {

// open(2) with `flags` (O_NONBLOCK and O_CLOEXEC added): a pipe by the name
// must not wait for a writer, and a directory, pipe or device is no file of
// the game's. -1 when there is no regular file to open; *st describes it.
int OpenRegular(const char* name, int flags, struct stat* st);

// The same for reading through stdio; nullptr when there is no regular file.
std::FILE* OpenRegularForReading(const char* name);

}  // namespace tessra
