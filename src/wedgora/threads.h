// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's edge to the machine's threads. The page has none: there a
// search asked for several threads runs on one.
#pragma once

#include "wedgora/engine.h"

namespace tessra::wedgora {

// How many threads a search may run on here: kMaxThreads, or 1 in the page.
int ThreadsHere();
// The machine's cores as a search should use them (1 in the page).
int MachineThreads();

// Runs work(arg, t) for t = 0 .. count-1, t = 0 on the calling thread and
// each other on a thread of its own, and returns once all have returned.
// count is at most ThreadsHere().
void RunThreads(int count, void (*work)(void* arg, int t), void* arg);

}  // namespace tessra::wedgora
