// SPDX-License-Identifier: GPL-3.0-or-later
// The rounds file: written a line at a time at the end of the file, read a
// line at a time, never rewritten.
#include "games/roundlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "games/games.h"
#include "games/opponent.h"
#include "manual/holes.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/files.h"
#include "platform/shared_files.h"
#include "text/messages.h"

namespace tessra {

namespace {

// AppendRoundLine compares bytes against the header and sizes its buffer by this length, which
// leaves out both the terminator and the line end.
constexpr int kHeaderLength = static_cast<int>(std::char_traits<char>::length(kRoundLogHeader));

// Appends to out at *used; false once it would not fit.
bool Put(char* out, int size, int* used, const char* format, ...) __attribute__((format(printf, 4, 5)));
bool Put(char* out, int size, int* used, const char* format, ...) {
    if (*used >= size) return false;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out + *used, static_cast<std::size_t>(size - *used), format, args);
    va_end(args);
    // vsnprintf returns the length the text would have had, so n equal to the room left already
    // means the last character gave way to the terminator. *used then stays put, and out may hold
    // a cut piece that the caller must discard.
    if (n < 0 || n >= size - *used) return false;
    *used += n;
    return true;
}

// Takes the whole text as one decimal number within low..high; empty text, trailing characters or
// overflow fail and leave *out alone. errno is cleared first because strtol sets it on overflow
// but does not reset it on success.
bool ParseInt(const char* text, int low, int high, int* out) {
    if (*text == 0) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != 0 || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

// A name of 1 to 8 characters is copied with its terminator, at most 9 bytes, so it fits the
// 10-byte fields of Round.
bool ParseName(const char* text, char out[10]) {
    const std::size_t n = std::strlen(text);
    if (n == 0 || n > 8) return false;
    std::memcpy(out, text, n + 1);
    return true;
}

// Reads rows split by '|' and takes the board's size from them: "...|.#." gives 2 rows of 3
// columns with blocked[1][1] set. Empty rows and rows of unequal width fail. The cells are filled
// in along the way, so a failure can leave out partly changed; ParseRound passes its own local
// copy.
bool ParseLayout(const char* text, Round* out) {
    int row = 0, col = 0, cols = -1;
    for (const char* p = text;; ++p) {
        if (*p == '|' || *p == 0) {
            if (col == 0 || (cols >= 0 && col != cols)) return false;
            cols = col;
            ++row;
            col = 0;
            if (*p == 0) break;
            continue;
        }
        // The bounds are those of Round::blocked and must be tested before the cell is stored.
        if (row >= 8 || col >= 20 || (*p != '.' && *p != '#')) return false;
        out->blocked[row][col++] = *p == '#';
    }
    out->rows = row;
    out->cols = cols;
    return true;
}

// "-" stands for a round without placements, since the value may not be empty. Otherwise each move
// is letter:rot:row:col, split by commas, so "h:1:3:4,a:1:1:0" gives count 2. Only the form is
// tested here, not whether the numbers lie on the board.
bool ParseMoves(const char* text, Round* out) {
    out->count = 0;
    if (!std::strcmp(text, "-")) return true;
    const char* p = text;
    for (;;) {
        // The move arrays hold 12 entries, so a thirteenth move fails before anything is stored.
        if (out->count == 12) return false;
        char letter = 0;
        int rot = 0, row = 0, col = 0, used = 0;
        // %n stores how many characters the move took but does not count towards the 4
        // conversions. After a trailing comma nothing is left to convert, so such a list fails
        // here.
        if (std::sscanf(p, "%c:%d:%d:%d%n", &letter, &rot, &row, &col, &used) != 4) return false;
        const int k = out->count++;
        out->letter[k] = letter;
        out->rot[k] = rot;
        out->row[k] = row;
        out->col[k] = col;
        p += used;
        if (*p == 0) return true;
        if (*p != ',') return false;
        ++p;
    }
}

// Reads one line into buf; false at the end. A line longer than the buffer
// is read to its end and comes back cut (*tooLong).
bool ReadLine(std::FILE* f, char* buf, int size, bool* tooLong, long long* start) {
    *start = std::ftell(f);
    *tooLong = false;
    if (!std::fgets(buf, size, f)) return false;
    std::size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '\n') {
        buf[--n] = 0;
    } else if (!std::feof(f)) {
        *tooLong = true;
        // The rest of an overlong line is swallowed so that the next call starts at a true line
        // start; otherwise the tail could be taken for a line of its own.
        int ch;
        while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
        }
    }
    // A file saved with CR LF line ends reads the same as one with LF.
    if (n > 0 && buf[n - 1] == '\r') buf[--n] = 0;
    return true;
}

// A bare "round" counts too, so a line torn right after the word still has its place in the
// numbering and shows up as damaged.
bool IsRoundLine(const char* line) { return std::strncmp(line, "round ", 6) == 0 || !std::strcmp(line, "round"); }

// Opens the file for reading under a shared hold; the hold stays until Close.
struct Reader {
    const char* path = nullptr;
    std::FILE* f = nullptr;
    int fd = -1;
    // On kOk the file is open, held and placed after its header line, and the caller must call
    // Close. On any other status the hold and the descriptor are already given back.
    LogStatus Open(const char* name) {
        path = name;
        struct stat st;
        fd = OpenRegular(path, O_RDONLY, &st);
        // The hold is asked for even when the open failed, with fd -1; the open is then tried
        // again under it.
        HoldFile(path, fd, false);
        if (fd < 0) fd = OpenRegular(path, O_RDONLY, &st);  // another tab may have made it meanwhile
        if (fd < 0) {
            const bool there = ::access(path, F_OK) == 0;
            LetGoFile(path, -1);
            return there ? LogStatus::kUnreadable : LogStatus::kMissing;
        }
        f = ::fdopen(fd, "rb");
        if (!f) {
            LetGoFile(path, fd);
            ::close(fd);
            return LogStatus::kUnreadable;
        }
        // Room for 640 characters, the line feed and the terminator.
        char line[kRoundLineMax + 2];
        bool tooLong;
        long long start;
        if (!ReadLine(f, line, sizeof line, &tooLong, &start)) return LogStatus::kOk;  // empty: no rounds yet
        if (tooLong || std::strcmp(line, kRoundLogHeader)) {
            Close();
            return LogStatus::kForeign;
        }
        return LogStatus::kOk;
    }
    // The hold is let go while fd is still open, because fclose closes fd along with the stream. A
    // second call does nothing.
    void Close() {
        if (!f) return;
        LetGoFile(path, fd);
        std::fclose(f);
        f = nullptr;
    }
};

// What KeepRound wrote last, and what it could not write.
long long keptAt = -1;
// Empty means there is nothing to report. KeepRound clears it and fills it on failure;
// RoundKeptNote shows it and clears it, so each problem is told once.
char keptProblem[80] = "";

}  // namespace

bool FormatRound(const Round& r, char* out, int size) {
    int used = 0;
    char name[16];
    RoundBoardName(r, name, sizeof name);
    // A size outside the catalogue is still written as rows X columns, because ParseRound requires
    // the board value to match the layout's size.
    if (!name[0]) std::snprintf(name, sizeof name, "%dX%d", r.rows, r.cols);
    if (!Put(out, size, &used, "round board=%s layout=", name)) return false;
    for (int row = 0; row < r.rows; ++row) {
        if (row && !Put(out, size, &used, "|")) return false;
        for (int col = 0; col < r.cols; ++col)
            if (!Put(out, size, &used, "%c", r.blocked[row][col] ? '#' : '.')) return false;
    }
    if (!Put(out, size, &used, " player1=%s", r.name1)) return false;
    // Exactly one of level and player2 is written; ParseRound gives both the same slot and rejects
    // a line that has the two.
    if (r.level > 0 ? !Put(out, size, &used, " level=%d", r.level) : !Put(out, size, &used, " player2=%s", r.name2))
        return false;
    if (!Put(out, size, &used, " first=%d moves=", r.first)) return false;
    if (r.count == 0 && !Put(out, size, &used, "-")) return false;
    for (int k = 0; k < r.count; ++k)
        if (!Put(out, size, &used, "%s%c:%d:%d:%d", k ? "," : "", r.letter[k], r.rot[k], r.row[k], r.col[k]))
            return false;
    return Put(out, size, &used, " winner=%d points=%d score=%d:%d number=%d", r.winner, r.points, r.score1,
               r.score2, r.number);
}

// Splits the line into key=value words in any order and fills a local Round, so *out changes only
// when the whole line holds good. Each of the ten slots must be filled exactly once: a missing or
// repeated key makes the line damaged.
bool ParseRound(const char* line, Round* out) {
    if (std::strncmp(line, "round ", 6) != 0 || std::strlen(line) > kRoundLineMax) return false;
    Round r;
    char board[16] = "";
    bool seen[10] = {};
    char token[kRoundLineMax + 1];
    int used = 0;
    // %640s matches the size of token, and the length test above keeps a word from being split
    // there. used carries p past the word and the blanks before it.
    for (const char* p = line + 6; std::sscanf(p, " %640s%n", token, &used) == 1; p += used) {
        char* eq = std::strchr(token, '=');
        if (!eq) return false;
        *eq = 0;
        const char* key = token;
        const char* value = eq + 1;
        bool ok = true;
        // Stays -1 for an unknown key, which then touches no slot.
        int which = -1;
        if (!std::strcmp(key, "board")) {
            which = 0;
            ok = std::strlen(value) < sizeof board;
            if (ok) std::strcpy(board, value);
        } else if (!std::strcmp(key, "layout")) {
            which = 1, ok = ParseLayout(value, &r);
        } else if (!std::strcmp(key, "player1")) {
            which = 2, ok = ParseName(value, r.name1);
        } else if (!std::strcmp(key, "player2")) {
            which = 3, ok = ParseName(value, r.name2);
        } else if (!std::strcmp(key, "level")) {
            which = 3, ok = ParseInt(value, 1, 4, &r.level);
            if (ok) std::snprintf(r.name2, sizeof r.name2, "CPU %d", r.level);
        } else if (!std::strcmp(key, "first")) {
            which = 4, ok = ParseInt(value, 0, 2, &r.first);
        } else if (!std::strcmp(key, "moves")) {
            which = 5, ok = ParseMoves(value, &r);
        } else if (!std::strcmp(key, "winner")) {
            which = 6, ok = ParseInt(value, 0, 2, &r.winner);
        } else if (!std::strcmp(key, "points")) {
            which = 7, ok = ParseInt(value, 0, 12, &r.points);
        } else if (!std::strcmp(key, "score")) {
            which = 8;
            char tail;
            // The extra %c catches anything after the second number: "0:10" converts 2 items and
            // passes, "0:10x" converts 3 and fails.
            ok = std::sscanf(value, "%d:%d%c", &r.score1, &r.score2, &tail) == 2 && r.score1 >= 0 && r.score2 >= 0;
        } else if (!std::strcmp(key, "number")) {
            which = 9, ok = ParseInt(value, 1, 1 << 30, &r.number);
        }
        // A key of a later version is passed over.
        if (!ok || (which >= 0 && seen[which])) return false;
        if (which >= 0) seen[which] = true;
    }
    for (bool s : seen)
        if (!s) return false;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%dX%d", r.rows, r.cols);
    // The board name and the layout say the size twice, and a line where they differ is rejected.
    if (std::strcmp(board, expected)) return false;
    // Who began, who won and what it gave must tell one story.
    if ((r.count == 0) != (r.first == 0) || (r.count == 0) != (r.winner == 0)) return false;
    if (r.count > 0) {
        // Turns alternate, so after an odd number of moves the starter also placed last. With
        // first=1 and 2 moves, last is 3 - 1 = 2, so winner must be 2 and points 12 - 2 = 10.
        const int last = r.count % 2 == 1 ? r.first : 3 - r.first;
        if (r.winner != last || r.points != 12 - r.count) return false;
    } else if (r.points != 0) {
        return false;
    }
    *out = r;
    return true;
}

// Leaves out empty unless the round's size is one of the boards listed here; rows come first, so
// 10 by 6 is not 6X10.
void RoundBoardName(const Round& r, char* out, int size) {
    out[0] = 0;
    static const int kBoards[][2] = {{3, 20}, {4, 15}, {5, 12}, {6, 10}, {5, 13}, {8, 8}, {8, 15}};
    for (const auto& b : kBoards)
        if (b[0] == r.rows && b[1] == r.cols) std::snprintf(out, static_cast<std::size_t>(size), "%dX%d", r.rows, r.cols);
}

// Opens or creates the file, takes the exclusive hold, checks the header, then adds the line in a
// single write. *at is set before that write, so it counts only when the result is true.
bool AppendRoundLine(const char* path, const char* line, long long* at, char* why, int whySize) {
    const int flags = O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path, flags);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes creation fail if another copy made the file in between; that file is then
        // opened like any existing one.
        fd = ::open(path, flags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) fd = ::open(path, flags);  // another copy was quicker
    }
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        std::snprintf(why, static_cast<std::size_t>(whySize), "Cannot open %s file: round not kept", path);
        return false;
    }
    HoldFile(path, fd, true);
    bool ok = false;
    char out[kRoundLineMax + kHeaderLength + 4];
    int used = 0;
    // The size is taken again under the hold, because another copy may have appended while this
    // one waited.
    if (::fstat(fd, &st) == 0) {
        const long long length = st.st_size;
        char head[kHeaderLength + 2] = {};
        const ssize_t got = length > 0 ? ::pread(fd, head, sizeof head, 0) : 0;
        char last = '\n';
        // An unreadable last byte is treated like a missing line end. The worst result is a blank
        // line, which IsRoundLine passes over.
        if (length > 0 && ::pread(fd, &last, 1, static_cast<off_t>(length - 1)) != 1) last = 0;
        const bool empty = length == 0;
        const bool ours = got >= kHeaderLength && std::memcmp(head, kRoundLogHeader, kHeaderLength) == 0 &&
                          (got == kHeaderLength || head[kHeaderLength] == '\n' || head[kHeaderLength] == '\r');
        if (!empty && !ours) {
            std::snprintf(why, static_cast<std::size_t>(whySize), "%s is no rounds file: round not kept", path);
        } else {
            // The 35-character header and its line end take 36 bytes, so the first round of a new
            // file starts at offset 36. In a file of 100 bytes without a final line end, the added
            // one puts the round at 101.
            if (empty) used = std::snprintf(out, sizeof out, "%s\n", kRoundLogHeader);
            // A torn last line stays a line of its own.
            else if (last != '\n') out[used++] = '\n';
            *at = length + used;
            used += std::snprintf(out + used, sizeof out - static_cast<std::size_t>(used), "%s\n", line);
            // One write: with O_APPEND it lands whole at the end, whatever else appends.
            ssize_t w;
            do w = ::write(fd, out, static_cast<std::size_t>(used));
            while (w < 0 && errno == EINTR);
            ok = w == used;
            if (!ok) {
                // Take back a torn line, but only bytes that are surely ours.
                struct stat now;
                // If the size is not exactly the old length plus what was written here, someone
                // else has changed the file, and cutting it back could take their bytes.
                if (w > 0 && ::fstat(fd, &now) == 0 && now.st_size == length + w)
                    (void)!::ftruncate(fd, static_cast<off_t>(length));
                std::snprintf(why, static_cast<std::size_t>(whySize), "Cannot write %s file: round not kept", path);
            }
        }
    } else {
        std::snprintf(why, static_cast<std::size_t>(whySize), "Cannot open %s file: round not kept", path);
    }
    LetGoFile(path, fd);
    // Some file systems report a failed write only at close, so a failure here turns success into
    // failure.
    if (::close(fd) != 0 && ok) {
        ok = false;
        std::snprintf(why, static_cast<std::size_t>(whySize), "Cannot write %s file: round not kept", path);
    }
    return ok;
}

namespace {

// Calls each(line, tooLong, start, k) for the k-th round line of the file
// (1-based) under a shared hold, until it returns false.
template <class Each>
LogStatus ScanRounds(const char* path, Each each) {
    Reader reader;
    const LogStatus status = reader.Open(path);
    if (status != LogStatus::kOk) return status;
    char line[kRoundLineMax + 2];
    bool tooLong;
    long long start;
    int k = 0;
    // k rises only for round lines, and overlong ones count as well, so CountRounds and ReadRound
    // number the same file alike.
    while (ReadLine(reader.f, line, sizeof line, &tooLong, &start))
        if (IsRoundLine(line) && !each(line, tooLong, start, ++k)) break;
    reader.Close();
    return LogStatus::kOk;
}

}  // namespace

LogStatus CountRounds(const char* path, long long at, int* rounds, int* atIndex) {
    *rounds = 0;
    *atIndex = 0;
    return ScanRounds(path, [&](const char*, bool, long long start, int k) {
        *rounds = k;
        // start is the offset where the line begins, the same figure AppendRoundLine gives in *at.
        // With at = -1, the value when nothing has been kept, no line matches and *atIndex stays
        // 0.
        if (start == at) *atIndex = k;
        return true;
    });
}

LogStatus ReadRound(const char* path, int index, Round* out, bool* damaged) {
    *damaged = true;
    return ScanRounds(path, [&](const char* line, bool tooLong, long long, int k) {
        // Earlier rounds are only counted, not parsed. An index beyond the last round ends the
        // scan with kOk and *damaged still true, so callers must look at both.
        if (k != index) return true;
        *damaged = tooLong || !ParseRound(line, out);
        return false;
    });
}

// Builds the round from the game's globals, formats it and appends it. keptAt moves only on
// success, so after a failure LastKeptRoundAt still gives the round kept before.
void KeepRound() {
    keptProblem[0] = 0;
    Round rd;
    rd.rows = rm;
    rd.cols = cm;
    for (int k = HoleFirst(); k <= HoleLast(); ++k)
        if (r[k] >= 0 && r[k] < 8 && c[k] >= 0 && c[k] < 20) rd.blocked[r[k]][c[k]] = true;
    std::snprintf(rd.name1, sizeof rd.name1, "%s", name1);
    std::snprintf(rd.name2, sizeof rd.name2, "%s", name2);
    rd.level = vsComputer == 1 ? cpuLevel : 0;
    // Each placement takes three entries of progA, which DecodeEntry unpacks below.
    rd.count = progCt / 3;
    for (int k = 0; k < rd.count; ++k)
        DecodeEntry(progA + 3 * k, &rd.letter[k], &rd.rot[k], &rd.row[k], &rd.col[k]);
    // Here pn names the opponent of whoever made the last valid placement.
    if (rd.count > 0) {
        // The starter is worked back from the winner, the reverse of the test in ParseRound:
        // winner 2 after 2 moves gives first = 3 - 2 = 1, and after 3 moves first = 2.
        rd.winner = pn == 1 ? 1 : 2;
        rd.first = rd.count % 2 == 1 ? rd.winner : 3 - rd.winner;
        rd.points = 12 - rd.count;
    }
    // The round's points are added to the winner's total here, so the line carries the score after
    // the round.
    rd.score1 = static_cast<int>(gmTot[0]) + (rd.winner == 1 ? rd.points : 0);
    rd.score2 = static_cast<int>(gmTot[1]) + (rd.winner == 2 ? rd.points : 0);
    rd.number = round;
    char line[kRoundLineMax + 1];
    long long at = -1;
    if (!FormatRound(rd, line, sizeof line))
        std::snprintf(keptProblem, sizeof keptProblem, "Cannot write %s file: round not kept", kRoundLogName);
    else if (AppendRoundLine(kRoundLogName, line, &at, keptProblem, sizeof keptProblem))
        keptAt = at;
}

void RoundKeptNote() {
    if (keptProblem[0]) Goof(keptProblem, 0);
    keptProblem[0] = 0;
}

long long LastKeptRoundAt() { return keptAt; }

}  // namespace tessra
