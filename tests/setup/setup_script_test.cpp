// SPDX-License-Identifier: GPL-3.0-or-later
// setup.sh in a scratch checkout whose tools are stand-ins: the usage comes
// before anything is installed, the test command's closing line sums up
// every pass, whichever of them fails, and its fuzz pass has no clock in it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "setup/shell_run.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;

// Runs the real setup.sh in a throwaway checkout and judges it by its exit status, its output and
// calls.log, where the fake tools append their name and arguments. A Passes value says what the
// fakes report, and Checkout::Lay turns it into files and small shell scripts. The order is
// therefore fixed: change the Passes, Lay it, Run, then Read the log. A test that runs several
// commands in one checkout removes the log in between, so that old calls don't count for the new
// command.
void Write(const fs::path& p, const std::string& text, bool executable = false) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    if (executable) fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string LastLine(const std::string& text) {
    // Trailing newlines go first, or the last line would be the empty one after them: "a\nb\n\n"
    // gives "b". Text without a newline comes back whole, and empty text stays empty.
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const std::size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

// What each pass's stand-in reports: the ctest summaries of the two suites,
// the fuzz harness that fails (if any), the page tests' TAP counts.
struct Passes {
    // The summary names the skipped test but not the reason; that comes from the LastTest.log
    // which Lay writes, so the name A.Slow has to agree in both.
    std::string release = "100% tests passed, 0 tests failed out of 10\n\nThe following tests did not run:\n"
                          "\t3 - A.Slow (Skipped)\n";
    // Becomes the exit status of the fake ctest, so a case that changes the summary to a failure
    // sets this as well.
    int releaseStatus = 0;
    std::string asan = "100% tests passed, 0 tests failed out of 9\n";
    bool asanBuildFails = false;
    // The harness still prints its "Done" line and only then exits 1, so the exit status alone
    // tells the failure.
    bool secondHarnessFails = false;
    std::string tap = "# pass 3\n# fail 0\n# skipped 0\n";
    int nodeStatus = 0;
    std::string installedDriver = "1.2.3";  // web/package.json pins 1.2.3
    // Affects check_package.sh only; check_reproducible.sh succeeds in every case.
    bool packageCheckFails = false;
};

// Owns one scratch folder for its lifetime. The constructor puts only setup.sh there; the tools
// and the project files arrive with Lay.
struct Checkout {
    fs::path root;
    explicit Checkout(const std::string& name) {
        // The process id keeps test processes that run at the same time apart, the name keeps the
        // tests of one process apart.
        root = fs::temp_directory_path() / ("tessra-setup-" + name + "-" + std::to_string(::getpid()));
        // A run that was killed may have left a folder under the same id, and copy_file throws
        // when its target exists.
        fs::remove_all(root);
        // Lay copies run.sh in here with copy_file, which, unlike Write, makes no parent folder.
        fs::create_directories(root / "fuzz");
        fs::copy_file(fs::path(TESSRA_SOURCE_DIR) / "setup.sh", root / "setup.sh");
    }
    ~Checkout() { fs::remove_all(root); }

    // Call it once per Checkout: the copy of fuzz/run.sh throws if the file is already there.
    void Lay(const Passes& p) {
        const std::string log = (root / "calls.log").string();
        const std::string record = "#!/bin/sh\necho \"$(basename \"$0\") $*\" >>" + log + "\n";
        fs::copy_file(fs::path(TESSRA_SOURCE_DIR) / "fuzz/run.sh", root / "fuzz/run.sh");
        // Empty sources are enough, since the fake cmake compiles nothing; the harnesses they
        // would give are laid out ready-made below.
        Write(root / "fuzz/one_fuzz.cpp", "");
        Write(root / "fuzz/two_fuzz.cpp", "");
        Write(root / "build-fuzz/one_fuzz", record + "echo 'Done 5 runs'\n", true);
        Write(root / "build-fuzz/two_fuzz", record + std::string("echo 'Done 5 runs'\nexit ") +
                                                (p.secondHarnessFails ? "1" : "0") + "\n",
              true);
        // The pinned version. The installed one, written next, matches it unless a case changes
        // installedDriver, and a mismatch has to lead to "npm ci".
        Write(root / "web/package.json", "{\n  \"devDependencies\": {\n    \"playwright-core\": \"1.2.3\"\n  }\n}\n");
        Write(root / "web/node_modules/playwright-core/package.json",
              "{\n  \"name\": \"playwright-core\",\n  \"version\": \"" + p.installedDriver + "\"\n}\n");
        // Each build folder carries its own answer for the one fake ctest: the text to print and
        // the status to exit with.
        Write(root / "build/ctest.fake", p.release);
        Write(root / "build/ctest.rc", std::to_string(p.releaseStatus));
        // The line between "Skipped" and "[  SKIPPED ]" is the reason that setup.sh has to repeat
        // in its closing report.
        Write(root / "build/Testing/Temporary/LastTest.log",
              "[ RUN      ] A.Slow\n/x/a_test.cpp:9: Skipped\nset SLOW=1 to run it\n[  SKIPPED ] A.Slow (0 ms)\n");
        Write(root / "build-asan/ctest.fake", p.asan);
        Write(root / "build-asan/ctest.rc", "0");
        Write(root / "node.fake", p.tap);
        Write(root / "tests/package/check_package.sh", std::string("exit ") + (p.packageCheckFails ? "1" : "0") + "\n");
        Write(root / "tests/package/check_reproducible.sh", "exit 0\n");
        Write(root / "CMakeLists.txt", "project(tessra VERSION 9.8.7 LANGUAGES CXX)\n");
        Write(root / "build/tessra", "#!/bin/sh\npwd\n", true);
        // Like the real tool, it leaves the package one level above the folder it runs in. The
        // version in the file name is the one CMakeLists.txt declares above.
        Write(root / "bin/dpkg-buildpackage", record + "touch ../tessra_9.8.7-1_amd64.deb\n", true);
        // Everything is installed; installing anything would be a fault.
        Write(root / "bin/dpkg-query", record + "echo 'install ok installed'\n", true);
        Write(root / "bin/apt-get", record + "exit 1\n", true);
        Write(root / "bin/sudo", record + "exit 1\n", true);
        // Only a command with --build ahead of build-asan fails, so configuring the sanitizer tree
        // still succeeds and the release build is unaffected.
        Write(root / "bin/cmake",
              record + (p.asanBuildFails ? "case \"$*\" in *--build*build-asan*) exit 1;; esac\n" : "") + "exit 0\n",
              true);
        // Takes its second argument as the build folder, as in "ctest --test-dir build", and
        // replays the two files from there.
        Write(root / "bin/ctest", record + "cat \"$2/ctest.fake\"\nexit $(cat \"$2/ctest.rc\")\n", true);
        Write(root / "bin/npm", record + "exit 1\n", true);
        Write(root / "bin/dpkg-buildflags", record + "exit 0\n", true);
        // Copies the TAP text to the file named by a reporter destination: ${a#*=} cuts up to the
        // first "=", so --test-reporter-destination=/t/out writes /t/out. The stdout arm has to
        // come first, because the wider pattern matches it too and would create a file called
        // stdout.
        Write(root / "bin/node",
              record + "for a; do case $a in --test-reporter-destination=stdout) ;; "
                       "--test-reporter-destination=*) cp " +
                  (root / "node.fake").string() + " \"${a#*=}\";; esac; done\nexit " +
                  std::to_string(p.nodeStatus) + "\n",
              true);
    }

    // Runs `bash setup.sh ARGS` with the stand-ins first on the PATH; the
    // exit status and everything printed.
    std::pair<int, std::string> Run(const std::string& args, const std::string& env = "") const {
        // env lands between "&&" and the PATH assignment, so it may hold variable assignments or a
        // whole command ending in "&&". The old PATH stays behind the fakes because they need the
        // system's basename, cat and cp. With /dev/null as input a prompt would meet end of file
        // instead of hanging the test.
        const std::string cmd = "cd '" + root.string() + "' && " + env + " PATH='" + (root / "bin").string() +
                                "':\"$PATH\" bash setup.sh " + args + " 2>&1 </dev/null";
        return testing::RunShell(cmd);
    }
};

TEST(SetupScript, UsageComesBeforeAnyInstall) {
    Checkout c("usage");
    // One checkout serves all the arguments, since none of them may leave a trace in the log.
    c.Lay(Passes{});
    for (const char* args : {"--help", "-h", "help", "tset", "Test", "install now"}) {
        const auto [status, out] = c.Run(args);
        // Help that was asked for exits 0; a wrong command, a wrong case ("Test") or an extra word
        // exits 2 with the same usage.
        const bool asked = args[0] == '-' || std::string(args) == "help";
        EXPECT_EQ(status, asked ? 0 : 2) << args << "\n" << out;
        EXPECT_NE(out.find("usage: bash setup.sh"), std::string::npos) << args << "\n" << out;
        EXPECT_EQ(Read(c.root / "calls.log"), "") << args << ": ran something before the usage";
    }
}

TEST(SetupScript, TheClosingLineSumsEveryPass) {
    // Each case changes one thing in a default Passes, so its total reads as a difference from 24
    // passed. Losing the sanitizer pass takes its nine tests away and adds one failure: 15 passed,
    // 1 failed.
    const struct {
        const char* what;
        void (*change)(Passes&);
        const char* total;
    } cases[] = {
        {"all pass", [](Passes&) {}, "total: 24 passed, 0 failed, 1 skipped"},
        {"a release test fails",
         [](Passes& p) {
             // One of the ten moves from passed to failed, so 24 becomes 23, and the skipped test
             // is still counted apart.
             p.release = "90% tests passed, 1 tests failed out of 10\n\nThe following tests did not run:\n"
                         "\t3 - A.Slow (Skipped)\n\nThe following tests FAILED:\n\t4 - A.B (Failed)\n";
             p.releaseStatus = 8;
         },
         "total: 23 passed, 1 failed, 1 skipped"},
        {"the sanitizer build fails", [](Passes& p) { p.asanBuildFails = true; },
         "total: 15 passed, 1 failed, 1 skipped"},
        {"a fuzz harness fails", [](Passes& p) { p.secondHarnessFails = true; },
         "total: 23 passed, 1 failed, 1 skipped"},
        {"a page test fails",
         [](Passes& p) {
             p.tap = "# pass 2\n# fail 1\n# skipped 0\n";
             p.nodeStatus = 1;
         },
         "total: 23 passed, 1 failed, 1 skipped"},
        {"a stale page driver is installed again, and npm fails",
         [](Passes& p) { p.installedDriver = "1.2.4"; }, "total: 21 passed, 1 failed, 1 skipped"},
        {"the page tests cannot start",
         [](Passes& p) {
             // No TAP means no counts: the three page tests drop out, 24 - 3 = 21, and the pass
             // itself counts as the one failure.
             p.tap = "";
             p.nodeStatus = 1;
         },
         "total: 21 passed, 1 failed, 1 skipped"},
        {"the package check fails", [](Passes& p) { p.packageCheckFails = true; },
         "total: 23 passed, 1 failed, 1 skipped"},
    };
    for (const auto& k : cases) {
        // A new checkout for every case, because Lay works only once in each; the last one is gone
        // by now, so the name can be reused.
        Checkout c("total");
        Passes p;
        k.change(p);
        c.Lay(p);
        const auto [status, out] = c.Run("test");
        EXPECT_EQ(LastLine(out), k.total) << k.what << "\n" << out;
        // The label decides which status is expected, so renaming "all pass" means changing it
        // here too.
        EXPECT_EQ(status == 0, std::string(k.what) == "all pass") << k.what << ": exit " << status;
        // Every pass ran, whatever failed before it.
        EXPECT_NE(out.find("== the web page in headless Chromium"), std::string::npos) << k.what;
        EXPECT_NE(out.find("== the package"), std::string::npos) << k.what;
        EXPECT_NE(out.find("skipped: A.Slow: set SLOW=1 to run it"), std::string::npos) << k.what << "\n" << out;
        const std::string calls = Read(c.root / "calls.log");
        EXPECT_EQ(calls.find("apt-get"), std::string::npos) << k.what;
        // npm may be called exactly when the installed driver differs from the pin.
        EXPECT_EQ(calls.find("npm ci") != std::string::npos, p.installedDriver != "1.2.3") << k.what << "\n" << calls;
    }
}

// The lines of calls.log that a stand-in harness wrote.
std::string HarnessCalls(const std::string& calls, const std::string& harness) {
    std::istringstream in(calls);
    std::string line, out;
    // rfind at position 0 is a starts-with test, and the blank after the name keeps out a tool
    // whose name merely begins the same way.
    while (std::getline(in, line))
        if (line.rfind(harness + " ", 0) == 0) out += line + "\n";
    return out;
}

TEST(SetupScript, TheFuzzPassTakesAFixedSeedAndCountAndNoClock) {
    Checkout c("fuzz");
    c.Lay(Passes{});
    ASSERT_EQ(c.Run("test").first, 0);
    const std::string calls = Read(c.root / "calls.log");
    for (const char* harness : {"one_fuzz", "two_fuzz"}) {
        SCOPED_TRACE(harness);
        const std::string call = HarnessCalls(calls, harness);
        ASSERT_NE(call, "") << calls;
        // The blanks on both sides make the match exact: -seed=12 would not pass. They also mean
        // that another argument has to follow.
        EXPECT_NE(call.find(" -seed=1 "), std::string::npos) << call;
        EXPECT_NE(call.find(" -runs=2000 "), std::string::npos) << call;
        EXPECT_EQ(call.find("max_total_time"), std::string::npos) << call;
        // It reads no corpus that another run has grown.
        EXPECT_EQ(call.find("build-fuzz/corpus"), std::string::npos) << call;
    }

    // The open-ended fuzzing is a command of its own, and only it has a clock.
    fs::remove(c.root / "calls.log");
    const std::string cmd = "cd '" + c.root.string() + "' && bash fuzz/run.sh --long build-fuzz 7 one 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string call = HarnessCalls(Read(c.root / "calls.log"), "one_fuzz");
    EXPECT_NE(call.find(" -max_total_time=7 "), std::string::npos) << call;
    EXPECT_EQ(call.find("-seed="), std::string::npos) << call;
    EXPECT_EQ(HarnessCalls(Read(c.root / "calls.log"), "two_fuzz"), "") << "only the one named";
}

TEST(SetupScript, WebServesOnThePortGiven) {
    Checkout c("port");
    c.Lay(Passes{});
    // Covers the default, both spellings of the option and the edges of the range: 65535 is taken,
    // 0 and 65536 are refused.
    const struct {
        const char* args;
        int status;
        const char* port;  // what the server is started with; "" for no start
    } cases[] = {
        {"web", 0, "8000"},         {"web --port 9123", 0, "9123"}, {"web --port=8080", 0, "8080"},
        {"web --port 65535", 0, "65535"}, {"web --port 0", 2, ""},  {"web --port 65536", 2, ""},
        {"web --port http", 2, ""}, {"web --port", 2, ""},           {"web --port 80 81", 2, ""},
        {"run --port 9123", 2, ""}, {"package --port 9123", 2, ""},
    };
    for (const auto& k : cases) {
        // Otherwise the search for "node " below would find the start made by an earlier case.
        fs::remove(c.root / "calls.log");
        const auto [status, out] = c.Run(k.args);
        EXPECT_EQ(status, k.status) << k.args << "\n" << out;
        const std::string calls = Read(c.root / "calls.log");
        const std::size_t node = calls.find("node ");
        if (*k.port) {
            ASSERT_NE(node, std::string::npos) << k.args << "\n" << calls;
            // Compares everything from the first node call to the end of the log, so the server
            // start must be the last call and the port its last argument.
            EXPECT_EQ(calls.substr(node), "node " + (c.root / "web/serve.mjs").string() + " " +
                                              (c.root / "build-web").string() + " " + k.port + "\n")
                << k.args;
        } else {
            EXPECT_EQ(calls, "") << k.args << ": ran something before refusing";
            EXPECT_NE(out.find("setup.sh: "), std::string::npos) << k.args << "\n" << out;
        }
    }
}

// The game makes the player's folder for the player alone and ignores a
// relative XDG_DATA_HOME; setup.sh, which makes it before the game starts,
// does the same.
TEST(SetupScript, ThePlayersFolderIsPrivateAndNeverRelative) {
    Checkout c("folder");
    c.Lay(Passes{});
    // A home inside the checkout keeps the test away from the real one and is removed with it.
    const fs::path home = c.root / "home";
    const struct {
        const char* xdg;
        fs::path folder;
    } cases[] = {
        {"", home / ".local/share/tessra"},
        {"relative/data", home / ".local/share/tessra"},
        {"ABSOLUTE", c.root / "xdg/tessra"},
    };
    for (const auto& k : cases) {
        // A folder left by the case before would hide whether this run creates it, and with which
        // mode.
        fs::remove_all(home);
        fs::remove_all(c.root / "xdg");
        fs::remove_all(c.root / "relative");
        const std::string xdg = std::string(k.xdg) == "ABSOLUTE" ? (c.root / "xdg").string() : k.xdg;
        // With umask 022 a plain mkdir gives 0755, so the 0700 expected below has to be asked for
        // explicitly.
        const auto [status, out] = c.Run("", "umask 022 && HOME='" + home.string() + "' XDG_DATA_HOME='" + xdg + "'");
        EXPECT_EQ(status, 0) << k.xdg << "\n" << out;
        // The fake game prints only its directory, so equality also shows that setup.sh itself
        // printed nothing.
        EXPECT_EQ(out, k.folder.string() + "\n") << k.xdg << ": the game started elsewhere";
        EXPECT_FALSE(fs::exists(c.root / "relative")) << k.xdg;
        // Checks each folder on the way up, not just the last: tessra, share and .local under
        // home, or tessra and xdg. It stops before home and the root, which aren't held to this
        // mode.
        for (fs::path f = k.folder; f != c.root && f != home; f = f.parent_path()) {
            ASSERT_TRUE(fs::is_directory(f)) << f;
            EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_all) << k.xdg << ": " << f;
        }
    }
}

}  // namespace
}  // namespace tessra
