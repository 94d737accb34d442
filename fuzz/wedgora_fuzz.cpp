// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary Wedgora sessions through the main loop. The first byte picks the
// board (its remainder by 7) and how the game is entered (its quotient by 7,
// by 4): on an empty board; over a piece left in hand (the game waits for
// "N"ew); over a search paused by F3 itself; with the first pages of the
// shipped solutions file at hand, so that the browser has boards to offer. Every further byte is one key
// of the game, or one of the keys where it meets the rest of the program
// (the browser, the other game, help, the search and display keys).
//
// After each key the pieces already kept must lie on free board cells, apart
// from each other and from the frame, and the grid must hold them; no key
// may put more than one piece on the board, no search may run, and nothing
// may write outside the grid's storage.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "games/games.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "shell/catalogue.h"
#include "shell/mainloop.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "solutions/solfile.h"
#include "solver/search.h"

namespace {

using namespace tessra;

std::string scratch;

// How the game is entered; each ends with F3 and both names left empty.
const char* const kEntries[] = {
    "<F3> <Enter> <Enter> ",
    "1 <F3> <Enter> <Enter> ",
    "<Alt+A> <poll:9> <F3> <Enter> <Enter> ",
    "<F3> <Enter> <Enter> ",
};
constexpr int kWithSolutions = 3;
constexpr std::size_t kShippedBytes = 100 * kRecordSize;

// The game's own keys first, as the seeds from before the meeting keys
// were written with them.
const char* const kKeys[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=",
    "D", "S", "F", "G", "X", "K", "N",
    "!", "@", "<key:35>", "$", "%", "^", "&", "*", "(", ")", "_", "+",
    "<Backspace>", "H",
    "<Left>", "<Right>", "<Up>", "<Down>",
    // Where the game meets the rest of the program.
    "<F2>", "T", "<Enter>", "<F4>", "<F5>", "<F1>", "<Esc>", "A", "<Alt+A>", "C", "V", "M", "<PgUp>",
    "<Home>", "<F6>", "B", "<Ctrl+KP1>",
};
constexpr unsigned kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Keys before F3 are the puzzle's; after Esc Esc the game is over.
enum class Phase { kBefore, kPlaying, kLeft };
Phase phase = Phase::kBefore;
int lastZF = 0, lastProgCt = 0;

// The first records of the board's shipped file, where there is one.
void ShippedSolutions(const BoardRow& board) {
    const std::string name = std::string(board.name) + ".SOL";
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    if (!in) return;
    std::string bytes(kShippedBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::ofstream(name, std::ios::binary) << bytes;
}

bool IsHole(int row, int col) {
    for (int k = HoleFirst(); k <= HoleLast(); ++k)
        if (r[k] == row && c[k] == col) return true;
    return false;
}

void Check() {
    if (phase == Phase::kLeft) return;  // the puzzle's own harness covers the rest
    if (phase == Phase::kBefore) {
        if (zF < 3 || zF > 5) return;
        phase = Phase::kPlaying;
    }
    if (zF == 0) {
        phase = Phase::kLeft;
        return;
    }
    if (zF < 3 || zF > 5) std::abort();
    if (inAuto != 0) std::abort();  // a search over the game board
    if (progCt < 0 || progCt > 36 || progCt % 3 != 0) std::abort();
    // One key puts at most one piece on the board (the browser may not).
    const int before = lastProgCt;
    lastProgCt = progCt;
    if (zF != 4 && lastZF != 4 && progCt > before + 3) std::abort();
    lastZF = zF;
    if (zF == 4) return;  // the puzzle's board, until N clears it
    // In state 3 the top entry is the piece being placed; the rest are kept.
    const int kept = zF == 3 && progCt > 0 ? progCt - 3 : progCt;
    static char owner[kGridRows][kGridCols];
    for (auto& row : owner)
        for (char& cell : row) cell = 0;
    for (int k = 0; k < kept; k += 3) {
        char letter;
        int rot, rf, cf;
        DecodeEntry(progA + k, &letter, &rot, &rf, &cf);
        if (letter < 'a' || letter > 'x' || rot < 1 || rot > 4) std::abort();
        for (const Offset& o : kShape[letter - 'a'][rot - 1]) {
            const int row = rf + o.dr, col = cf + o.dc;
            if (row < 0 || row >= rm || col < 0 || col >= cm || IsHole(row, col)) std::abort();
            if (owner[row][col] != 0) std::abort();  // two kept pieces on one cell
            owner[row][col] = letter;
        }
    }
    // A kept cell shows its piece, or the active piece lying over it.
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col)
            if (owner[row][col] != 0 && find[row][col] != owner[row][col] && find[row][col] != Man) std::abort();
}

// Main's start-up without the title: the board set, reset, and the loop.
void Play(const BoardRow& board) {
    if (StartGraphics() != grOk) std::abort();
    InstallProgramPalette();
    SetBoard(board);
    StartPlay();
    MainLoop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (scratch.empty()) {
        scratch = fuzz::EnterScratchDir("wedgora");
    }
    if (size == 0 || size > 1024) return 0;
    const BoardRow& board = kCatalogue[data[0] % 7];
    const int entry = data[0] / 7 % 4;
    std::string script = kEntries[entry];
    for (size_t n = 1; n < size; ++n) script += std::string(kKeys[data[n] % kKeyCount]) + " ";

    HeadlessOptions options;
    options.script = script;
    options.outDir = scratch;
    options.limitSeconds = 60;
    std::string error;
    if (!UseHeadlessBackend(options, &error)) std::abort();
    // The holes too: Esc Esc and B reach the designer, which moves them for good.
    ResetProgramState();
    music = -1;
    showF = kWarp;  // the search before F3 draws nothing until it stops
    phase = Phase::kBefore;
    lastZF = 0;
    lastProgCt = 0;
    if (entry == kWithSolutions) ShippedSolutions(board);
    SetIdleHook(&Check);
    try {
        Play(board);
    } catch (const ProgramEnd&) {
    }
    SetIdleHook(nullptr);
    fuzz::ClearScratchDir();
    return 0;
}
