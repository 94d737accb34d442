// SPDX-License-Identifier: GPL-3.0-or-later
// The installed game plays in a folder of the player's own, as the desktop
// expects, and starts it with the solutions it ships.
#include "launch/player_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef TESSRA_SHIPPED_RELATIVE
#define TESSRA_SHIPPED_RELATIVE "../share/games/tessra"
#endif

namespace tessra {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; a folder made here is the player's alone, as the XDG rules ask.
bool MakeFolders(const std::string& path, std::string* error) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = "cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!IsFolder(path)) {
        *error = path + " is not a folder";
        return false;
    }
    return true;
}

bool ReadAll(const std::string& path, std::vector<char>* bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) bytes->insert(bytes->end(), buf, buf + n);
    close(fd);
    return n == 0;
}

bool WriteAll(int fd, const std::vector<char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

constexpr const char* kBook = "wedgora.book";  // the computer's opening book

bool ReadShipped(const std::string& from, std::vector<char>* bytes, std::string* error) {
    if (ReadAll(from, bytes)) return true;
    *error = "cannot read " + from + ": " + std::strerror(errno);
    return false;
}

// The whole copy for `to` under the private name `tmp`, which the caller
// unlinks when it is done with it.
bool WriteAside(const std::string& to, const std::string& tmp, const std::vector<char>& bytes,
                std::string* error) {
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    ok = close(fd) == 0 && ok;
    if (!ok) *error = "cannot write " + to + ": " + std::strerror(errno);
    return ok;
}

// The copy is written whole under a private name and only then linked in
// under its own name, which fails if the player's file appeared meanwhile:
// a half-written copy is never taken for a player's file, and no file of the
// player's is replaced.
bool CopyIfMissing(const std::string& from, const std::string& to, std::string* error) {
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return true;
    std::vector<char> bytes;
    if (!ReadShipped(from, &bytes, error)) return false;
    const std::string tmp = to + ".seed-" + std::to_string(getpid());
    if (!WriteAside(to, tmp, bytes, error)) {
        unlink(tmp.c_str());
        return false;
    }
    bool ok = true;
    if (link(tmp.c_str(), to.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: create the name exclusively.
        const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ok = WriteAll(fd, bytes);
            ok = close(fd) == 0 && ok;
            if (!ok) unlink(to.c_str());
        } else {
            ok = errno == EEXIST;
        }
    }
    if (!ok) *error = "cannot write " + to + ": " + std::strerror(errno);
    unlink(tmp.c_str());
    return ok;
}

// The opening book is the game's, not the player's: the proven lines change
// with a release (a board's result was once overturned), so a copy that
// differs from the shipped book is replaced whole, by a rename. A link the
// player put there is left alone, as is anything that is not a file.
bool RefreshCopy(const std::string& from, const std::string& to, std::string* error) {
    struct stat st;
    if (lstat(to.c_str(), &st) != 0) return CopyIfMissing(from, to, error);
    if (!S_ISREG(st.st_mode)) return true;
    std::vector<char> shipped, mine;
    if (!ReadShipped(from, &shipped, error)) return false;
    if (ReadAll(to, &mine) && mine == shipped) return true;
    const std::string tmp = to + ".seed-" + std::to_string(getpid());
    if (WriteAside(to, tmp, shipped, error)) {
        if (rename(tmp.c_str(), to.c_str()) == 0) return true;
        *error = "cannot write " + to + ": " + std::strerror(errno);
    }
    unlink(tmp.c_str());
    return false;
}

}  // namespace

std::string ShippedFolderOf(const std::string& executable) {
    const std::size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string folder = executable.substr(0, slash + 1) + TESSRA_SHIPPED_RELATIVE;
    return IsFolder(folder) ? folder : "";
}

std::string ShippedFolder() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    return ShippedFolderOf(exe);
}

std::string DefaultPlayerFolder() {
    // A relative XDG_DATA_HOME is to be ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/tessra";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return "";
    return std::string(home) + "/.local/share/tessra";
}

bool SeedPlayerFolder(const std::string& folder, const std::string& shipped, std::string* error,
                      std::string* warning) {
    if (!MakeFolders(folder, error)) return false;
    if (shipped.empty()) return true;
    DIR* dir = opendir(shipped.c_str());
    if (!dir) {
        *warning = "cannot read " + shipped + ": " + std::strerror(errno);
        return true;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if ((name.size() > 4 && name.compare(name.size() - 4, 4, ".SOL") == 0) || name == kBook)
            names.push_back(name);  // the solutions, and the computer's opening book
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string why;
        const bool ok = name == kBook ? RefreshCopy(shipped + "/" + name, folder + "/" + name, &why)
                                               : CopyIfMissing(shipped + "/" + name, folder + "/" + name, &why);
        if (!ok)
            *warning += (warning->empty() ? "" : "\n") + why;
    }
    return true;
}

}  // namespace tessra
