// SPDX-License-Identifier: GPL-3.0-or-later
// The Wedgora commands of tessra-bench; -1 when argv[1] is none of them.
#pragma once

int WedgoraBench(int argc, char** argv);

// tessra-bench's own count of heap allocations: on from zero, then off.
void CountAllocations(bool on);
long long Allocations();
