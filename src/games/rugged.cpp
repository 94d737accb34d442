// SPDX-License-Identifier: GPL-3.0-or-later
// RUGGED.TEN: twelve 25-byte records, best first, and the table F5 shows.
#include "games/rugged.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "games/games.h"
#include "games/survival.h"
#include "manual/manual.h"
#include "model/settings.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "platform/shared_files.h"
#include "screen/layout.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

namespace {

constexpr const char* kFileName = "RUGGED.TEN";
// The new table is written here in full and then renamed over the old one,
// so a failed write never leaves a torn table behind.
constexpr const char* kNewFileName = "RUGGED.NEW";

constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A line end as text mode reads it: LF, or CR and LF. A lone CR is one of
// the record's characters.
bool LineEnd(const unsigned char* file, long length, long at) {
    if (file[at] == '\n') return true;
    return file[at] == '\r' && at + 1 < length && file[at + 1] == '\n';
}

// At most `max` bytes from `at`, up to the end of the file or a line end.
int Field(const unsigned char* file, long length, long at, int max, char* out) {
    int n = 0;
    while (n < max && at + n < length && !LineEnd(file, length, at + n)) {
        out[n] = static_cast<char>(file[at + n]);
        ++n;
    }
    out[n] = 0;
    return n;
}

// Only the table's own bytes matter; anything after them is ignored.
long ReadFile(std::FILE* f, unsigned char buffer[kRuggedFileSize]) {
    return static_cast<long>(std::fread(buffer, 1, kRuggedFileSize, f));
}

// Where the table is, and what it is like.
struct Table {
    char path[PATH_MAX];  // RUGGED.TEN, or the file a link by that name leads to
    bool exists;
    mode_t mode;  // the old table's permissions, which the new one keeps
};

// A link named RUGGED.TEN is followed, so the new table replaces its target
// and the link stays. The table opened for update (made when there is none:
// *made), or -1 when the name is there but leads to no regular file that can
// be opened for update: a directory, a dangling link, a table without write
// permission.
int OpenTable(Table* t, bool* made) {
    *made = false;
    struct stat st;
    if (::lstat(kFileName, &st) != 0) {
        if (errno != ENOENT) return -1;
        std::snprintf(t->path, sizeof t->path, "%s", kFileName);
        t->exists = false;
        const int fd = ::open(kFileName, O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
        *made = fd >= 0;
        return fd;
    }
    if (S_ISLNK(st.st_mode)) {
        if (!::realpath(kFileName, t->path)) return -1;
    } else {
        std::snprintf(t->path, sizeof t->path, "%s", kFileName);
    }
    const int fd = OpenRegular(t->path, O_RDWR, &st);
    if (fd < 0) return -1;
    t->exists = true;
    t->mode = st.st_mode & 07777;
    return fd;
}

// Written in full beside the table, then renamed over it.
bool WriteNewTable(const Table& t, const unsigned char image[kRuggedFileSize]) {
    char newPath[PATH_MAX + sizeof "RUGGED.NEW"];
    const char* slash = std::strrchr(t.path, '/');
    const int dirLength = slash ? static_cast<int>(slash - t.path + 1) : 0;
    std::snprintf(newPath, sizeof newPath, "%.*s%s", dirLength, t.path, kNewFileName);
    // Not through a link of that name: the rename would put the link in
    // the table's place.
    const int fd = ::open(newPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = ::write(fd, image, kRuggedFileSize) == kRuggedFileSize;
    if (t.exists) ok = ok && ::fchmod(fd, t.mode) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(newPath, t.path) == 0;
    if (!ok) ::unlink(newPath);
    return ok;
}

// Another copy of the game may be entering its players at the same time:
// the table is read and replaced under an exclusive hold on the file, so
// neither copy puts back a table without the other's players. The hold is
// on the file as its name now finds it: a table replaced while this copy
// waited is held anew. -1 when there is no table to open or make.
int HoldTable(Table* t, bool* made) {
    for (int tries = 0; tries < 100; ++tries) {
        const int fd = OpenTable(t, made);
        if (fd < 0 && errno == EEXIST) continue;  // another copy made it first
        if (fd < 0) return -1;
        struct stat held, now;
        HoldFile(kFileName, fd, true);
        if (::fstat(fd, &held) == 0 && ::stat(t->path, &now) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino)
            return fd;
        LetGoFile(kFileName, fd);
        ::close(fd);
    }
    return -1;
}

// The table as the held file has it now.
long ReadHeldTable(int fd, unsigned char buffer[kRuggedFileSize]) {
    long length = 0;
    while (length < kRuggedFileSize) {
        const ssize_t got = ::pread(fd, buffer + length, static_cast<std::size_t>(kRuggedFileSize - length),
                                    static_cast<off_t>(length));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += got;
    }
    return length;
}

// `unused`: the file was made here and nothing went into it, so it goes again.
void LetGoTable(const Table& t, int fd, bool unused) {
    struct stat st;
    if (unused && ::fstat(fd, &st) == 0 && st.st_size == 0) ::unlink(t.path);
    LetGoFile(kFileName, fd);
    ::close(fd);
}

void Complain(const char* text) {
    Goof(text, kPlain);
    delay(5000);  // the end of the game clears the message line next
}

}  // namespace

void RuggedDate(const struct date& d, char out[8]) {
    const int month = d.da_mon >= 1 && d.da_mon <= 12 ? d.da_mon : 1;
    int day = d.da_day;
    if (day < 0 || day > 99) day = 0;
    int year = d.da_year % 100;  // 2100 must not widen the record
    if (year < 0) year += 100;
    std::snprintf(out, 8, "%2d%3s%2d", day, kMonths[month - 1], year);
}

void RuggedRecord(float average, int rounds, const char* name, const char* dateText,
                  char out[kRuggedTextSize + 1]) {
    // Each field keeps its width, so the record stays 23 characters.
    if (rounds > 9999) rounds = 9999;
    if (rounds < 0) rounds = 0;
    if (!(average >= 0)) average = 0;
    if (average > 9.99f) average = 9.99f;
    char text[64];
    std::snprintf(text, sizeof text, "%1.2f%4d%-8.8s%.7s", static_cast<double>(average), rounds, name,
                  dateText);
    std::memset(out, ' ', kRuggedTextSize);
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n < kRuggedTextSize ? n : kRuggedTextSize);
    out[kRuggedTextSize] = 0;
}

void RuggedRead(const unsigned char* file, long length, RuggedTable table) {
    for (int i = 0; i <= kRuggedRecords; ++i) {
        std::memset(table[i], ' ', kRuggedTextSize);
        table[i][kRuggedTextSize] = 0;
    }
    for (int i = 0; i < kRuggedRecords; ++i) {
        const long at = static_cast<long>(i) * kRuggedRecordSize;
        // A record ends at 23 bytes or at a line end; the rest of it is blank.
        for (int k = 0; k < kRuggedTextSize && at + k < length && !LineEnd(file, length, at + k); ++k)
            table[i][k] = static_cast<char>(file[at + k]);
    }
}

void RuggedInsert(RuggedTable table, const char* record) {
    int i = kRuggedRecords - 1;
    while (i >= 0 && std::memcmp(record, table[i], kRuggedTextSize) > 0) {
        std::memcpy(table[i + 1], table[i], kRuggedTextSize + 1);
        --i;
    }
    std::memcpy(table[i + 1], record, kRuggedTextSize);
    table[i + 1][kRuggedTextSize] = 0;
}

void RuggedImage(const RuggedTable table, unsigned char out[kRuggedFileSize]) {
    for (int i = 0; i < kRuggedRecords; ++i) {
        unsigned char* rec = out + i * kRuggedRecordSize;
        std::memcpy(rec, table[i], kRuggedTextSize);
        rec[kRuggedTextSize] = '\r';
        rec[kRuggedTextSize + 1] = '\n';
    }
}

int RuggedLines(const unsigned char* file, long length, RuggedLine lines[kRuggedRecords]) {
    int n = 0;
    for (; n < kRuggedRecords; ++n) {
        const long at = static_cast<long>(n) * kRuggedRecordSize;
        if (at >= length) break;
        RuggedLine& line = lines[n];
        Field(file, length, at + 8, 8, line.name);
        Field(file, length, at, 4, line.average);
        Field(file, length, at + 4, 4, line.rounds);
        Field(file, length, at + 16, 7, line.date);
    }
    return n;
}

void TenRcrd() {
    struct date today;
    getdate(&today);
    char dateText[8];
    RuggedDate(today, dateText);

    Table where;
    bool made = false;
    const int fd = HoldTable(&where, &made);
    if (fd < 0) {
        // There but not ours to change (or not readable): leave it alone.
        Complain("Cannot open RUGGED.TEN file");
        return;
    }
    unsigned char file[kRuggedFileSize];
    const long length = ReadHeldTable(fd, file);
    RuggedTable table;
    RuggedRead(file, length, table);

    const int players = pyMax == 2 ? 2 : 1;
    for (int t = 0; t < players; ++t) {
        // The turns player t has completed; the round in play is not one.
        if (players == 1 || (t == 0 && pn == 0) || (t == 1 && pn == 1)) --round;
        const char* name = t == 0 ? name1 : name2;
        char record[kRuggedTextSize + 1];
        RuggedRecord(round > 0 ? gmTot[t] / static_cast<float>(round) : 0.0f, round, name, dateText,
                     record);
        RuggedInsert(table, record);
    }

    unsigned char image[kRuggedFileSize];
    RuggedImage(table, image);
    const bool written = WriteNewTable(where, image);
    LetGoTable(where, fd, made && !written);
    if (!written) Complain("Cannot write RUGGED.TEN file");
}

void RuggedShow() {
    if (zF == kTwoPlayerTurnMode || zF == kTwoPlayerKeptMode) {
        Goof("We know no Wedgora masters", kNickname);
        return;
    }
    HoldFile(kFileName, -1, false);  // the table as another copy may just have left it
    // A directory or a pipe by the name is no table.
    std::FILE* f = OpenRegularForReading(kFileName);
    if (!f) {
        LetGoFile(kFileName, -1);
        Goof("Cannot open RUGGED.TEN file! Need qualifying game.", kPlain);
        return;
    }
    unsigned char file[kRuggedFileSize];
    const long length = ReadFile(f, file);
    std::fclose(f);
    LetGoFile(kFileName, -1);

    ClearRect(kWholeScreen);
    setcolor(14);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(170, 0, "RUGGED TENACIANS");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(260, 50, "PTA      Rounds");
    setcolor(13);
    RuggedLine lines[kRuggedRecords];
    const int shown = RuggedLines(file, length, lines);
    for (int i = 0; i < shown; ++i) {
        char text[80];
        std::snprintf(text, sizeof text, "%2d)  %.8s   %.4s     %.4s     %.7s", i + 1, lines[i].name,
                      lines[i].average, lines[i].rounds, lines[i].date);
        outtextxy(130, 70 + 30 * i, text);
    }
    setcolor(14);
    outtextxy(150, 442, "(At least 6 rounds needed to qualify)");
    outtextxy(220, 455, "Press any key to exit");

    {
        KeyWaitScope reading(KeyWait::kAnyKey);
        if (getch() == 0) getch();
    }
    ClearRect(kWholeScreen);
    if (zF != kPuzzleMode) Redun(kRedunGameLines);
    Messages();
    ShowMen();
}

}  // namespace tessra
