// SPDX-License-Identifier: GPL-3.0-or-later
// Program-wide state listed once per module: X(type, name, start) for a
// variable, A(type, name, size) for an array that starts all zero. The same
// list makes the module's definitions and its reset to the start values.
// Where a table takes a second macro, D, its D entries are the ones the dump
// (shell/dump.h) shows, in the order it shows them; the table lies in the
// module's header for it.
#pragma once

#define TESSRA_STATE_DEFINE(type, name, start) type name = start;
#define TESSRA_STATE_RESET(type, name, start) name = start;
#define TESSRA_ARRAY_DEFINE(type, name, size) type name[size] = {};
#define TESSRA_ARRAY_RESET(type, name, size) \
    for (auto& element : name) element = {};
