// SPDX-License-Identifier: GPL-3.0-or-later
// The options are read before anything opens a window, so --help and
// --version work on a machine without a display.
#include "launch/command_line.h"

#include <cstring>
#include <utility>

#ifndef TESSRA_VERSION
// Used when the build defines no version; --version then prints "tessra 0".
#define TESSRA_VERSION "0"
#endif

namespace tessra {

// Reads the arguments left to right into one request. Help or the first error returns at once,
// while --version and --data-dir are only noted and the scan goes on.
LaunchRequest ParseCommandLine(int argc, const char* const* argv) {
    LaunchRequest r;
    // Works on r by reference but returns a copy, so a folder read before the error is still in
    // the result.
    auto fail = [&r](std::string why) {
        r.kind = LaunchKind::kUsageError;
        r.error = std::move(why);
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) {
            r.kind = LaunchKind::kHelp;
            return r;  // help wins over whatever else was typed
        }
        if (std::strcmp(a, "--version") == 0) {
            // No return here: in "--version --bogus" the later error still replaces this kind.
            r.kind = LaunchKind::kVersion;
        } else if (std::strcmp(a, "--data-dir") == 0) {
            // The bounds test must come first, since argv[i + 1] is looked at next. Any non-empty
            // word counts as the folder, even one with a dash: "--data-dir --help" names a folder
            // called "--help".
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return fail("option '--data-dir' needs a folder");
            // The increment steps over the value so that the loop does not read it as an argument.
            // When the option is repeated, the last folder wins.
            r.dataDir = argv[++i];
        } else if (std::strncmp(a, "--data-dir=", 11) == 0) {
            if (a[11] == '\0') return fail("option '--data-dir' needs a folder");
            r.dataDir = a + 11;
        } else if (a[0] == '-' && a[1] != '\0') {
            return fail(std::string("unknown option '") + a + "'");
        } else {
            return fail(std::string("unexpected argument '") + a + "'");
        }
    }
    return r;
}

// The literals are joined at compile time, so TESSRA_VERSION has to be a quoted string.
std::string VersionText() { return "tessra " TESSRA_VERSION "\n"; }

std::string HelpText() {
    return "Usage: tessra [--data-dir DIR]\n"
           "A pentomino puzzle: fit the twelve pieces into a board of sixty squares,\n"
           "by hand or with the automatic search.\n"
           "\n"
           "Options:\n"
           "  --data-dir DIR  keep the solution files and RUGGED.TEN in DIR\n"
           "                  (default: $XDG_DATA_HOME/tessra, or ~/.local/share/tessra,\n"
           "                  seeded with the shipped solutions; a game run from its\n"
           "                  build folder uses the current directory)\n"
           "  -h, --help      show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "Keys:\n"
           "  1..9 0 - =          take piece #1..#12, or pick it up from the board\n"
           "  arrows, D S, F G    slide, spin clockwise / counter-clockwise, flip\n"
           "  X, Backspace        take back the last piece; Shift+1..= removes one\n"
           "  Alt+A               automatic search; any key pauses, A resumes\n"
           "  W, Alt+W, F12       faster, slower; continuous search on/off\n"
           "  B, N                change board (then 3..9), new empty board\n"
           "  < >, C, H, V, M, P  cell size, colour, hatching, shimmer, sound, palette\n"
           "  F1 help  F2 solutions  F3 Wedgora  F4 Tenacians  F5 records  F6 saver\n"
           "  Shift+F3            Wedgora against the computer (levels 1..4)\n"
           "  Alt+R               review the Wedgora rounds kept\n"
           "  Q Q                 quit\n"
           "  Alt+Enter           full screen\n";
}

}  // namespace tessra
