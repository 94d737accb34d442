// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell_support.h"

#include "games/games.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "shell/catalogue.h"
#include "shell/mainloop.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "solver/search.h"
#include "text/messages.h"

namespace tessra::shelltest {

// The back end goes in before the state reset and StartGraphics, and the palette and board are set
// once graphics run. The ASSERT checks return from this function alone: a test that calls it
// directly from its body runs on after a failure here.
void StartFresh(const std::string& script) {
    HeadlessOptions options;
    options.script = script;
    options.outDir = ::testing::TempDir();
    std::string error;
    ASSERT_TRUE(UseHeadlessBackend(options, &error)) << error;
    ResetProgramState();
    ASSERT_EQ(StartGraphics(), grOk);
    InstallProgramPalette();
    UseBoard('6');
}

void UseBoard(char key) {
    // A key that no row of kCatalogue carries leaves the board as it was, and Holes(1) then acts
    // on that one.
    for (const BoardRow& row : kCatalogue)
        if (row.key == key) SetBoard(row);
    Holes(1);
}

// Both corners are included, so (0, 0, 9, 1) gives 20 entries.
std::vector<std::uint8_t> Pixels(int x0, int y0, int x1, int y1) {
    std::vector<std::uint8_t> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.push_back(GetPixel(x, y));
    return out;
}

bool IsNickname(const std::string& s) {
    for (const char* n : kNicknames)
        if (s == n) return true;
    return false;
}

// The 8 by 8 pattern repeats over the screen and bit 7 is its leftmost pixel: x = 10 is column 2
// and reads bit 5.
int PatternPixel(int pattern, int colour, int x, int y) {
    const unsigned row = static_cast<unsigned char>(ufilpat[pattern][y % 8]);
    return (row >> (7 - x % 8)) & 1 ? colour : 0;
}

::testing::AssertionResult ReplyIs(const std::string& line, const std::string& text, int type) {
    if (line.rfind(text, 0) != 0)
        return ::testing::AssertionFailure() << "'" << line << "' does not start with '" << text << "'";
    std::string rest = line.substr(text.size());
    if (type == 0) {
        if (rest.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "'" << line << "' has a suffix";
    }
    // The mark is cut off first because IsNickname compares whole strings. Type 1 skips this block
    // and goes straight to the nickname check.
    if (type >= 2) {
        const char mark = type == 2 ? '!' : '?';
        if (rest.empty() || rest.back() != mark)
            return ::testing::AssertionFailure() << "'" << line << "' lacks '" << mark << "'";
        rest.pop_back();
    }
    if (!IsNickname(rest)) return ::testing::AssertionFailure() << "'" << rest << "' is no nickname";
    return ::testing::AssertionSuccess();
}

}  // namespace tessra::shelltest
