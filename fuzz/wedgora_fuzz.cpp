// Arbitrary Wedgora sessions: the first byte picks the board, every further
// byte one of the game's keys. After each key the pieces already kept must
// lie on free board cells, apart from each other and from the frame, and
// the grid must hold them; nothing may write outside the grid's storage.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "games/games.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/paint.h"
#include "model/pieces.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "shell/catalogue.h"
#include "platform/keys.h"
#include "shell/mainloop.h"
#include "model/settings.h"
#include "solver/search.h"

namespace {

std::string scratch;

constexpr char kBoards[] = "3456789";
// Normal keys of the game; the arrows follow as extended codes.
constexpr char kNormal[] = "1234567890-=DSFGXKN!@#$%^&*()_+\bH";
constexpr int kArrows[] = {tessra::kLeft, tessra::kRight, tessra::kUp, tessra::kDown};

bool IsHole(int row, int col) {
    using namespace tessra;
    for (int k = HoleFirst(); k <= HoleLast(); ++k)
        if (r[k] == row && c[k] == col) return true;
    return false;
}

void Check() {
    using namespace tessra;
    if (zF != 3 && zF != 5) std::abort();
    if (progCt < 0 || progCt > 36 || progCt % 3 != 0) std::abort();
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

void StartGraphics() {
    using namespace tessra;
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) std::abort();
    setgraphmode(getgraphmode());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessra;
    if (scratch.empty()) scratch = fuzz::EnterScratchDir("wedgora");
    if (size == 0) return 0;
    HeadlessOptions options;
    options.script = "<Enter> <Enter>";  // both names left empty
    options.outDir = scratch;
    options.limitSeconds = 1e9;
    std::string error;
    if (!UseHeadlessBackend(options, &error)) std::abort();
    StartGraphics();

    ResetSettings();
    music = -1;
    cheat = 0;
    repick = 0;
    slideF = 0;
    found1 = 0;
    for (int& flag : wgp1) flag = 0;
    const char board = kBoards[data[0] % 7];
    for (const BoardRow& row : kCatalogue)
        if (row.key == board) SetBoard(row);
    Holes(1);

    try {
        ExtendedKey(kF3);
        for (size_t n = 1; n < size; ++n) {
            const unsigned k = data[n] % (sizeof kNormal - 1 + 4);
            if (k < sizeof kNormal - 1)
                NormalKey(kNormal[k]);
            else
                ExtendedKey(kArrows[k - (sizeof kNormal - 1)]);
            Check();
        }
    } catch (const ProgramEnd&) {
        std::abort();  // no key of the game waits for more input
    }
    fuzz::ClearScratchDir();
    return 0;
}
