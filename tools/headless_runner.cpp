// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real program from a key script, headless.
//   tessra-headless SCRIPT [--out DIR] [--minute M] [--limit SECONDS] [--raw] [--no-display]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "manual/holes.h"
#include "platform/backend.h"
#include "platform/key_wait.h"
#include "shell/dump.h"
#include "shell/screen_words.h"
#include "shell/startup.h"

namespace {

// Turns the command line into HeadlessOptions, installs the headless back end with them and runs
// the program's own Main to its end. Bad arguments, an unreadable script or an unusable output
// folder give status 2 before the program starts. The program may end by returning, by throwing
// ProgramEnd or through exit(), and the run is finished on each of these paths.
int Usage(const std::string& why) {
    std::cerr << "tessra-headless: " << why << "\n"
              << "usage: tessra-headless SCRIPT [--out DIR] [--minute M] [--limit SECONDS] [--raw] [--no-display]\n";
    return 2;
}

bool ToNumber(const std::string& s, double* out) {
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    // The whole string must be used up: "5x" stops at the x and fails. The empty string needs its
    // own test, since there end already points at the terminator.
    return !s.empty() && *end == '\0';
}

void Finish() { tessra::FinishHeadlessRun(); }

// The game's state, what the key it waits for is read for, the holes where
// the designer left them, and the board in a few words as the page describes
// its picture.
std::string DumpWithKeyWait() {
    std::string out = tessra::DumpState() + "keyWait " + tessra::KeyWaitName(tessra::CurrentKeyWait()) + "\nholes";
    for (int k = tessra::HoleFirst(); k <= tessra::HoleLast(); ++k) {
        char hole[32];
        std::snprintf(hole, sizeof hole, " %d,%d", tessra::r[k], tessra::c[k]);
        out += hole;
    }
    out += "\nsummary " + tessra::BoardSummary() + "\n";
    return out;
}

// Returned only when the program itself ended with 0 but an output file failed.
constexpr int kWriteFailedStatus = 5;

}  // namespace

int main(int argc, char** argv) {
    tessra::HeadlessOptions options;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value it takes, so the loop does not read that value as an option of
        // its own. False when the value is missing or is not a number.
        auto value = [&](double* out) {
            if (i + 1 >= argc) return false;
            return ToNumber(argv[++i], out);
        };
        double v = 0;
        if (a == "--out") {
            if (i + 1 >= argc) return Usage("--out needs a directory");
            options.outDir = argv[++i];
        } else if (a == "--minute") {
            // The range is tested first, so a value such as 1e300 never reaches the cast, where it
            // would be undefined. The cast then turns away fractions: 12.5 becomes 12 and differs.
            if (!value(&v) || v < 0 || v > 59 || v != static_cast<int>(v))
                return Usage("--minute needs a whole number 0..59");
            options.minute = static_cast<int>(v);
        } else if (a == "--limit") {
            // Written as !(v > 0) because strtod also accepts "nan", which v <= 0 would let
            // through.
            if (!value(&v) || !(v > 0)) return Usage("--limit needs a positive number of seconds");
            options.limitSeconds = v;
        } else if (a == "--raw") {
            options.raw = true;
        } else if (a == "--no-display") {
            options.noDisplay = true;
        } else if (scriptPath.empty() && (a == "-" || a[0] != '-')) {
            scriptPath = a;
        } else {
            return Usage("unknown argument '" + a + "'");
        }
    }
    if (scriptPath.empty()) return Usage("no script given");

    std::stringstream text;
    if (scriptPath == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(scriptPath);
        if (!in) return Usage("cannot read script '" + scriptPath + "'");
        text << in.rdbuf();
    }
    options.script = text.str();

    // A missing output folder is made; one that cannot be is an error before
    // anything runs, not a run whose pictures silently go nowhere.
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    // The folder's presence decides, not the result of creating it, so one that was already there
    // is fine.
    if (!std::filesystem::is_directory(options.outDir, ec)) {
        std::cerr << "tessra-headless: cannot make output folder '" << options.outDir << "'\n";
        return 2;
    }

    std::string error;
    if (!tessra::UseHeadlessBackend(options, &error)) {
        std::cerr << "tessra-headless: " << error << "\n";
        return 2;
    }
    tessra::SetDumpHook(&DumpWithKeyWait);
    std::atexit(Finish);  // the game may leave through exit()

    int status;
    try {
        status = tessra::Main();
    } catch (const tessra::ProgramEnd& end) {
        status = end.status;
    }
    std::fflush(stdout);
    if (tessra::VirtualLimitReached())
        std::fprintf(stderr, "tessra-headless: virtual-time limit reached (%g s)\n", options.limitSeconds);
    // Called here, ahead of the atexit handler, so that write failures can be counted while the
    // status can still change. The handler calls it once more when main returns.
    tessra::FinishHeadlessRun();
    if (int failed = tessra::HeadlessWriteFailures()) {
        std::fprintf(stderr, "tessra-headless: %d file(s) asked for could not be written\n", failed);
        // A non-zero status from the program is kept; the failed files are then reported on stderr
        // only.
        if (status == 0) status = kWriteFailedStatus;
    }
    return status;
}
