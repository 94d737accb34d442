// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shared_files.h"

#include <sys/file.h>

#include <cerrno>

#include "platform/internal.h"

namespace tessra {

namespace {

// An advisory lock on the open file: the other copies on this machine keep
// to it. Only EINTR is worth another try; where there is no such lock the
// back end's hold is all there is.
void Lock(int fd, int how) {
    if (fd < 0) return;
    while (::flock(fd, how) != 0 && errno == EINTR) {
    }
}

}  // namespace

void HoldFile(const char* name, int fd, bool exclusive) {
    Lock(fd, exclusive ? LOCK_EX : LOCK_SH);
    platform::Current().FileHeld(name, exclusive);
}

void LetGoFile(const char* name, int fd) {
    platform::Current().FileLetGo(name);
    Lock(fd, LOCK_UN);
}

}  // namespace tessra
