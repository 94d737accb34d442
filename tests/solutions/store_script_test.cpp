// SPDX-License-Identifier: GPL-3.0-or-later
// Finished boards stored through the real program: Alt+A on an empty board,
// the question, and the look-up in a file that an earlier run left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "solgen.h"
#include "support/run_script.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

// The first 6X10 solution in standard order, as it lies in the file.
std::string FirstRecord() {
    const unsigned char rec[38] = {'a', 1, 42, 'b', 1, 33, 'c', 1, 45, 'd', 2, 59, 'e', 3, 94,
                                   'r', 2, 65, 'g', 4, 52, 't', 2, 56, 'u', 2, 63, 'j', 3, 91,
                                   'w', 4, 83, 'x', 1, 47, 0x0D, 0x0A};
    return std::string(reinterpret_cast<const char*>(rec), 38);
}

bool HasTones(const std::vector<testing::Tone>& tones, const std::vector<unsigned>& run) {
    for (std::size_t k = 0; k + run.size() <= tones.size(); ++k) {
        bool all = true;
        for (std::size_t j = 0; j < run.size() && all; ++j) all = tones[k + j].hz == run[j];
        if (all) return true;
    }
    return false;
}

TEST(StoreScript, FirstSolutionIsStoredAsRecordZeroAndKnownNextTime) {
    const auto first = RunScript("<Alt+A> <dump:asked> y <dump:end>");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.ScreenLine("asked", 403), "Store this new solution? \"Y\"es or \"N\"o");
    EXPECT_EQ(first.ScreenLine("end", 403), "New solution stored");
    EXPECT_EQ(first.File("6X10.SOL"), FirstRecord());
    EXPECT_TRUE(HasTones(first.tones, {700, 1100, 1700, 0}));
    EXPECT_EQ(first.Value("end", "inAuto"), "0");

    testing::RunOptions again;
    again.files = {{"6X10.SOL", first.File("6X10.SOL")}};
    const auto second = RunScript("<Alt+A> <dump:end>", again);
    ASSERT_EQ(second.status, 0) << second.output;
    const std::string line = second.ScreenLine("end", 403);
    EXPECT_EQ(line.rfind("Known Solution", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), " 0") << line;
    EXPECT_EQ(second.File("6X10.SOL"), FirstRecord());
    EXPECT_TRUE(HasTones(second.tones, {2000, 1700, 0}));
    EXPECT_FALSE(HasTones(second.tones, {700, 1100, 1700}));
}

TEST(StoreScript, ContinuousModeStoresEverySolutionUnasked) {
    // The search never stops by itself here: after 20 virtual seconds the
    // script is over and the run ends at the search's next poll, as when the
    // window is closed; the clock's limit is not needed.
    testing::RunOptions options;
    options.limit = 30;
    const auto run = RunScript("W <F12> <Alt+A> <wait:20>", options);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string file = run.File("6X10.SOL");
    ASSERT_EQ(file.size() % 38, 0u);
    ASSERT_GE(file.size(), 2u * 38);
    EXPECT_EQ(file.substr(0, 38), FirstRecord());
    std::set<std::string> records;
    for (std::size_t at = 0; at < file.size(); at += 38) {
        const std::string rec = file.substr(at, 38);
        char map[8][20];
        EXPECT_TRUE(solgen::StampRecord(reinterpret_cast<const unsigned char*>(rec.data()), 6, 10, map))
            << "record " << at / 38;
        EXPECT_EQ(rec.substr(36), "\r\n");
        EXPECT_TRUE(records.insert(rec).second) << "record " << at / 38 << " twice";
    }
    EXPECT_FALSE(HasTones(run.tones, {700, 1100, 1700}));
}

TEST(StoreScript, RefusalLeavesAnEmptyFileAndAClearLine) {
    const auto run = RunScript("<Alt+A> n <dump:end>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.HasFile("6X10.SOL"));
    EXPECT_EQ(run.File("6X10.SOL"), "");
    EXPECT_EQ(run.ScreenLine("end", 403), "");
}

TEST(StoreScript, ShippedFileKnowsTheFirstSolutionAsNumberZero) {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/6X10.SOL", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(shipped.size(), 88882u);
    testing::RunOptions options;
    options.files = {{"6X10.SOL", shipped}};
    const auto run = RunScript("<Alt+A> <dump:end>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string line = run.ScreenLine("end", 403);
    EXPECT_EQ(line.substr(line.size() - 2), " 0") << line;
    EXPECT_EQ(run.File("6X10.SOL"), shipped);
}

TEST(StoreScript, UnopenableFileIsReported) {
    // A directory in the way: not even root may open it for writing.
    const fs::path dir = fs::temp_directory_path() / ("tessra-unopenable-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "6X10.SOL");
    testing::RunOptions options;
    options.dir = dir.string();
    const auto run = RunScript("<Alt+A> <dump:end>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("end", 403), "Cannot open [6X10].SOL file");
    EXPECT_TRUE(fs::is_directory(dir / "6X10.SOL"));
    EXPECT_TRUE(fs::is_empty(dir / "6X10.SOL"));
    fs::remove_all(dir);
}


// The store when the solutions file is not what it should be: a board the
// file knows under other bytes, a stack that is no solution, an unreadable,
// special or huge file, stray trailing bytes, and a second copy of the game
// storing into the same file at the same time.

std::vector<std::string> Records(const std::string& file) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 38 <= file.size(); at += 38) out.push_back(file.substr(at, 38));
    return out;
}

bool Tiles6x10(const std::string& rec) {
    char map[8][20];
    return solgen::StampRecord(reinterpret_cast<const unsigned char*>(rec.data()), 6, 10, map);
}

fs::path FreshDir(const std::string& what) {
    const fs::path dir = fs::temp_directory_path() / ("tessra-store-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The headless program `bin` in `dir` with its output in `out`, as user `uid`
// when that is not -1, stopped after `seconds` of real time (status -2 then).
// Status 123: that user cannot run `bin`.
int Spawn(const fs::path& dir, const fs::path& out, const std::string& script, int uid = -1,
          double seconds = 60, const std::string& bin = TESSRA_HEADLESS_BIN) {
    fs::create_directories(out);
    { std::ofstream(out / "script.keys") << script; }
    const std::string keys = (out / "script.keys").string(), outDir = out.string(),
                      log = (out / "output.log").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        if (uid >= 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(121);
        if (::access(bin.c_str(), X_OK) != 0) ::_exit(123);
        ::execl(bin.c_str(), bin.c_str(), keys.c_str(), "--out", outDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(122);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Line(const fs::path& out, const std::string& dump) {
    ScriptResult r;
    r.dir = out.string();
    return r.ScreenLine(dump, 403);
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Another (Rot, anchor) of triple i covering the same five cells.
bool OtherBytesSameCells(std::string* rec, int i) {
    auto* t = reinterpret_cast<unsigned char*>(rec->data()) + 3 * i;
    solgen::Cell mine[5];
    solgen::TripleCells(t, 10, mine);
    std::set<std::pair<int, int>> want;
    for (const auto& q : mine) want.insert({q.r, q.c});
    const unsigned char rot = t[1], pos = t[2];
    for (int r = 1; r <= 4; ++r)
        for (int p = 30; p < 30 + 6 * 11; ++p) {
            if (r == rot && p == pos) continue;
            t[1] = static_cast<unsigned char>(r);
            t[2] = static_cast<unsigned char>(p);
            solgen::Cell other[5];
            solgen::TripleCells(t, 10, other);
            std::set<std::pair<int, int>> got;
            for (const auto& q : other) got.insert({q.r, q.c});
            if (got == want) return true;
        }
    t[1] = rot;
    t[2] = pos;
    return false;
}

TEST(StoreScript, BoardStoredUnderOtherBytesIsKnown) {
    // X, I and the flipped Z as a player may have turned them.
    std::string variant = FirstRecord();
    for (int i : {0, 1, 5}) ASSERT_TRUE(OtherBytesSameCells(&variant, i)) << "piece " << i;
    ASSERT_NE(variant, FirstRecord());
    RunOptions options;
    options.files = {{"6X10.SOL", variant}};
    const auto run = RunScript("<Alt+A> <dump:end> n", options);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string line = run.ScreenLine("end", 403);
    EXPECT_EQ(line.rfind("Known Solution", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), " 0") << line;
    EXPECT_EQ(run.File("6X10.SOL"), variant);
}

TEST(StoreScript, FinishedBoardIsStoredByAltALater) {
    // Refused at first, then offered again from the full board as it stands:
    // the way a board finished by hand is stored.
    const auto run = RunScript("<Alt+A> n <Alt+A> <dump:asked> y <dump:end>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("asked", 403), "Store this new solution? \"Y\"es or \"N\"o");
    EXPECT_EQ(run.ScreenLine("end", 403), "New solution stored");
    EXPECT_EQ(run.File("6X10.SOL"), FirstRecord());
}

TEST(StoreScript, NoStackThatIsNotTheBoardReachesTheFile) {
    // Key runs that once left a second piece 12 on the board after a search.
    const char* const scripts[] = {
        "= <Alt+A> Y <Left> <Alt+A> <dump:end> Y",
        "/ <Alt+A> w S <Alt+A> <dump:end> Y",
        "<F12> <F12> <Alt+A> * <Ctrl+KP4> <Alt+A> K <Down> <Alt+A> <dump:end> y",
    };
    for (const char* script : scripts) {
        const auto run = RunScript(script);
        ASSERT_EQ(run.status, 0) << script << "\n" << run.output;
        const std::string file = run.File("6X10.SOL");
        EXPECT_EQ(file.size() % 38, 0u) << script;
        std::set<std::string> seen;
        for (const std::string& rec : Records(file)) {
            EXPECT_TRUE(Tiles6x10(rec)) << script << ": a stored record is no solution";
            EXPECT_TRUE(seen.insert(rec).second) << script << ": stored twice";
        }
        // Now that the keys after a solution move the real piece 12, the spin
        // may lay it over others: the check before the search refuses then.
        const std::string line = run.ScreenLine("end", 403);
        EXPECT_TRUE(line == "Not a true solution: nothing stored" || line.rfind("Known Solution", 0) == 0 ||
                    line.rfind("Store this", 0) == 0 ||
                    line.rfind("Something must be wrong with the picture", 0) == 0)
            << script << ": " << line;
    }
}

TEST(StoreScript, UnreadableFileKeepsEveryRecord) {
    // Ten records the player may write to but not read.
    std::string ten;
    for (int k = 0; k < 10; ++k) ten += FirstRecord();
    const fs::path dir = FreshDir("unreadable");
    { std::ofstream(dir / "6X10.SOL", std::ios::binary) << ten; }
    const bool root = ::geteuid() == 0;
    const int player = root ? 65534 : -1;  // root reads anything; nobody does not
    if (root) {
        ASSERT_EQ(::chown(dir.c_str(), player, player), 0);
        ASSERT_EQ(::chown((dir / "6X10.SOL").c_str(), player, player), 0);
    }
    ASSERT_EQ(::chmod((dir / "6X10.SOL").c_str(), 0200), 0);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    // The build may lie where nobody can reach (a checkout under /root): nobody
    // runs a copy of the runner from the temporary folder instead.
    std::string bin = TESSRA_HEADLESS_BIN;
    const fs::path binDir = FreshDir("unreadable-bin");
    if (root) {
        ASSERT_EQ(::chown(out.c_str(), player, player), 0);
        bin = (binDir / "tessra-headless").string();
        fs::copy_file(TESSRA_HEADLESS_BIN, bin);
        ASSERT_EQ(::chmod(binDir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(bin.c_str(), 0755), 0);
    }
    const int status = Spawn(dir, out, "<Alt+A> <dump:end> y <dump:after>", player, 60, bin);
    fs::remove_all(binDir);
    if (status == 121) GTEST_SKIP() << "root here cannot become an unprivileged user";
    if (status == 123) GTEST_SKIP() << "nobody cannot reach " << bin << " (the temporary folder is closed to it)";
    ASSERT_EQ(status, 0) << ReadFile(out / "output.log");
    EXPECT_EQ(Line(out, "end"), "Cannot open [6X10].SOL file");
    ::chmod((dir / "6X10.SOL").c_str(), 0600);
    EXPECT_EQ(ReadFile(dir / "6X10.SOL"), ten);
    EXPECT_EQ(fs::file_size(dir / "6X10.SOL"), 380u);
    fs::remove_all(dir);
}

TEST(StoreScript, SpecialFilesAreNoSolutionsFiles) {
    const struct {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"link to /dev/null", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }},
    };
    for (const auto& c : cases) {
        const fs::path dir = FreshDir("special");
        c.make(dir / "6X10.SOL");
        const int status = Spawn(dir, dir / "out", "<Alt+A> <dump:end> y <dump:after>", -1, 30);
        ASSERT_EQ(status, 0) << c.what << ": " << (status == -2 ? "hung" : ReadFile(dir / "out/output.log"));
        EXPECT_EQ(Line(dir / "out", "end"), "Cannot open [6X10].SOL file") << c.what;
        EXPECT_NE(Line(dir / "out", "after"), "New solution stored") << c.what;
        fs::remove_all(dir);
    }
}

TEST(StoreScript, FileTooLargeIsRefusedAndLeftAlone) {
    const fs::path dir = FreshDir("huge");
    const std::uintmax_t length = (std::uintmax_t{1} << 31) * 38 + 17;  // sparse
    { std::ofstream(dir / "6X10.SOL"); }
    std::error_code ec;
    fs::resize_file(dir / "6X10.SOL", length, ec);
    if (ec) GTEST_SKIP() << "no sparse file of " << length << " bytes here: " << ec.message();
    const int status = Spawn(dir, dir / "out", "<Alt+A> <dump:end> y", -1, 60);
    ASSERT_EQ(status, 0) << (status == -2 ? "still reading" : ReadFile(dir / "out/output.log"));
    EXPECT_EQ(Line(dir / "out", "end"), "Cannot open [6X10].SOL file: too large");
    EXPECT_EQ(fs::file_size(dir / "6X10.SOL"), length);
    fs::remove_all(dir);
}

TEST(StoreScript, TrailingBytesStayAndTheRecordFollowsThem) {
    // Three other records after a conversion to LF line ends: 111 bytes.
    std::string lf;
    for (char pos : {'2', '3', '4'}) {
        std::string rec = FirstRecord().substr(0, 36);
        rec[2] = pos;
        lf += rec + "\n";
    }
    RunOptions options;
    options.files = {{"6X10.SOL", lf}};
    const auto run = RunScript("<Alt+A> y <dump:end>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("end", 403), "New solution stored");
    EXPECT_EQ(run.File("6X10.SOL"), lf + std::string(3 * 38 - lf.size(), '\0') + FirstRecord());
}

TEST(StoreScript, TwoCopiesInOneDirectoryKeepEachSolutionOnce) {
    // Both copies search in continuous mode with sound off, so each finds the
    // same solutions at the same virtual moments as it would alone; one starts
    // from the empty board, the other with the I piece laid first.
    const std::string scripts[2] = {"M W <F12> <Alt+A> <poll:60000> <Esc> <dump:end>",
                                    "M W <F12> 2 <Alt+A> <poll:60000> <Esc> <dump:end>"};
    std::set<std::string> expected;
    std::size_t found = 0;
    for (const std::string& script : scripts) {
        const fs::path solo = FreshDir("solo");
        ASSERT_EQ(Spawn(solo, solo / "out", script), 0) << ReadFile(solo / "out/output.log");
        const std::vector<std::string> alone = Records(ReadFile(solo / "6X10.SOL"));
        ASSERT_GE(alone.size(), 50u) << script;
        found += alone.size();
        expected.insert(alone.begin(), alone.end());
        fs::remove_all(solo);
    }
    ASSERT_GT(expected.size(), found / 2 + 20) << "the two searches should mostly find different solutions";

    for (int round = 0; round < 3; ++round) {
        const fs::path dir = FreshDir("pair");
        int status[2] = {-1, -1};
        std::thread first([&] { status[0] = Spawn(dir, dir / "one", scripts[0]); });
        std::thread second([&] { status[1] = Spawn(dir, dir / "two", scripts[1]); });
        first.join();
        second.join();
        ASSERT_EQ(status[0], 0) << ReadFile(dir / "one/output.log");
        ASSERT_EQ(status[1], 0) << ReadFile(dir / "two/output.log");
        const std::string file = ReadFile(dir / "6X10.SOL");
        ASSERT_EQ(file.size() % 38, 0u) << "round " << round;
        const std::vector<std::string> both = Records(file);
        const std::set<std::string> kept(both.begin(), both.end());
        EXPECT_EQ(both.size(), kept.size()) << "round " << round << ": a record stored twice";
        EXPECT_EQ(kept.size(), expected.size()) << "round " << round;
        EXPECT_EQ(kept, expected) << "round " << round << ": records lost or foreign";
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace tessra
