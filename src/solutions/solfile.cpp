// The solutions files: one per board, a flat run of 38-byte records, each the
// twelve placement triples in standard order followed by CR LF.
#include "solutions/solfile.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/grid.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "shell/layout.h"
#include "shell/settings.h"
#include "shell/tones.h"
#include "text/messages.h"

namespace tessra {

int solNum = 0;

namespace {

constexpr Tone kKnownTones[] = {{2000, 110}, {1700, 70}};
constexpr Tone kKnownTonesGame[] = {{1800, 200}, {1500, 110}};
constexpr Tone kNewTones[] = {{700, 110}, {1100, 140}, {1700, 210}};

// Bytes as they go to disk: explicit CR LF, whatever the platform's text mode does.
void RecordBytes(unsigned char out[kRecordSize]) {
    std::memcpy(out, progA, kRecordData);
    out[kRecordData] = 0x0D;
    out[kRecordData + 1] = 0x0A;
}

std::int32_t RecordCount(std::FILE* f, long* length) {
    *length = 0;
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long len = std::ftell(f);
    if (len < 0) return 0;
    *length = len;
    const long n = len / kRecordSize;
    return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n);
}

// A store that failed half way must not leave a torn record behind: the file
// gets back its old length and the bytes the record went over.
void Restore(const char* name, long length, const unsigned char* tail, int tailLen) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return;
    std::filesystem::resize_file(name, static_cast<std::uintmax_t>(length), ec);
    if (ec || tailLen == 0) return;
    std::FILE* f = std::fopen(name, "r+b");
    if (!f) return;
    if (std::fseek(f, length - tailLen, SEEK_SET) == 0)
        std::fwrite(tail, 1, static_cast<std::size_t>(tailLen), f);
    std::fclose(f);
}

}  // namespace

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

    if (std::FILE* probe = std::fopen(name, "rb"))
        std::fclose(probe);
    else if (std::FILE* made = std::fopen(name, "wb"))
        std::fclose(made);

    std::FILE* f = std::fopen(name, "r+b");
    if (!f) {
        Goof("Cannot open [6X10].SOL file", 0);
        return 1;
    }

    Abc();

    long length = 0;
    const std::int32_t n = RecordCount(f, &length);
    unsigned char rec[kRecordData];
    for (std::int32_t k = 0; k < n; ++k) {
        if (std::fseek(f, static_cast<long>(k) * kRecordSize, SEEK_SET) != 0) break;
        if (std::fread(rec, 1, kRecordData, f) != static_cast<std::size_t>(kRecordData)) break;
        if (std::memcmp(rec, progA, kRecordData) != 0) continue;

        Goof("Known Solution #", 0);
        ClearRect(kStoredNumber);
        setcolor(14);
        char num[16];
        std::snprintf(num, sizeof num, "%ld", static_cast<long>(k));
        outtextxy(3, 0, num);
        if (music == 1) {
            if (zF == 1) {
                PlayTones(kKnownTonesGame);
                delay(4000);
            } else {
                PlayTones(kKnownTones);
            }
        }
        std::fclose(f);
        return 0;
    }

    if (continu != 1) {
        Beep(kNewTones);
        Goof("Store this new solution? \"Y\"es or \"N\"o", 0);
        const int key = getch();
        if (key == 0) getch();
        if (std::toupper(key) != 'Y') {
            Goof("", 0);
            std::fclose(f);
            return 0;
        }
    }

    // Record n starts at 38 * n: trailing bytes short of a record are no
    // record, and the new one goes over them so that it reads back as n.
    const long at = static_cast<long>(n) * kRecordSize;
    unsigned char tail[kRecordSize];
    int tailLen = static_cast<int>(length - at);
    if (tailLen > 0 && (std::fseek(f, at, SEEK_SET) != 0 ||
                        std::fread(tail, 1, static_cast<std::size_t>(tailLen), f) !=
                            static_cast<std::size_t>(tailLen)))
        tailLen = 0;

    unsigned char out[kRecordSize];
    RecordBytes(out);
    bool ok = std::fseek(f, at, SEEK_SET) == 0;
    ok = ok && std::fwrite(out, 1, kRecordSize, f) == static_cast<std::size_t>(kRecordSize);
    ok = ok && std::fflush(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        Restore(name, length, tail, tailLen);
        Goof("Cannot write [6X10].SOL file", 0);
        return 1;
    }
    Goof("New solution stored", 0);
    return 0;
}

}  // namespace tessra
