// SPDX-License-Identifier: GPL-3.0-or-later
// The window build's command line, read as a table and tried on the real
// program: help and version without a display, errors with status 2, and the
// graphics error alone on a machine without a display.
#include "launch/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"

namespace tessra {
namespace {

using testing::ChildOptions;
using testing::ChildResult;
using testing::RunChild;

LaunchRequest Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tessra");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ReadsEachForm) {
    struct Case {
        std::vector<const char*> args;
        LaunchKind kind;
        std::string dataDir, error;
    } cases[] = {
        {{}, LaunchKind::kPlay, "", ""},
        {{"--help"}, LaunchKind::kHelp, "", ""},
        {{"-h"}, LaunchKind::kHelp, "", ""},
        {{"--bogus", "--help"}, LaunchKind::kUsageError, "", "unknown option '--bogus'"},
        {{"--version", "--help"}, LaunchKind::kHelp, "", ""},
        {{"--version"}, LaunchKind::kVersion, "", ""},
        {{"--data-dir", "/tmp/x"}, LaunchKind::kPlay, "/tmp/x", ""},
        {{"--data-dir=rel/dir"}, LaunchKind::kPlay, "rel/dir", ""},
        {{"--data-dir", "-odd"}, LaunchKind::kPlay, "-odd", ""},
        {{"--data-dir"}, LaunchKind::kUsageError, "", "option '--data-dir' needs a folder"},
        {{"--data-dir="}, LaunchKind::kUsageError, "", "option '--data-dir' needs a folder"},
        {{"--data-dir", ""}, LaunchKind::kUsageError, "", "option '--data-dir' needs a folder"},
        {{"-x"}, LaunchKind::kUsageError, "", "unknown option '-x'"},
        {{"--help=1"}, LaunchKind::kUsageError, "", "unknown option '--help=1'"},
        {{"6X10.SOL"}, LaunchKind::kUsageError, "", "unexpected argument '6X10.SOL'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const LaunchRequest r = Parse(c.args);
        EXPECT_EQ(r.kind, c.kind) << shown;
        EXPECT_EQ(r.dataDir, c.dataDir) << shown;
        EXPECT_EQ(r.error, c.error) << shown;
    }
}

// Nothing of the desktop's reaches the child: no display, no runtime folder.
// Where the machine has a graphics card the console's own driver could open
// it, so the child is held to Wayland, which has nothing to connect to.
ChildOptions Bare(std::vector<std::string> args) {
    ChildOptions o;
    o.args = std::move(args);
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
    if (std::filesystem::exists("/dev/dri")) o.set = {{"SDL_VIDEODRIVER", "wayland"}};
    return o;
}

TEST(CommandLine, HelpPrintsOptionsAndKeysAndEndsWithNought) {
    const ChildResult r = RunChild(TESSRA_BIN, Bare({"--help"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, HelpText());
    for (const char* part : {"Usage: tessra", "--data-dir DIR", "--version", "Alt+A", "Q Q", "F1 help"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    for (std::size_t at = 0, next; at < r.out.size(); at = next + 1) {
        next = r.out.find('\n', at);
        ASSERT_NE(next, std::string::npos) << "the last line ends";
        EXPECT_LE(next - at, 79u) << r.out.substr(at, next - at);
    }
}

TEST(CommandLine, VersionPrintsTheVersion) {
    const ChildResult r = RunChild(TESSRA_BIN, Bare({"--version"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("tessra ") + TESSRA_VERSION + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(CommandLine, AWrongCommandLineIsAnErrorWithTwo) {
    for (const char* bad : {"--bogus", "-v", "extra"}) {
        const ChildResult r = RunChild(TESSRA_BIN, Bare({bad}));
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_EQ(r.err.rfind("tessra: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("tessra --help"), std::string::npos) << r.err;
    }
    const ChildResult r = RunChild(TESSRA_BIN, Bare({"--data-dir"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("needs a folder"), std::string::npos) << r.err;
}

// No line of a library before the game's own: the Wayland client library
// complains when there is no runtime folder, unless it is never asked.
TEST(CommandLine, WithoutADisplayTheGraphicsErrorStandsAlone) {
    const ChildResult r = RunChild(TESSRA_BIN, Bare({}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("Graphics error: \n ", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST(CommandLine, DataDirIsMadeAndUsedEvenFromTheBuild) {
    const std::string base = testing::FreshFolder("data-dir");
    const std::string folder = base + "/a/b";
    ChildOptions o = Bare({"--data-dir", folder});
    const ChildResult r = RunChild(TESSRA_BIN, o);
    EXPECT_EQ(r.status, 1) << "no display here";
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a build has no shipped files to seed it with";

    // A folder that cannot be made ends the game before its window.
    std::ofstream(base + "/file") << "not a folder";
    const ChildResult blocked = RunChild(TESSRA_BIN, Bare({"--data-dir", base + "/file/sub"}));
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.out, "") << "no graphics error: it never got that far";
    EXPECT_NE(blocked.err.find("tessra: cannot create " + base + "/file/sub"), std::string::npos) << blocked.err;
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace tessra
