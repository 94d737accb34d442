// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as RUGGED.TEN: the table reads them within bounds, shows them,
// and the end of a qualifying game turns them into a whole 300-byte table
// whose records read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "games/games.h"
#include "games/rugged.h"
#include "games/survival.h"
#include "model/settings.h"
#include "platform/backend.h"
#include "platform/graphics.h"

namespace {

std::string scratch;

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Bounded(const char* field, std::size_t max) { return std::strlen(field) <= max; }

void CheckImageReadsBack(const unsigned char* image, const tessra::RuggedTable table) {
    for (int i = 0; i < tessra::kRuggedRecords; ++i) {
        Check(image[25 * i + 23] == '\r' && image[25 * i + 24] == '\n');
        Check(std::memcmp(image + 25 * i, table[i], tessra::kRuggedTextSize) == 0);
    }
    tessra::RuggedTable again;
    tessra::RuggedRead(image, tessra::kRuggedFileSize, again);
    for (int i = 0; i < tessra::kRuggedRecords; ++i)
        Check(std::memcmp(again[i], table[i], tessra::kRuggedTextSize + 1) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessra;
    if (scratch.empty()) scratch = fuzz::EnterScratchDir("rugged");
    const long length = static_cast<long>(size);

    // The reader and the insertion, in memory.
    RuggedTable table;
    RuggedRead(data, length, table);
    for (int i = 0; i <= kRuggedRecords; ++i) {
        Check(table[i][kRuggedTextSize] == 0);
        // A line end (LF, or CR LF) ends a record; a lone CR is one of its characters.
        for (int k = 0; k < kRuggedTextSize; ++k) Check(table[i][k] != '\n');
    }
    char record[kRuggedTextSize + 1];
    const float average = size > 0 ? static_cast<float>(data[0] % 61) / 10 : 0;
    RuggedRecord(average, static_cast<int>(size * 97), "FUZZ", "15JUN94", record);
    Check(std::strlen(record) == kRuggedTextSize);
    RuggedInsert(table, record);
    // Every text below the new one is smaller, so it is the last equal one.
    int at = -1;
    for (int i = kRuggedRecords; i >= 0 && at < 0; --i)
        if (std::memcmp(table[i], record, kRuggedTextSize + 1) == 0) at = i;
    Check(at >= 0);
    if (at > 0) Check(std::memcmp(table[at - 1], record, kRuggedTextSize) >= 0);
    if (at < kRuggedRecords) Check(std::memcmp(record, table[at + 1], kRuggedTextSize) > 0);
    unsigned char image[kRuggedFileSize];
    RuggedImage(table, image);
    CheckImageReadsBack(image, table);

    RuggedLine lines[kRuggedRecords];
    const int shown = RuggedLines(data, length, lines);
    const long records = (length + kRuggedRecordSize - 1) / kRuggedRecordSize;
    Check(shown == (records < kRuggedRecords ? records : kRuggedRecords));
    for (int i = 0; i < shown; ++i)
        Check(Bounded(lines[i].name, 8) && Bounded(lines[i].average, 4) && Bounded(lines[i].rounds, 4) &&
              Bounded(lines[i].date, 7));

    // The same bytes as the file: the F5 table, then the game's end.
    fuzz::ClearScratchDir();
    if (std::FILE* f = std::fopen("RUGGED.TEN", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    HeadlessOptions options;
    options.script = "x";
    options.outDir = scratch;
    std::string error;
    Check(UseHeadlessBackend(options, &error));
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    try {
        RuggedShow();
        pyMax = 1 + (size % 2);
        pn = static_cast<int>(size / 2 % 2);
        round = 7 + static_cast<int>(size % 5);
        gmTot[0] = 6.0f * static_cast<float>(round);
        gmTot[1] = 0;
        std::strcpy(name1, "ANN");
        std::strcpy(name2, "BOB");
        TenRcrd();
    } catch (const ProgramEnd&) {
        std::abort();  // both read at most the one key the script holds
    }
    std::FILE* f = std::fopen("RUGGED.TEN", "rb");
    Check(f != nullptr);
    unsigned char written[kRuggedFileSize + 1];
    const std::size_t n = std::fread(written, 1, sizeof written, f);
    std::fclose(f);
    Check(n == kRuggedFileSize);
    RuggedTable back;
    RuggedRead(written, kRuggedFileSize, back);
    CheckImageReadsBack(written, back);
    return 0;
}
