// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real program headless from a key script in a fresh process and a
// fresh working directory, and collects what a player would see and hear.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessra::testing {

struct Tone {
    double ms;    // virtual time
    unsigned hz;  // 0 = silence
};

struct RunOptions {
    int minute = 0;         // start minute (random warm-up)
    double limit = 3600;    // virtual-time limit in seconds
    bool noDisplay = false; // initgraph fails as without a display
    // Files placed in the working directory before the run: name, contents.
    std::vector<std::pair<std::string, std::string>> files;
    // An existing directory to run in instead of a fresh one (files kept).
    std::string dir;
};

struct ScriptResult {
    int status = -1;      // exit status of the runner
    std::string dir;      // working directory of the run
    std::string output;   // what the runner printed (stdout and stderr)
    std::vector<Tone> tones;

    std::string Dump(const std::string& name) const;         // DIR/NAME.txt
    std::vector<std::string> Board(const std::string& dump) const;  // the rm board lines
    std::string Value(const std::string& dump, const std::string& key) const;  // "name value" line
    std::string ScreenLine(const std::string& dump, int y) const;  // screen text row at y
    std::vector<std::uint8_t> Shot(const std::string& name) const;  // colour indexes, 640x480
    std::string File(const std::string& name) const;  // a file the run wrote, "" if none
    bool HasFile(const std::string& name) const;
};

ScriptResult RunScript(const std::string& script, const RunOptions& options = {});

}  // namespace tessra::testing
