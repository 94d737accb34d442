// SPDX-License-Identifier: GPL-3.0-or-later
// A program of the build run as a separate process: its arguments, its
// environment, its working folder, and what it printed on each stream.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace tessra::testing {

struct ChildOptions {
    std::vector<std::string> args;    // after the program's name
    std::vector<std::string> unset;   // variables taken out of the environment
    std::vector<std::pair<std::string, std::string>> set;  // and put in
    std::string dir;                  // working folder, "" for the test's own
};

struct ChildResult {
    int status = -1;  // exit status, -1 when it did not exit by itself
    std::string out, err;
};

// Runs to the end (killed after `seconds`); standard input is /dev/null.
ChildResult RunChild(const std::string& program, const ChildOptions& options, double seconds = 30);

// Starts it and returns at once; output goes to /dev/null.
pid_t StartChild(const std::string& program, const ChildOptions& options);
// SIGKILL, then reaps it.
void StopChild(pid_t pid);

// A fresh empty folder under the system's temporary folder.
std::string FreshFolder(const std::string& name);

}  // namespace tessra::testing
