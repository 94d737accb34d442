// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_script.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs the headless program on a key script in a folder of its own and gives access to what it
// left there. RunScript waits for the end and fills in status, output and tones; the other readers
// open the files again on each call, so the folder must still exist. A dump has the board rows
// first, then lines of name and value, then "screen" and the text rows with their y.
extern char** environ;

namespace tessra::testing {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// One directory per test process, removed when it ends unless
// TESSRA_KEEP_RUNS is set (then its path is printed).
struct RunRoot {
    fs::path path;
    RunRoot() {
        path = fs::temp_directory_path() / ("tessra-runs-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~RunRoot() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (std::getenv("TESSRA_KEEP_RUNS"))
            std::fprintf(stderr, "runs kept in %s\n", path.c_str());
        else
            fs::remove_all(path, ec);
    }
};

const fs::path& Root() {
    static RunRoot root;
    return root.path;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace

ScriptResult RunScript(const std::string& script, const RunOptions& options) {
    static std::atomic<int> counter{0};
    ScriptResult result;
    // The counter moves only for fresh folders, the first being run1; being atomic, it gives
    // parallel calls different names.
    fs::path dir = options.dir.empty() ? Root() / ("run" + std::to_string(++counter)) : fs::path(options.dir);
    fs::create_directories(dir);
    result.dir = dir.string();
    for (const auto& [name, contents] : options.files) WriteAll(dir / name, contents);
    fs::path scriptFile = dir / "script.keys";
    WriteAll(scriptFile, script);
    fs::path outFile = dir / "output.log";
    // A reused folder may hold the tones of an earlier run, which would be read as this run's if
    // the program wrote none.
    fs::remove(dir / "tones.txt");

    std::vector<std::string> args = {TESSRA_HEADLESS_BIN, scriptFile.string(), "--out", dir.string(), "--raw",
                                     "--minute", std::to_string(options.minute), "--limit",
                                     std::to_string(options.limit)};
    if (options.noDisplay) args.push_back("--no-display");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Sharing the descriptor opened for stdout gives both streams one file position, so neither
    // overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    // Without this call the child stays in the test's own folder and learns of the run folder only
    // through its arguments.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
#endif
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // The status keeps its initial -1, which tells a failed start from an exit.
        result.output = "cannot start " + args[0];
        return result;
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child is reaped.
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child ended by a signal is reported as 128 plus its number, so SIGKILL, 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = ReadAll(outFile);
    for (const std::string& line : Lines(ReadAll(dir / "tones.txt"))) {
        Tone t{};
        if (std::sscanf(line.c_str(), "%lf %u", &t.ms, &t.hz) == 2) result.tones.push_back(t);
    }
    return result;
}

std::string ScriptResult::Dump(const std::string& name) const { return File(name + ".txt"); }

std::vector<std::string> ScriptResult::Board(const std::string& dump) const {
    std::vector<std::string> lines = Lines(Dump(dump));
    int rm = 0;
    // The row count stands below the rows themselves, so all lines are searched first: "rm 6"
    // keeps the top six. Without such a line the result is empty.
    for (const std::string& l : lines)
        if (l.rfind("rm ", 0) == 0) rm = std::atoi(l.c_str() + 3);
    if (rm < 0) rm = 0;
    if (static_cast<int>(lines.size()) > rm) lines.resize(rm);
    return lines;
}

std::string ScriptResult::Value(const std::string& dump, const std::string& key) const {
    for (const std::string& l : Lines(Dump(dump))) {
        // Stops here so that text on the screen is not mistaken for a value.
        if (l == "screen") break;
        // The blank after the key is required, so asking for "R" does not match "Rot 3", while
        // "Rot" gives "3".
        if (l.size() > key.size() && l.compare(0, key.size(), key) == 0 && l[key.size()] == ' ')
            return l.substr(key.size() + 1);
    }
    return {};
}

std::string ScriptResult::ScreenLine(const std::string& dump, int y) const {
    bool inScreen = false;
    // Only lines after "screen" are compared; for y 403 the one starting "403: " is returned
    // without that prefix.
    std::string prefix = std::to_string(y) + ": ";
    for (const std::string& l : Lines(Dump(dump))) {
        if (!inScreen) {
            inScreen = l == "screen";
            continue;
        }
        if (l.compare(0, prefix.size(), prefix) == 0) return l.substr(prefix.size());
    }
    return {};
}

std::vector<std::uint8_t> ScriptResult::Shot(const std::string& name) const {
    std::string raw = File(name + ".idx");
    return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

std::string ScriptResult::File(const std::string& name) const { return ReadAll(fs::path(dir) / name); }

// Tells a missing file from an empty one, which File returns alike as an empty string.
bool ScriptResult::HasFile(const std::string& name) const { return fs::exists(fs::path(dir) / name); }

}  // namespace tessra::testing
