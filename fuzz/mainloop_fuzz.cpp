// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program driven by fuzzer bytes as keys on the headless back end:
// start-up, every command of the main loop, B to every board and its
// designer, searches stopped at chosen polls, the store's questions, the
// games entered from any of them. After every key the stack, the statuses
// and the grid must describe one board, every record the game has stored
// must pass the record check, and the board must stay with the mode that
// owns it: no search inside a game, the survival deal whole, no Wedgora
// board taken over.
//
// Each byte below 0xC0 is a key of the table. A running search takes the next
// key at its next keyboard poll, or at its N-th when a byte from 0xC0 on
// stands before the key (N = 1, 4, 9 .. 4096).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "games/games.h"
#include "manual/consistency.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "shell/catalogue.h"
#include "shell/mainloop.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "solutions/record.h"
#include "solutions/solfile.h"
#include "solver/search.h"

namespace {

using namespace tessra;

const char* const kKeys[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "/",
    "<Left>", "<Right>", "<Up>", "<Down>", "<Left>", "<Right>", "<Up>", "<Down>",
    "D", "S", "F", "G", "X", "<Backspace>",
    "!", "@", "<key:35>", "$", "%", "^", "&", "*", "(", ")", "_", "+",
    "<Ctrl+KP1>", "<Ctrl+KP2>", "<Ctrl+KP3>", "<Ctrl+KP4>", "<Ctrl+KP5>", "<Ctrl+KP6>",
    "<Ctrl+KP7>", "<Ctrl+KP8>", "<Ctrl+KP9>", "<Ctrl+KP0>", "<Ctrl+KP->", "<Ctrl+KP/>",
    "<Alt+A>", "<Alt+A>", "A", "W", "<Alt+W>", "<F12>",
    "<", ">", "<Alt+,>", "<Alt+.>", "C", "<Alt+C>", "H", "V", "M", "P",
    "B", "B", "N", "K", "Q", "<Esc>", "Y", "N", "<Enter>", "<Space>", "Z",
    "<F1>", "<F2>", "<F3>", "<F4>", "<F5>", "<F6>", "<F7>", "<F11>",
    "<Ins>", "<Del>", "<Home>", "<PgDn>", "<Ctrl+C>", "<wait:1>", "<key:200>", "<ext:0x99>",
    // Appended, so that the seeds above keep their keys: the browser's take-over.
    "T",
};
constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);

int keysSeen = 0;
long checked[7];  // bytes of each board's solutions file already checked

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "main-loop round %d (0 before the first key): %s\n", keysSeen - 1, what);
    std::abort();
}

void CheckStoredRecords() {
    const int rows = rm, cols = cm;
    for (int b = 0; b < 7; ++b) {
        std::string name = kCatalogue[b].name;
        name += ".SOL";
        FILE* f = std::fopen(name.c_str(), "rb");
        if (!f) continue;
        std::fseek(f, checked[b], SEEK_SET);
        unsigned char rec[kRecordSize];
        std::size_t got;
        while ((got = std::fread(rec, 1, kRecordSize, f)) == kRecordSize) {
            rm = kCatalogue[b].rm;
            cm = kCatalogue[b].cm;
            const bool good = RecordCheck(rec) && rec[36] == '\r' && rec[37] == '\n';
            rm = rows;
            cm = cols;
            if (!good) Broken(("a record in " + name + " is no solution").c_str());
            checked[b] += kRecordSize;
        }
        std::fclose(f);
        if (got != 0) Broken((name + " ends in part of a record").c_str());
    }
}

int lastZF = 0, lastProgCt = 0;

bool Wedgora(int mode) { return mode >= 3 && mode <= 5; }

// Where one mode hands the board to another: a game owns its board, and a
// search belongs to the puzzle or to the survival turn that started it.
void CheckHandOver() {
    if (zF >= 2 && inAuto == 1) Broken("a search runs on inside a game");
    if (zF == 1 && cheat == 0) {
        int out = 0;
        for (int k = 0; k < 12; ++k) out += nxManA[k] == 'z';
        if (out != 6) Broken("the survival deal does not hold six pieces out");
    }
    if (Wedgora(zF) && Wedgora(lastZF) && progCt > lastProgCt + 3) Broken("a Wedgora board was taken over");
    if (zF == 2 && lastZF == 2 && progCt > lastProgCt) Broken("pieces came on the board between turns");
    if (zF == 2 && lastZF == 4) Broken("Tenacians started over a Wedgora game");
    lastZF = zF;
    lastProgCt = progCt;
}

// Between two keys of the main loop.
void AfterKey() {
    ++keysSeen;
    if (const char* fault = BoardFault()) Broken(fault);
    CheckHandOver();
    CheckStoredRecords();
}

// A run in a directory of its own, the settings as a fresh start has them.
void FreshRun() {
    static bool once = false;
    if (!once) {
        fuzz::EnterScratchDir("mainloop");
        once = true;
    }
    fuzz::ClearScratchDir();
    std::memset(checked, 0, sizeof checked);
    ResetProgramState();
    showF = kWarp;  // a search draws nothing until it stops; W and Alt+W reach the rest
    keysSeen = 0;
    lastZF = 0;
    lastProgCt = 0;
}

// Main's start-up and loop without the title and exit animations: under the
// fuzzer's instrumentation their big stroked letters took most of each run,
// and they leave nothing behind that a key could reach.
void StartWithoutTitle() {
    StartBoard();
    if (StartGraphics() != grOk) Broken("no graphics");
    InstallProgramPalette();
    StartPlay();
    MainLoop();
    closegraph();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;  // long runs add time, not new states
    // Every key stops a running search at its next poll, unless a poll byte
    // before it names a later one: a search never runs on past the next key.
    std::string script;
    int polls = 1;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] >= 0xC0) {
            const int k = data[i] - 0xC0 + 1;
            polls = k * k;
            continue;
        }
        script += "<poll:" + std::to_string(polls) + "> " + kKeys[data[i] % kKeyCount] + " ";
        polls = 1;
    }
    FreshRun();
    HeadlessOptions options;
    options.script = script;
    options.outDir = ".";
    options.limitSeconds = 30;
    std::string error;
    if (!UseHeadlessBackend(options, &error)) Broken(error.c_str());
    SetIdleHook(&AfterKey);
    try {
        StartWithoutTitle();
    } catch (const ProgramEnd&) {
    }
    SetIdleHook(nullptr);
    return 0;
}
