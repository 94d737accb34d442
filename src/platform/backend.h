// SPDX-License-Identifier: GPL-3.0-or-later
// Choice of back end and the hooks the tests and the headless runner use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessra {

// Thrown by the platform when the program must end at once (window closed,
// script finished, break with no handler, virtual-time limit). The entry
// points catch it; game code never does.
struct ProgramEnd {
    int status;
};

void UseSdlBackend();

struct HeadlessOptions {
    std::string script;          // key script text
    std::string outDir = ".";    // where shots, dumps and tones.txt go
    int minute = 0;              // start minute of the virtual clock
    double limitSeconds = 3600;  // virtual-time limit, then ProgramEnd{3}
    bool noDisplay = false;      // initgraph fails as without a display
    bool raw = false;            // shots also as NAME.idx (colour indexes)
};
// Parses the script; false with a message in `error` when it is malformed.
bool UseHeadlessBackend(const HeadlessOptions& options, std::string* error);

// Called for <dump:NAME>: returns the game-state part of the dump.
using DumpHook = std::string (*)();
void SetDumpHook(DumpHook hook);
// Called whenever the main loop begins to wait for its next key: the state
// between two commands, for checks that run after every key.
using IdleHook = void (*)();
void SetIdleHook(IdleHook hook);

struct ToneEvent {
    double ms;     // virtual time
    unsigned hz;   // 0 = silence
};
const std::vector<ToneEvent>& ToneLog();
double VirtualMs();   // headless virtual clock
long RedrawCount();   // RedrawDone() calls so far
long PollCount();     // kbhit() calls so far

// Writes DIR/tones.txt once; called by the runner at the end of a run.
void FinishHeadlessRun();
// Shots, dumps and tone logs of this run that could not be written.
int HeadlessWriteFailures();
// True once a headless run was stopped by its virtual-time limit.
bool VirtualLimitReached();

}  // namespace tessra
