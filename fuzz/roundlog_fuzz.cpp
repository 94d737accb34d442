// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as WEDGORA.LOG: the rounds read within bounds, each one that
// parses writes back as the same line, its review sets up or says why not,
// and a round appended leaves every byte that was there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "games/roundlog.h"
#include "games/verdicts.h"
#include "platform/backend.h"

namespace {

// Empty until the first input has done the one-time set-up below; later inputs reuse the directory
// and back end.
std::string scratch;
// Reused for every round and input, so each ReviewBegin starts on whatever the last one left.
tessra::RoundReview review;

void Check(bool ok) {
    if (!ok) std::abort();
}

// A file that cannot be opened reads as empty, the same as a log of no bytes.
std::string Read() {
    std::string s;
    if (std::FILE* f = std::fopen(tessra::kRoundLogName, "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessra;
    if (scratch.empty()) {
        scratch = fuzz::EnterScratchDir("roundlog");
        HeadlessOptions options;
        options.outDir = scratch;
        std::string error;
        Check(UseHeadlessBackend(options, &error));
    }
    fuzz::ClearScratchDir();
    const std::string before(reinterpret_cast<const char*>(data), size);
    if (std::FILE* f = std::fopen(kRoundLogName, "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    int rounds = 0, at = 0;
    const LogStatus status = CountRounds(kRoundLogName, 0, &rounds, &at);
    Check(rounds >= 0 && at == 0);
    // Rounds are numbered from 1; the cap of 40 bounds the time spent on a long log.
    for (int k = 1; k <= rounds && k <= 40; ++k) {
        Round r;
        bool damaged = true;
        Check(ReadRound(kRoundLogName, k, &r, &damaged) == LogStatus::kOk);
        // A damaged round still reads as kOk; only this flag tells that r is not to be used.
        if (damaged) continue;
        Check(r.count >= 0 && r.count <= 12 && r.rows >= 1 && r.rows <= 8 && r.cols >= 1 && r.cols <= 20);
        char line[kRoundLineMax + 1], again[kRoundLineMax + 1];
        Check(FormatRound(r, line, sizeof line));
        Round back;
        Check(ParseRound(line, &back));
        // Compares two written forms, not the file's own line: writing, parsing and writing again
        // must change nothing.
        Check(FormatRound(back, again, sizeof again) && std::strcmp(line, again) == 0);
        char why[120];
        if (!ReviewBegin(review, r, why, sizeof why)) {
            // A refused review must give its reason.
            Check(why[0] != 0);
            continue;
        }
        Check(review.count == r.count);
        char text[120];
        // Runs from 0 to count inclusive, so a review with no steps still gets one summary and one
        // of 12 gets 13.
        for (int s = 0; s <= review.count; ++s) {
            StepSummary(review, s, text, sizeof text);
            // At most 118 characters: a text that fills the buffer to its last place may have been
            // cut short, so it fails too.
            Check(std::strlen(text) < sizeof text - 1);
        }
    }

    // One more round at the end: what was there stays, byte for byte.
    Round r;
    r.rows = 6;
    r.cols = 10;
    std::strcpy(r.name1, "ANN");
    std::strcpy(r.name2, "BOB");
    r.number = 1;
    char line[kRoundLineMax + 1], why[100];
    Check(FormatRound(r, line, sizeof line));
    long long where = -1;
    const bool kept = AppendRoundLine(kRoundLogName, line, &where, why, sizeof why);
    const std::string after = Read();
    // Holds whether or not the round was kept; a file that became shorter fails here as well.
    Check(after.compare(0, before.size(), before) == 0);
    if (!kept) {
        Check(after == before);
        // A refusal is accepted only if the count had failed or the log held something: an empty
        // log that counted as kOk must take the round.
        Check(status != LogStatus::kOk || size > 0);
    } else {
        // The line may start beyond the old end, so bytes may stand between: after a 5-byte log, 5
        // and 6 both pass.
        Check(where >= static_cast<long long>(before.size()));
        // The substring runs to the end of the file, so nothing may follow the new line and its
        // line feed.
        Check(after.substr(static_cast<std::size_t>(where)) == std::string(line) + "\n");
    }
    return 0;
}
