// SPDX-License-Identifier: GPL-3.0-or-later
// The runners as programs: tessra-headless from a script, tessra without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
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

// Runs the built programs as child processes and judges them by exit status, captured output and
// the files they leave behind. Most tests go through RunScript, while those needing their own
// arguments, working folder or environment go through Spawn, which redirects the child's streams
// to files and reads the log once the child has ended. The headless child gets environ unchanged;
// the window build gets a filtered copy. Scratch folders carry the process id, so test processes
// running side by side keep apart.
extern char** environ;

namespace tessra {
namespace {

using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

// The first line and the first token of the second are well formed, so the message has to give the
// right line number as well as the token.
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
    // A shot reads back as one value per pixel, 640 * 480 = 307200 of them.
    EXPECT_EQ(r.Shot("main").size(), 640u * 480u);
    // The first byte of a PNG file is 0x89; the letters follow at index 1.
    EXPECT_EQ(r.File("main.png").substr(1, 3), "PNG");
    const std::string dump = r.Dump("main");
    // The newlines on both sides make this match a whole line, not the word inside some other
    // text.
    EXPECT_NE(dump.find("\nscreen\n"), std::string::npos) << dump;
    // ASSERT rather than EXPECT, so a bad picture stops at its first wrong pixel instead of
    // reporting up to 307200 failures.
    for (std::uint8_t c : r.Shot("main")) ASSERT_LT(c, 16);
}

TEST(Runner, ResultAccessorsReadTheDump) {
    RunOptions o;
    o.dir = (std::filesystem::temp_directory_path() / ("tessra-accessors-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(o.dir);
    // A run that ends at once still gives a result to read files from.
    ScriptResult r = RunScript("", o);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the accessors read it. The sample has board rows first, then key and value lines,
    // then the screen rows by their top.
    std::ofstream(o.dir + "/d.txt") << "..x\n.y.\nprogA a:1:1:1\nrm 2\nMan a\nscreen\n390: TESSRA\n415: Full  Speed\n";
    EXPECT_EQ(r.Board("d"), (std::vector<std::string>{"..x", ".y."}));
    EXPECT_EQ(r.Value("d", "Man"), "a");
    EXPECT_EQ(r.Value("d", "progA"), "a:1:1:1");
    // "Ma" is only the start of the key "Man": a key must match whole.
    EXPECT_EQ(r.Value("d", "Ma"), "");
    EXPECT_EQ(r.ScreenLine("d", 415), "Full  Speed");
    EXPECT_EQ(r.ScreenLine("d", 403), "");
    EXPECT_FALSE(r.HasFile("none.txt"));
    // A missing file reads as empty text, so only HasFile tells it from an empty one.
    EXPECT_EQ(r.File("none.txt"), "");
    std::filesystem::remove_all(o.dir);
}

TEST(Runner, TheVirtualTimeLimitStopsARunThatNeverWaitsAgain) {
    RunOptions o;
    // The single wait of 100 is longer than the whole limit of 30, so the run has to end inside
    // it.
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
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(r.output.rfind("Graphics error: \n ", 0), 0u) << r.output;
    EXPECT_GT(r.output.size(), std::string("Graphics error: \n ").size());
    EXPECT_EQ(r.output.back(), '\n') << "the shell's prompt starts on a line of its own";
}

struct ChildRun {
    // Stays -1 when the child could not be started, and is -1 too when a signal ended it, so
    // neither passes for an exit code.
    int status = -1;
    std::string out;
};

// Runs `args` in `dir` with `input` on standard input and collects standard
// output (and standard error too unless it is dropped).
ChildRun Spawn(std::vector<std::string> args, char* const* envp, const std::filesystem::path& dir,
               const std::string& input, bool dropStderr) {
    const std::string in = (dir / "input.keys").string(), outPath = (dir / "output.log").string();
    std::ofstream(in) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added. Standard output must be opened
    // before it is duplicated onto 2; sharing one open file also keeps the two streams from
    // overwriting each other.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (dropStderr)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    // Comes after the opens, so a relative `dir` in their paths would still be resolved from the
    // parent's folder.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which is this function's own copy and
    // outlives the spawn call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildRun run;
    pid_t pid;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    // A safety net only: should a window open after all, the game would wait for keys.
    int status = 0;
    // waitpid gives 0 while the child still runs; 600 polls of 50 ms allow about 30 seconds. Once
    // it gives the pid, the child is reaped and `status` is filled.
    for (int i = 0; i < 600 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(50000);
    // For a child reaped in the loop this call gives -1, not 0, so the kill is skipped and
    // `status` keeps its value.
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream log(outPath);
    std::stringstream s;
    s << log.rdbuf();
    run.out = s.str();
    return run;
}

// The window build, started where no display can be opened.
ChildRun RunWindowedWithoutDisplay(const char* driver) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // The "=" belongs to the prefix, so a variable whose name merely begins with DISPLAY is
        // kept.
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            v.rfind("SDL_VIDEODRIVER=", 0) == 0)
            continue;
        env.push_back(v);
    }
    // A null driver leaves the variable unset, and SDL chooses for itself.
    if (driver) env.push_back(std::string("SDL_VIDEODRIVER=") + driver);
    std::vector<char*> envp;
    // Taken only after `env` is complete: a later push_back could move the strings and leave these
    // pointers dangling.
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tessra-nodisplay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Standard error is dropped so that nothing written there can come before the message, which
    // the test expects at the very start.
    ChildRun run = Spawn({TESSRA_BIN}, envp.data(), dir, "", true);
    std::filesystem::remove_all(dir);
    return run;
}

// The headless runner with these arguments in `dir`.
ChildRun RunHeadless(const std::vector<std::string>& args, const std::string& dir, const std::string& input) {
    // The program's path goes first, because Spawn runs argv[0] as a path, without searching PATH.
    std::vector<std::string> all = {TESSRA_HEADLESS_BIN};
    all.insert(all.end(), args.begin(), args.end());
    return Spawn(all, environ, dir, input, false);
}

TEST(WindowBuild, WithoutADisplayItPrintsTheGraphicsErrorAndEndsWithOne) {
    ChildRun forced = RunWindowedWithoutDisplay("x11");
    EXPECT_EQ(forced.status, 1);
    EXPECT_EQ(forced.out.rfind("Graphics error: \n ", 0), 0u) << forced.out;
    EXPECT_GT(forced.out.size(), std::string("Graphics error: \n ").size()) << "with the reason";

    // Left to itself SDL would settle for a driver that shows nothing.
    if (!std::filesystem::exists("/dev/dri")) {
        // Only without /dev/dri, since with it SDL may be able to drive a screen directly, with no
        // display server.
        ChildRun unforced = RunWindowedWithoutDisplay(nullptr);
        EXPECT_EQ(unforced.status, 1);
        EXPECT_EQ(unforced.out.rfind("Graphics error: \n ", 0), 0u) << unforced.out;
    }
}

TEST(Runner, AFileItCannotWriteFailsTheRun) {
    // A folder standing where a file should go: the run still plays to its
    // end and writes the rest, but must not pass for a good one.
    for (const char* blocked : {"a.png", "a.idx", "b.txt"}) {
        RunOptions o;
        o.dir = (std::filesystem::temp_directory_path() /
                 ("tessra-blocked-" + std::to_string(getpid()) + "-" + blocked))
                    .string();
        std::filesystem::remove_all(o.dir);
        // Makes the run's folder and, inside it, a folder with the blocked file's name. Opening a
        // folder for writing fails even for root, which permission bits would not ensure.
        std::filesystem::create_directories(std::filesystem::path(o.dir) / blocked);
        ScriptResult r = RunScript("<shot:a> <dump:b> <shot:c>", o);
        EXPECT_EQ(r.status, 5) << blocked << "\n" << r.output;
        EXPECT_NE(r.output.find("cannot write " + o.dir + "/" + blocked), std::string::npos) << r.output;
        // This shot comes after both blocked names in the script, so its file shows that the run
        // went on.
        EXPECT_TRUE(r.HasFile("c.png")) << blocked;
        EXPECT_TRUE(r.HasFile("tones.txt")) << blocked;
        std::filesystem::remove_all(o.dir);
    }
}

TEST(Runner, MakesAMissingOutputFolderAndLeavesTheWorkingFolderToTheGame) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessra-outdir-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // Only "play" is made here; "new" and "new/shots" are both left for the runner to create.
    std::filesystem::create_directories(dir / "play");
    // The script arrives on standard input, and the child's working folder is "play", apart from
    // the output folder.
    ChildRun run = RunHeadless({"-", "--out", (dir / "new/shots").string()}, (dir / "play").string(),
                               "<Alt+A> <shot:solved> <dump:solved> Q Q <Esc>\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "new/shots/solved.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "new/shots/solved.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "new/shots/tones.txt"));
    // The game looked its answer up where it plays, as it always does.
    EXPECT_TRUE(std::filesystem::exists(dir / "play/6X10.SOL"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new/shots/6X10.SOL"));

    // A plain file as the parent makes it impossible to create "file/shots".
    std::ofstream(dir / "file") << "x";
    ChildRun blocked = RunHeadless({"-", "--out", (dir / "file/shots").string()}, (dir / "play").string(), "");
    EXPECT_EQ(blocked.status, 2) << blocked.out;
    EXPECT_NE(blocked.out.find("cannot make output folder"), std::string::npos) << blocked.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessra
