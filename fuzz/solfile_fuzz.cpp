// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a player's solutions file, and a finished board that is
// sometimes no solution at all, through the store: the look-up, the question
// and the write. Whatever the file holds, no byte of it is lost or changed,
// and the only thing ever added is one whole record that is a solution.
//
// Input: byte 0 the board, byte 1 the answer and the mode, bytes 2..37 the
// stack, the rest the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "manual/holes.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "platform/backend.h"
#include "solutions/record.h"
#include "solutions/solfile.h"

namespace tessra {
namespace {

using Bytes = std::vector<unsigned char>;

bool scratch = false;

struct Shape {
    int rows, cols;
};
constexpr Shape kBoards[] = {{6, 10}, {5, 12}, {4, 15}, {3, 20}, {8, 8}, {5, 13}, {8, 15}};

Bytes ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Fail(const char* why) {
    std::fprintf(stderr, "solfile_fuzz: %s\n", why);
    std::abort();
}

// Lays the stack on the board as play leaves it when the record fits on free
// squares; otherwise the bytes stand on the stack over whatever board there is.
bool Lay(const unsigned char* stack) {
    std::memcpy(progA, stack, 36);
    progCt = 36;
    for (int i = 0; i < 12; ++i) nxManA[i] = IsFlipped(static_cast<char>(stack[3 * i])) ? 'w' : 'v';
    if (!RecordCheck(stack)) return false;
    for (int i = 0; i < 12; ++i) {
        char man;
        int rot, rf, cf;
        DecodeEntry(stack + 3 * i, &man, &rot, &rf, &cf);
        for (const Offset& o : kShape[man - 'a'][rot - 1])
            if (find[rf + o.dr][cf + o.dc] != '.') return false;
    }
    for (int i = 0; i < 12; ++i) {
        char man;
        DecodeEntry(stack + 3 * i, &man, &Rot, &Rf, &Cf);
        DrawMan(man, Rf, Cf, Rot, man);
    }
    Man = static_cast<char>(stack[33]);
    return true;
}

}  // namespace
}  // namespace tessra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessra;
    if (size < 38) return 0;
    if (!scratch) {
        fuzz::EnterScratchDir("solfile");
        scratch = true;
    }
    fuzz::ClearScratchDir();

    const unsigned char how = data[1];
    HeadlessOptions options;
    options.script = (how & 1) ? "y" : (how & 2) ? "<Left>" : "n";
    options.outDir = ".";
    options.limitSeconds = 1e9;
    std::string err;
    if (!UseHeadlessBackend(options, &err)) Fail("the answer script is refused");
    continu = (how & 4) ? 1 : -1;
    music = (how & 8) ? 1 : -1;
    zF = (how & 16) ? 1 : 0;

    // The reset draws the whole piece strip: once per board shape is enough,
    // and the grid it leaves is put back for every input on that shape.
    constexpr int kShapes = static_cast<int>(sizeof kBoards / sizeof kBoards[0]);
    const int shape = data[0] % kShapes;
    static char resetGrid[kShapes][kGridStoreSize];
    static bool known[kShapes];
    rm = kBoards[shape].rows;
    cm = kBoards[shape].cols;
    if (!known[shape]) {
        Holes(1);
        std::memcpy(resetGrid[shape], gridStore, kGridStoreSize);
        known[shape] = true;
    }
    std::memcpy(gridStore, resetGrid[shape], kGridStoreSize);
    const bool solution = Lay(data + 2);

    const Bytes before(data + 38, data + size);
    const char* name = SolFileName();
    if (std::FILE* f = std::fopen(name, "wb")) {
        if (std::fwrite(before.data(), 1, before.size(), f) != before.size()) Fail("cannot write the file");
        std::fclose(f);
    }

    try {
        SolWrite();
    } catch (const ProgramEnd&) {
        Fail("the store read more keys than the answer");
    }
    zF = 0;

    const Bytes after = ReadFile(name);
    if (after.size() < before.size() || !std::equal(before.begin(), before.end(), after.begin()))
        Fail("bytes of the file were lost or changed");
    if (after.size() == before.size()) return 0;
    if (!solution) Fail("something that is no solution was stored");

    // Zero bytes up to a record boundary, then one record.
    const std::size_t at = (before.size() + 37) / 38 * 38;
    if (after.size() != at + 38) Fail("the file grew by something else than one record");
    for (std::size_t k = before.size(); k < at; ++k)
        if (after[k] != 0) Fail("the short tail was filled with something else than zeros");
    const unsigned char* rec = after.data() + at;
    if (!RecordCheck(rec) || rec[36] != 0x0D || rec[37] != 0x0A) Fail("the stored record is no record");
    for (std::size_t k = 0; k + 38 <= before.size(); k += 38)
        if (std::memcmp(before.data() + k, rec, 38) == 0) Fail("a record the file holds was stored again");
    return 0;
}
