// SPDX-License-Identifier: GPL-3.0-or-later
// What each read of the game is for, as a page without a keyboard learns it:
// the real program driven to every kind of read, the kind dumped there.
#include <gtest/gtest.h>

#include <string>

#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunOptions;
using testing::RunScript;

struct Case {
    const char* keys;  // up to the read
    const char* wait;  // what it is for
};

// The record table needs a table to show: one qualified player.
std::string OneRecord() {
    std::string line = "1) ALICE   100.0   6     12/21/26";
    line.resize(23, ' ');
    std::string table = line + "\r\n";
    return table;
}

TEST(KeyWait, EveryReadSaysWhatItIsFor) {
    const Case cases[] = {
        {"", "none"},                                // the main loop
        {"<F12> <Alt+A> <poll:1> <Space>", "none"},  // a search paused in the main loop
        {"Q", "quitAgain"},
        {"Q <Left>", "none"},
        {"B", "boardMenu"},
        {"B 8", "designer"},
        {"B 8 <Right> K", "designer"},
        {"B 8 <Esc>", "none"},
        {"<F1>", "help"},
        {"<F1> <PgDn> <PgDn>", "help"},
        {"<F1> <Esc>", "none"},
        {"<Alt+A>", "yesNo"},  // nothing stored yet: every solution is new
        {"<Alt+A> N", "none"},
        {"<F4>", "name"},
        {"<F4> A <Enter>", "name"},
        {"<F4> A <Enter> <Enter>", "none"},
        {"<F4> A <Enter> <Enter> <Esc>", "escAgain"},
        {"<F3>", "name"},
        {"<F3> A <Enter> B <Enter> <Esc>", "escAgain"},
        {"<F3> A <Enter> B <Enter> <Esc> <Esc>", "none"},
        {"<F5>", "anyKey"},
        {"<F5> <Space>", "none"},
        {"Q Q", "anyKey"},  // the exit picture
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.files = {{"RUGGED.TEN", OneRecord()}};
        const auto run = RunScript(std::string(c.keys) + " <dump:d>\n", options);
        EXPECT_EQ(run.Value("d", "keyWait"), c.wait) << c.keys << "\n" << run.output;
    }
}

TEST(KeyWait, TheBrowserAndItsNumber) {
    // The browser needs solutions: one found and stored first.
    const Case cases[] = {
        {"<F2>", "browser"},
        {"<F2> <PgDn>", "browser"},
        {"<F2> V", "number"},
        {"<F2> V 1", "number"},
        {"<F2> V 1 <Enter>", "browser"},
        {"<F2> G", "number"},
        {"<F2> G 1 <Enter>", "none"},
        {"<F2> <Esc>", "none"},
    };
    for (const Case& c : cases) {
        const auto run = RunScript(std::string("<Alt+A> Y ") + c.keys + " <dump:d>\n");
        EXPECT_EQ(run.Value("d", "keyWait"), c.wait) << c.keys << "\n" << run.output;
    }
}

}  // namespace
}  // namespace tessra
