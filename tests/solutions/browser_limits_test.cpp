// SPDX-License-Identifier: GPL-3.0-or-later
// The browser at its edges: a file too large to number, and the pointer
// while a solution number is typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/shell_support.h"
#include "support/run_script.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using shelltest::ReplyIs;
using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BrowserLimits, AFileTooLargeToNumberIsRefusedAsTheStoreRefusesIt) {
    const fs::path dir = fs::temp_directory_path() / ("tessra-huge-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A record takes 38 bytes, so this length holds 2^31 whole records, one more than a signed
    // 32-bit number can count, and 17 bytes of another.
    const std::uintmax_t length = (std::uintmax_t{1} << 31) * 38 + 17;  // sparse
    { std::ofstream(dir / "6X10.SOL"); }
    std::error_code ec;
    // The form with an error code does not throw, so a file system that refuses the length leads
    // to a skipped test and not a failed one.
    fs::resize_file(dir / "6X10.SOL", length, ec);
    if (ec) GTEST_SKIP() << "no sparse file of " << length << " bytes here: " << ec.message();
    RunOptions options;
    options.dir = dir.string();
    const ScriptResult run = RunScript("<F2> <dump:page> <PgUp> <dump:paged> T <dump:t>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    // The refusal must hold after PgUp as well: with a count of 0 there is nowhere to page to, and
    // solNum stays 0.
    for (const char* dump : {"page", "paged"}) {
        SCOPED_TRACE(dump);
        EXPECT_EQ(run.ScreenLine(dump, 403), "Cannot open [6X10].SOL file: too large");
        EXPECT_TRUE(Contains(run.ScreenLine(dump, 470), "Viewing 0 thru 29 of 0")) << run.ScreenLine(dump, 470);
        EXPECT_EQ(run.Value(dump, "solNum"), "0");
    }
    EXPECT_EQ(run.ScreenLine("t", 403), "Cannot open [6X10].SOL file: too large");
    EXPECT_EQ(run.Value("t", "progCt"), "0");
    EXPECT_EQ(fs::file_size(dir / "6X10.SOL"), length);
    fs::remove_all(dir);
}

TEST(BrowserLimits, TheNumberEntryTakesNoClicks) {
    // One stored solution, the browser open on it.
    const std::string browse = "<Alt+A> y N <F2> ";
    // Clicks of both buttons, a double click and the wheel both ways, all sent while the entry
    // waits for digits.
    const char* pointer = "<click:30,30> <wheel:2> <wheel:-1> <rclick:30,30> <dclick:30,30> ";
    for (const char* key : {"V", "G"}) {
        SCOPED_TRACE(key);
        const ScriptResult run = RunScript(browse + key + " " + pointer + "<dump:typing> 0 <Enter> <dump:done>");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.ScreenLine("typing", 403), "") << "no key came, so nothing was refused";
        // The board is empty at this point, so a solution taken over by a click would show as a
        // progCt other than 0.
        EXPECT_EQ(run.Value("typing", "progCt"), "0") << "nothing taken over";
        // G loads the number typed, while V just moves the page to it, so the message is expected
        // for G alone.
        if (std::string(key) == "G") {
            EXPECT_EQ(run.ScreenLine("done", 403), "Now using Solution #0");
        }
    }
    // Once the number is in, a click on a board takes it over again.
    const ScriptResult run = RunScript(browse + "V 0 <Enter> <click:5,5> <dump:taken>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("taken", 403), "Now using Solution #0");
    // A full solution is twelve pieces of three bytes each, hence 36.
    EXPECT_EQ(run.Value("taken", "progCt"), "36");

    // The name entry, for comparison: a click there makes no key either.
    const ScriptResult names = RunScript(std::string("<F3> ") + pointer + "<Enter> <Enter> <dump:names>");
    ASSERT_EQ(names.status, 0) << names.output;
    EXPECT_TRUE(ReplyIs(names.ScreenLine("names", 403),
                        "Player with the have-a-nice-day face goes first or can flip with \"K\"eep", 0));
}

}  // namespace
}  // namespace tessra
