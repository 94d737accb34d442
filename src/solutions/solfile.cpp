// SPDX-License-Identifier: GPL-3.0-or-later
// The solutions files: one per board, a flat run of 38-byte records, each the
// twelve placement triples in standard order followed by CR LF.
#include "solutions/solfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "platform/shared_files.h"
#include "screen/layout.h"
#include "screen/tones.h"
#include "solutions/record.h"
#include "text/messages.h"

namespace tessra {

TESSRA_SOLFILE_STATE(TESSRA_STATE_DEFINE, TESSRA_STATE_DEFINE)

void ResetSolFileState() {
    TESSRA_SOLFILE_STATE(TESSRA_STATE_RESET, TESSRA_STATE_RESET)
}

namespace {

constexpr Tone kKnownTones[] = {{2000, 110}, {1700, 70}};
constexpr Tone kKnownTonesGame[] = {{1800, 200}, {1500, 110}};
constexpr Tone kNewTones[] = {{700, 110}, {1100, 140}, {1700, 210}};

// A file of this many records or more is no solutions file: record numbers
// are 32-bit, and the record after it must still have one.
constexpr long long kMaxRecords = INT32_MAX;
constexpr int kScanBlock = 128;  // records read at a time

// Grid indexes (row * (cm + 1) + column) of the five cells a triple covers;
// false (and cells of -1, on no board) when its letter or rotation names no
// orientation.
bool TripleCells(const unsigned char* t, int cells[5]) {
    if (t[0] < 'a' || t[0] > 'x' || t[1] < 1 || t[1] > 4) {
        std::fill(cells, cells + 5, -1);
        return false;
    }
    const Offset* shape = kShape[t[0] - 'a'][t[1] - 1];
    for (int k = 0; k < 5; ++k) cells[k] = t[2] - 30 + shape[k].dr * (cm + 1) + shape[k].dc;
    return true;
}

// The cells of the record about to be stored, piece by piece.
int mineCells[12][5];

void NoteMineCells() {
    for (int i = 0; i < 12; ++i) TripleCells(&progA[3 * i], mineCells[i]);
}

// The same board as the stack: every piece the same side up on the same five
// cells. Rotation and anchor may differ where the shape repeats itself (X in
// any rotation, I and Z turned half round).
bool SameBoard(const unsigned char* rec) {
    for (int i = 0; i < 12; ++i) {
        const unsigned char* t = rec + 3 * i;
        if (std::memcmp(t, &progA[3 * i], 3) == 0) continue;
        if (t[0] != progA[3 * i]) return false;
        int cells[5];
        if (!TripleCells(t, cells)) return false;
        for (int mine : mineCells[i])
            if (std::find(cells, cells + 5, mine) == cells + 5) return false;
    }
    return true;
}

// The stack is what the board shows: piece i at triple i, its five cells on
// the board holding its letter, and every square but the holes covered.
bool BoardIsTheRecord() {
    if (!RecordCheck(progA)) return false;
    for (int i = 0; i < 12; ++i)
        for (int idx : mineCells[i])
            if (static_cast<unsigned char>(find[idx / (cm + 1)][idx % (cm + 1)]) != progA[3 * i]) return false;
    int squares = 0;
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c) squares += find[r][c] != '^';
    return squares == 60;
}

// Records [from, to) of the file: the number of the first one that is this
// board, -1 if none is. *scanned tells how far the reads got.
long long Scan(int fd, long long from, long long to, long long* scanned) {
    unsigned char block[kScanBlock * kRecordSize];
    long long k = from;
    while (k < to) {
        const long long want = std::min<long long>(to - k, kScanBlock);
        const ssize_t got = ::pread(fd, block, static_cast<std::size_t>(want) * kRecordSize,
                                    static_cast<off_t>(k * kRecordSize));
        if (got <= 0) break;
        const long long whole = got / kRecordSize;
        for (long long j = 0; j < whole; ++j)
            if (SameBoard(block + j * kRecordSize)) {
                *scanned = k + j + 1;
                return k + j;
            }
        k += whole;
        if (whole < want) break;
    }
    *scanned = k;
    return -1;
}

long long FileLength(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return st.st_size;
}


// Opens without ever blocking (a FIFO would wait for a writer) and creates
// only what is not there, so a file that exists is never emptied. Anything
// but a regular file is refused: a device or pipe keeps no records.
int OpenSolFile(const char* name) {
    const int flags = O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name, flags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name, flags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) fd = ::open(name, flags);  // another copy was quicker
    }
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void ShowKnown(long long k) {
    Goof("Known Solution #", kPlain);
    ClearRect(kStoredNumber);
    setcolor(14);
    char num[24];
    std::snprintf(num, sizeof num, "%lld", k);
    outtextxy(3, 0, num);
    if (music == 1) {
        if (zF == kSurvivalPlayMode) {
            PlayTones(kKnownTonesGame);
            delay(4000);
        } else {
            PlayTones(kKnownTones);
        }
    }
}

enum class Stored { kNew, kKnown, kFailed };

// Under the lock: the records another copy added since the scan, then the
// record at the file's end. A short tail that is no whole record stays as it
// is; zero bytes, which no record holds, fill it up to a record's end, so the
// new record starts at a record boundary and reads back under its number.
Stored Append(int fd, long long scanned, long long* known) {
    const long long length = FileLength(fd);
    if (length < 0) return Stored::kFailed;
    if (SolFileTooLarge(length)) return Stored::kFailed;
    long long upTo = 0;
    *known = Scan(fd, scanned, length / kRecordSize, &upTo);
    if (*known >= 0) return Stored::kKnown;

    const int tail = static_cast<int>(length % kRecordSize);
    const int pad = tail == 0 ? 0 : kRecordSize - tail;
    unsigned char out[2 * kRecordSize] = {};
    std::memcpy(out + pad, progA, kRecordData);
    out[pad + kRecordData] = 0x0D;
    out[pad + kRecordData + 1] = 0x0A;
    const int size = pad + kRecordSize;

    int done = 0;
    while (done < size) {
        const ssize_t w = ::write(fd, out + done, static_cast<std::size_t>(size - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<int>(w);
    }
    if (done < size) {
        // Take back a torn record, but only bytes that are surely ours.
        if (done > 0 && FileLength(fd) == length + done) (void)!::ftruncate(fd, static_cast<off_t>(length));
        return Stored::kFailed;
    }
    unsigned char back[2 * kRecordSize];
    if (::pread(fd, back, static_cast<std::size_t>(size), static_cast<off_t>(length)) != size ||
        std::memcmp(back, out, static_cast<std::size_t>(size)) != 0)
        return Stored::kFailed;
    return Stored::kNew;
}

}  // namespace

bool SolFileTooLarge(long long length) { return (length + kRecordSize - 1) / kRecordSize >= kMaxRecords; }

const char* SolFileName() {
    // Later tests win; on the catalogue's boards exactly one holds.
    const char* name = "6X10.SOL";
    if (rm * cm == 64) name = "8X8.SOL";
    if (rm * cm == 120) name = "8X15.SOL";
    if (rm == 6) name = "6X10.SOL";
    if (rm == 5 && cm == 12) name = "5X12.SOL";
    if (rm * cm == 65) name = "5X13.SOL";
    if (rm == 4) name = "4X15.SOL";
    if (rm == 3 && cm == 20) name = "3X20.SOL";
    return name;
}

void Abc() {
    for (int i = 0; i < 12; ++i) {
        if (nxManA[i] != 'w') continue;
        for (int k = 0; k < kRecordData; k += 3)
            if (progA[k] == 'm' + i) progA[k] = static_cast<unsigned char>('a' + i);
    }
    // Insertion sort of the triples by letter; each triple moves whole.
    for (int k = 3; k < kRecordData; k += 3) {
        unsigned char t[3] = {progA[k], progA[k + 1], progA[k + 2]};
        int j = k;
        while (j > 0 && progA[j - 3] > t[0]) {
            progA[j] = progA[j - 3];
            progA[j + 1] = progA[j - 2];
            progA[j + 2] = progA[j - 1];
            j -= 3;
        }
        progA[j] = t[0];
        progA[j + 1] = t[1];
        progA[j + 2] = t[2];
    }
    for (int i = 0; i < 12; ++i)
        if (nxManA[i] == 'w') progA[3 * i] = static_cast<unsigned char>(progA[3 * i] + 12);
}

int SolWrite() {
    const char* name = SolFileName();
    const int fd = OpenSolFile(name);
    if (fd < 0) {
        Goof("Cannot open [6X10].SOL file", kPlain);
        return 1;
    }
    long long length = FileLength(fd);
    if (length < 0 || SolFileTooLarge(length)) {
        ::close(fd);
        Goof(length < 0 ? "Cannot open [6X10].SOL file" : "Cannot open [6X10].SOL file: too large", kPlain);
        return 1;
    }

    Abc();
    NoteMineCells();
    if (!BoardIsTheRecord()) {
        ::close(fd);
        Goof("Not a true solution: nothing stored", kPlain);
        return 1;
    }

    // Another copy of the game may store into the file too: no record is
    // read half written, and one it stored while the question waits is
    // looked at before this one goes in.
    HoldFile(name, fd, false);
    length = FileLength(fd);
    long long scanned = 0;
    long long known = Scan(fd, 0, length < 0 ? 0 : length / kRecordSize, &scanned);
    LetGoFile(name, fd);
    if (known >= 0) {
        ::close(fd);
        ShowKnown(known);
        return 0;
    }

    if (continu != 1) {
        Beep(kNewTones);
        Goof("Store this new solution? \"Y\"es or \"N\"o", kPlain);
        KeyWaitScope asking(KeyWait::kYesNo);
        const int key = getch();
        if (key == 0) getch();
        if (std::toupper(key) != 'Y') {
            Goof("", kPlain);
            ::close(fd);
            return 0;
        }
    }

    HoldFile(name, fd, true);
    const Stored result = Append(fd, scanned, &known);
    LetGoFile(name, fd);
    const bool closed = ::close(fd) == 0;
    if (result == Stored::kKnown) {
        ShowKnown(known);
        return 0;
    }
    if (result != Stored::kNew || !closed) {
        Goof("Cannot write [6X10].SOL file", kPlain);
        return 1;
    }
    Goof("New solution stored", kPlain);
    return 0;
}

}  // namespace tessra
