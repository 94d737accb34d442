// SPDX-License-Identifier: GPL-3.0-or-later
// RUGGED.TEN as the end of a qualifying game finds it: a directory, a link,
// a file with its own permissions, a record with a lone CR in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "games/survival_support.h"
#include "shell/shell_support.h"
#include "support/run_script.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using shelltest::ReplyIs;
using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

// ANN's six complete rounds of 6 points; Esc Esc then writes her record.
const std::string& SixRounds() {
    // Kept in a static because building it is slow: PlaySolutionTurns runs the program once per
    // turn to read the deal. The tests here share the one script, and the empty second name makes
    // it a one-player game.
    static const std::string script = gametest::PlaySolutionTurns(gametest::SignInKeys("ANN", ""), 6);
    return script;
}
// The first Esc asks and the second one leaves; the blanks at both ends keep these keys apart from
// what is joined on.
const char* kLeave = " <Esc> <Esc> ";

// 36 points in 6 rounds give 6.00. The fields are four characters of average, four of rounds,
// eight of name and seven of date, 23 together.
const std::string kAnn = "6.00   6ANN     15JUN94";

// The file as an update leaves it: twelve records of 23 characters plus CR LF, 12 x 25 = 300
// bytes. The loop starts at 2 because two records are already in.
std::string Table(const std::string& first, const std::string& second = std::string(23, ' ')) {
    std::string out = first + "\r\n" + second + "\r\n";
    for (int i = 2; i < 12; ++i) out += std::string(23, ' ') + "\r\n";
    return out;
}

// Binary mode keeps CR LF as two bytes. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next one runs.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The process id keeps test processes running side by side apart, and remove_all clears what an
// earlier run with the same id left.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("tessra-rugged-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

ScriptResult RunIn(const fs::path& dir, const std::string& script) {
    RunOptions options;
    options.dir = dir.string();
    return RunScript(script, options);
}

// The mask drops the file type and keeps the permission bits. stat follows links, and a failed
// stat gives 0, which looks the same as a file without permissions.
unsigned ModeOf(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(RuggedFile, ADirectoryByTheNameIsNoTable) {
    const fs::path dir = FreshDir("directory");
    fs::create_directory(dir / "RUGGED.TEN");
    // The message stands during a pause, so it is dumped there; "left" is taken once the game is
    // over.
    const ScriptResult run =
        RunIn(dir, SixRounds() + kLeave + "<dump-at-pause:end> <dump:left> <F5> <dump:f5>");
    ASSERT_EQ(run.status, 0) << "the message's five seconds: " << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("end", 403), "Cannot open RUGGED.TEN file", 0)) << run.ScreenLine("end", 403);
    EXPECT_EQ(run.Value("left", "zF"), "0");
    EXPECT_TRUE(fs::is_directory(dir / "RUGGED.TEN"));
    EXPECT_TRUE(fs::is_empty(dir / "RUGGED.TEN"));
    EXPECT_FALSE(fs::exists(dir / "RUGGED.NEW"));
    // F5 treats it as no file, as the solutions files are treated.
    EXPECT_TRUE(ReplyIs(run.ScreenLine("f5", 403), "Cannot open RUGGED.TEN file! Need qualifying game.", 0));
    EXPECT_EQ(run.ScreenLine("f5", 0), "");
    fs::remove_all(dir);
}

TEST(RuggedFile, ALinkIsWrittenThroughToItsTarget) {
    const fs::path dir = FreshDir("link");
    fs::create_directory(dir / "keep");
    const std::string old = Table("5.00   6BOB     15JUN94");
    Write(dir / "keep/ranks.ten", old);
    // This is 0640, a mode that a file newly made under the common umask 022 would not get (0644),
    // so a table that lost its permissions shows up.
    fs::permissions(dir / "keep/ranks.ten", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("keep/ranks.ten", dir / "RUGGED.TEN");
    const ScriptResult run = RunIn(dir, SixRounds() + kLeave + "<dump:left> <F5> <dump:f5>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_symlink(dir / "RUGGED.TEN"));
    EXPECT_EQ(fs::read_symlink(dir / "RUGGED.TEN"), "keep/ranks.ten");
    EXPECT_EQ(Read(dir / "keep/ranks.ten"), Table(kAnn, "5.00   6BOB     15JUN94"));
    EXPECT_EQ(ModeOf(dir / "keep/ranks.ten"), 0640u) << "the table keeps its permissions";
    EXPECT_FALSE(fs::exists(dir / "RUGGED.NEW"));
    EXPECT_FALSE(fs::exists(dir / "keep/RUGGED.NEW"));
    EXPECT_EQ(run.ScreenLine("f5", 70), "1)  ANN        6.00        6     15JUN94");
    EXPECT_EQ(run.ScreenLine("f5", 100), "2)  BOB        5.00        6     15JUN94");
    fs::remove_all(dir);

    // A link that leads nowhere is no table to write through.
    const fs::path dangling = FreshDir("dangling");
    // The directory "gone" does not exist either, so opening through the link cannot create the
    // target.
    fs::create_symlink("gone/ranks.ten", dangling / "RUGGED.TEN");
    const ScriptResult none = RunIn(dangling, SixRounds() + kLeave + "<dump-at-pause:end> <dump:left>");
    ASSERT_EQ(none.status, 0) << none.output;
    EXPECT_TRUE(ReplyIs(none.ScreenLine("end", 403), "Cannot open RUGGED.TEN file", 0));
    EXPECT_TRUE(fs::is_symlink(dangling / "RUGGED.TEN"));
    EXPECT_EQ(fs::read_symlink(dangling / "RUGGED.TEN"), "gone/ranks.ten");
    fs::remove_all(dangling);
}

TEST(RuggedFile, AReadOnlyTableStaysReadOnly) {
    const fs::path dir = FreshDir("readonly");
    const std::string old = Table("5.00   6BOB     15JUN94");
    Write(dir / "RUGGED.TEN", old);
    fs::permissions(dir / "RUGGED.TEN", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ScriptResult run = RunIn(dir, SixRounds() + kLeave + "<dump:left>");
    ASSERT_EQ(run.status, 0) << run.output;
    if (::geteuid() == 0) {
        // Root may open it for update; the new table is read-only again.
        EXPECT_EQ(Read(dir / "RUGGED.TEN"), Table(kAnn, "5.00   6BOB     15JUN94"));
    } else {
        EXPECT_EQ(Read(dir / "RUGGED.TEN"), old) << "not opened for update: left alone";
    }
    EXPECT_EQ(ModeOf(dir / "RUGGED.TEN"), 0444u);
    EXPECT_FALSE(fs::is_symlink(dir / "RUGGED.TEN"));
    fs::permissions(dir / "RUGGED.TEN", fs::perms::owner_all);
    fs::remove_all(dir);
}

TEST(RuggedFile, ALoneCarriageReturnIsPartOfItsRecord) {
    // Only CR LF ends a line; a lone CR is one of the 23 characters.
    const std::string odd = "5.00   6BO\rB     1JAN94";
    RunOptions options;
    // The odd record still has 23 characters: BO, CR, B and four blanks fill the eight of the
    // name. It must come back byte for byte, one place lower.
    options.files = {{"RUGGED.TEN", Table(odd)}};
    const ScriptResult run = RunScript(SixRounds() + kLeave + "<dump:left>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.File("RUGGED.TEN"), Table(kAnn, odd));
}

}  // namespace
}  // namespace tessra
