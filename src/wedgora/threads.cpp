// SPDX-License-Identifier: GPL-3.0-or-later
#include "wedgora/threads.h"

#include <algorithm>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace tessra::wedgora {

#ifdef __EMSCRIPTEN__

int ThreadsHere() { return 1; }
int MachineThreads() { return 1; }
void RunThreads(int, void (*work)(void*, int), void* arg) { work(arg, 0); }

#else

int ThreadsHere() { return kMaxThreads; }

int MachineThreads() {
    // hardware_concurrency may return 0 when it cannot tell; the clamp makes that 1.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

void RunThreads(int count, void (*work)(void*, int), void* arg) {
    std::thread others[kMaxThreads];
    count = std::clamp(count, 1, kMaxThreads);
    for (int t = 1; t < count; ++t) others[t] = std::thread(work, arg, t);
    work(arg, 0);
    // Slot 0 holds no thread, as the caller ran t = 0. The others must be joined: destroying a
    // joinable std::thread ends the program.
    for (int t = 1; t < count; ++t) others[t].join();
}

#endif

}  // namespace tessra::wedgora
