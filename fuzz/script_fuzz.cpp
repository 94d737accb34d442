// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as a headless key script: the parser either refuses it with
// a message or yields events, and taking every key and directive off it, as a
// waiting program does, ends cleanly at the script's end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "platform/console.h"

namespace {
std::string scratch;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (scratch.empty()) scratch = tessra::fuzz::EnterScratchDir("script");
    tessra::HeadlessOptions options;
    options.script.assign(reinterpret_cast<const char*>(data), size);
    options.outDir = scratch;
    options.limitSeconds = 600;
    std::string error;
    if (!tessra::UseHeadlessBackend(options, &error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    // Keys read both ways the game reads them: the main loop's idle poll and
    // the blocking read. Every event is used up well before this bound.
    try {
        for (size_t n = 0; n <= size + 1; ++n) {
            if (n % 2 == 0) {
                tessra::IdleWaitBegins();
                if (!tessra::kbhit()) continue;
            }
            tessra::getch();
        }
        std::abort();  // the script should have ended the run by now
    } catch (const tessra::ProgramEnd&) {
    }
    tessra::fuzz::ClearScratchDir();
    return 0;
}
