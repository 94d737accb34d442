// SPDX-License-Identifier: GPL-3.0-or-later
// F2 in each play mode: refused while a survival round is in play, open in
// every other mode, with the two-player game's rule for hatching.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/settings.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "shell/mainloop.h"
#include "shell/shell_support.h"
#include "solutions/browser.h"
#include "solutions/solfile.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using shelltest::ReplyIs;
using shelltest::StartFresh;

// Runs in a directory of its own holding the shipped 6X10 file.
class BrowserModes : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        // One per process: ctest runs the cases of this fixture side by side.
        dir_ = fs::path(::testing::TempDir()) /
               ("tessra-browser-modes-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::copy_file(fs::path(TESSRA_SOURCE_DIR) / "data/6X10.SOL", dir_ / "6X10.SOL",
                      fs::copy_options::overwrite_existing);
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(home_);
        fs::remove_all(dir_);
        zF = 0;
        solNum = 0;
    }
    fs::path home_, dir_;
};

TEST_F(BrowserModes, ASurvivalRoundInPlayRefusesAndReadsNoKey) {
    StartFresh("<Esc>");
    zF = 1;
    ExtendedKey(kF2);
    EXPECT_TRUE(ReplyIs(ReadTextLine(kMessageLine.y0), "Your mind ain't right", 2));
    EXPECT_EQ(getch(), kEsc) << "the browser read the key";
    EXPECT_EQ(zF, 1);
}

TEST_F(BrowserModes, EveryOtherModeOpensAndTheTwoPlayerGameKeepsHatchingOff) {
    for (int mode : {0, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(mode);
        StartFresh("<Up> H H <Esc>");
        zF = mode;
        solNum = 0;
        ExtendedKey(kF2);
        EXPECT_EQ(solNum, 1) << "the browser took the keys";
        EXPECT_EQ(zF, mode);
        EXPECT_EQ(hatch, mode > 2 ? -1 : 1);
        // Closed, the browser keeps its numbers.
        EXPECT_EQ(solScr, 30);
        EXPECT_EQ(solMax, 2339);
    }
}

}  // namespace
}  // namespace tessra
