// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs a program as a separate process with a chosen environment and collects its exit status and
// output. RunChild and StartChild both go through Spawn, which takes its variables from
// Environment. RunChild waits and reaps by itself, while a pid from StartChild has to be handed to
// StopChild.
extern char** environ;

namespace tessra::testing {

namespace {

std::vector<std::string> Environment(const ChildOptions& o) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        bool drop = false;
        for (const std::string& u : o.unset) drop = drop || name == u;
        // A name to be set is dropped as well, or the child would get it twice: with A=1 inherited
        // and A set to 2, only A=2 is passed.
        for (const auto& s : o.set) drop = drop || name == s.first;
        if (!drop) env.push_back(v);
    }
    for (const auto& s : o.set) env.push_back(s.first + "=" + s.second);
    return env;
}

pid_t Spawn(const std::string& program, const ChildOptions& o, const std::string& out, const std::string& err) {
    std::vector<std::string> args = {program};
    args.insert(args.end(), o.args.begin(), o.args.end());
    // These pointers lead into the strings of args, which must not change before the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = Environment(o);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so the output files are opened before the folder changes.
    if (!o.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, o.dir.c_str());
    pid_t pid = -1;
    // A failure is returned as an error number and leaves pid unspecified, hence the reset to -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string FreshFolder(const std::string& name) {
    // The process id keeps parallel test processes apart; the same name within one process means
    // the same folder, emptied again.
    const auto dir = std::filesystem::temp_directory_path() / ("tessra-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

ChildResult RunChild(const std::string& program, const ChildOptions& options, double seconds) {
    const std::string dir = FreshFolder("child-output");
    const std::string out = dir + "/out", err = dir + "/err";
    ChildResult r;
    const pid_t pid = Spawn(program, options, out, err);
    if (pid < 0) return r;
    int status = 0;
    // Polls every 20 ms, so 30 seconds make 1500 rounds.
    for (int i = 0; i < seconds * 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
    // If the loop has already reaped the child, this returns -1 rather than 0 and the status from
    // the loop stands.
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    std::filesystem::remove_all(dir);
    return r;
}

pid_t StartChild(const std::string& program, const ChildOptions& options) {
    return Spawn(program, options, "/dev/null", "/dev/null");
}

void StopChild(pid_t pid) {
    // To kill, 0 means the caller's process group and -1 every process it may signal, so the -1 of
    // a failed start must stop here.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace tessra::testing
