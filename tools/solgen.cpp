// SPDX-License-Identifier: GPL-3.0-or-later
// tessra-solgen [DIR] [BOARD...]: writes the shipped solutions files
// (6X10.SOL 5X12.SOL 4X15.SOL 3X20.SOL, or the boards named, e.g. 5X12)
// into DIR (default "."), found by the game's own search.
#include "solgen.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace {

// Turns the command line into an output directory and a list of boards, then writes one file per
// board. main looks the names up in kBoards and hands pointers into that table to Run, which puts
// the headless backend in use before the first Generate. Each board then passes through Generate,
// FileBytes and a single write. The first failure ends the run; files already finished stay.
struct Board {
    const char* name;
    int rows, cols;
};
constexpr Board kBoards[] = {{"6X10", 6, 10}, {"5X12", 5, 12}, {"4X15", 4, 15}, {"3X20", 3, 20}};

int Run(const std::string& dir, const std::vector<const Board*>& boards) {
    tessra::HeadlessOptions options;
    options.script = "";
    options.outDir = dir;
    options.limitSeconds = 1e15;  // the Warp pauses add up to days of virtual time
    std::string err;
    if (!tessra::UseHeadlessBackend(options, &err)) {
        std::fprintf(stderr, "tessra-solgen: %s\n", err.c_str());
        return 1;
    }
    for (const Board* b : boards) {
        long tilings = 0;
        const auto records = tessra::solgen::Generate(b->rows, b->cols, &tilings);
        const auto bytes = tessra::solgen::FileBytes(records);
        const std::string path = dir + "/" + b->name + ".SOL";
        // Binary mode keeps each record's CR LF as it is; text mode on Windows would add another
        // CR.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "tessra-solgen: cannot create %s\n", path.c_str());
            return 1;
        }
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose flushes what is still buffered, so a full disk may show only here. It is tested
        // first so that the file is closed after a short write too.
        if (std::fclose(f) != 0 || !ok) {
            std::fprintf(stderr, "tessra-solgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu solutions (%ld tilings), %zu bytes\n", path.c_str(), records.size(),
                    tilings, bytes.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = ".";
    std::vector<const Board*> boards;
    for (int i = 1; i < argc; ++i) {
        // An exact board name wins over a directory, so a directory called 5X12 has to be given as
        // ./5X12.
        const Board* hit = nullptr;
        for (const Board& b : kBoards)
            if (std::strcmp(argv[i], b.name) == 0) hit = &b;
        if (hit)
            boards.push_back(hit);
        else if (i == 1)
            dir = argv[i];
        else {
            std::fprintf(stderr, "usage: tessra-solgen [DIR] [6X10|5X12|4X15|3X20]...\n");
            return 2;
        }
    }
    if (boards.empty())
        for (const Board& b : kBoards) boards.push_back(&b);
    try {
        return Run(dir, boards);
    } catch (const tessra::ProgramEnd& end) {
        std::fprintf(stderr, "tessra-solgen: the run ended early (status %d)\n", end.status);
        return 1;
    }
}
