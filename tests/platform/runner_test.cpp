// The runners as programs: tessra-headless from a script, tessra without a display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_script.h"

extern char** environ;

namespace tessra {
namespace {

using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

TEST(Runner, MalformedScriptStopsBeforeTheProgramRuns) {
    ScriptResult r = RunScript("q\n<Alt+A> <Frobnicate>");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("<Frobnicate>"), std::string::npos) << r.output;
}

TEST(Runner, WritesShotsDumpsAndTones) {
    ScriptResult r = RunScript("<shot:main> <dump:main> <wait:0.5> <shot:later>");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.HasFile("main.png"));
    EXPECT_TRUE(r.HasFile("later.png"));
    EXPECT_TRUE(r.HasFile("tones.txt"));
    EXPECT_EQ(r.Shot("main").size(), 640u * 480u);
    EXPECT_EQ(r.File("main.png").substr(1, 3), "PNG");
    const std::string dump = r.Dump("main");
    EXPECT_NE(dump.find("\nscreen\n"), std::string::npos) << dump;
    for (std::uint8_t c : r.Shot("main")) ASSERT_LT(c, 16);
}

TEST(Runner, ResultAccessorsReadTheDump) {
    RunOptions o;
    o.dir = (std::filesystem::temp_directory_path() / ("tessra-accessors-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(o.dir);
    // A run that ends at once still gives a result to read files from.
    ScriptResult r = RunScript("", o);
    std::ofstream(o.dir + "/d.txt") << "..x\n.y.\nprogA a:1:1:1\nrm 2\nMan a\nscreen\n390: TESSRA\n415: Full  Speed\n";
    EXPECT_EQ(r.Board("d"), (std::vector<std::string>{"..x", ".y."}));
    EXPECT_EQ(r.Value("d", "Man"), "a");
    EXPECT_EQ(r.Value("d", "progA"), "a:1:1:1");
    EXPECT_EQ(r.Value("d", "Ma"), "");
    EXPECT_EQ(r.ScreenLine("d", 415), "Full  Speed");
    EXPECT_EQ(r.ScreenLine("d", 403), "");
    EXPECT_FALSE(r.HasFile("none.txt"));
    EXPECT_EQ(r.File("none.txt"), "");
    std::filesystem::remove_all(o.dir);
}

TEST(Runner, TheVirtualTimeLimitStopsARunThatNeverWaitsAgain) {
    RunOptions o;
    o.limit = 30;
    ScriptResult r = RunScript("<wait:100> q", o);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("virtual-time limit reached"), std::string::npos) << r.output;
}

TEST(Runner, AScriptThatEndsDuringASearchEndsTheRunAtItsNextPoll) {
    RunOptions o;
    o.limit = 30;
    // Continuous mode: the search would run on to the limit.
    const ScriptResult now = RunScript("W <F12> <Alt+A>", o);
    EXPECT_EQ(now.status, 0) << now.output;
    EXPECT_EQ(now.output.find("limit"), std::string::npos) << now.output;
    EXPECT_EQ(now.File("6X10.SOL"), "") << "the first poll comes long before the first solution";

    // A wait at the end lets the search run that long first.
    const ScriptResult later = RunScript("W <F12> <Alt+A> <wait:3>", o);
    EXPECT_EQ(later.status, 0) << later.output;
    EXPECT_GE(later.File("6X10.SOL").size(), 38u);
}

TEST(Runner, NoDisplayIsAGraphicsError) {
    RunOptions o;
    o.noDisplay = true;
    ScriptResult r = RunScript("q q x", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output.rfind("Graphics error: \n ", 0), 0u) << r.output;
    EXPECT_GT(r.output.size(), std::string("Graphics error: \n ").size());
    EXPECT_EQ(r.output.back(), '\n') << "the shell's prompt starts on a line of its own";
}

// The window build, started where no display can be opened.
struct ChildRun {
    int status = -1;
    std::string out;
};
ChildRun RunWindowedWithoutDisplay(const char* driver) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            v.rfind("SDL_VIDEODRIVER=", 0) == 0)
            continue;
        env.push_back(v);
    }
    if (driver) env.push_back(std::string("SDL_VIDEODRIVER=") + driver);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tessra-nodisplay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string outPath = (dir / "out.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::string bin = TESSRA_BIN;
    char* argv[] = {bin.data(), nullptr};
    pid_t pid;
    ChildRun run;
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv, envp.data()) != 0) return run;
    posix_spawn_file_actions_destroy(&actions);
    // A safety net only: should a window open after all, the game would wait for keys.
    int status = 0;
    for (int i = 0; i < 600 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(50000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outPath);
    std::stringstream s;
    s << in.rdbuf();
    run.out = s.str();
    std::filesystem::remove_all(dir);
    return run;
}

TEST(WindowBuild, WithoutADisplayItPrintsTheGraphicsErrorAndEndsWithOne) {
    ChildRun forced = RunWindowedWithoutDisplay("x11");
    EXPECT_EQ(forced.status, 1);
    EXPECT_EQ(forced.out.rfind("Graphics error: \n ", 0), 0u) << forced.out;
    EXPECT_GT(forced.out.size(), std::string("Graphics error: \n ").size()) << "with the reason";

    // Left to itself SDL would settle for a driver that shows nothing.
    if (!std::filesystem::exists("/dev/dri")) {
        ChildRun unforced = RunWindowedWithoutDisplay(nullptr);
        EXPECT_EQ(unforced.status, 1);
        EXPECT_EQ(unforced.out.rfind("Graphics error: \n ", 0), 0u) << unforced.out;
    }
}

}  // namespace
}  // namespace tessra
