// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the program-wide state, applied to what a headless run
// dumped: the dump is put back into the variables for the check, and the
// state the test process had is restored afterwards.
#pragma once

#include <string>

#include "support/run_script.h"

namespace tessra::testing {

// "" when stack, statuses and grid of the dump agree, else what does not.
std::string DumpFault(const ScriptResult& run, const std::string& dump);

// "" when every 38-byte record of `file` passes the record check on a rows x
// cols board and ends in CR LF, else the first that does not.
std::string RecordsFault(const std::string& file, int rows, int cols);

}  // namespace tessra::testing
