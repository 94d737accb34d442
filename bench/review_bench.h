// SPDX-License-Identifier: GPL-3.0-or-later
// tessra-bench's review of Wedgora rounds; -1 when argv[1] is none of its commands.
#pragma once

int ReviewBench(int argc, char** argv);
