// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

namespace tessra {

// Opens by name first, then checks the type on the descriptor itself, so the answer holds for the
// very file returned.
int OpenRegular(const char* name, int flags, struct stat* st) {
    const int fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularForReading(const char* name) {
    struct stat st;
    const int fd = OpenRegular(name, O_RDONLY, &st);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    // On failure fdopen has not taken over the descriptor, so it is closed here.
    if (!f) ::close(fd);
    return f;
}

}  // namespace tessra
