// SPDX-License-Identifier: GPL-3.0-or-later
// Key codes as the DOS keyboard delivers them.
#pragma once

namespace tessra {

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;

// The piece keys, in piece order a..l.
constexpr char kPieceKeys[] = "1234567890-=";

// Second codes of extended keys (PC scan codes).
constexpr int kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40;
constexpr int kShiftF3 = 0x56;
constexpr int kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
constexpr int kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
constexpr int kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
constexpr int kAltA = 0x1E, kAltC = 0x2E, kAltW = 0x11, kAltZ = 0x2C, kAltR = 0x13;
constexpr int kAltComma = 0x33, kAltPeriod = 0x34;

// Ctrl + keypad keys in the order of the piece keys 1..9, 0, -, /.
constexpr int kCtrlPadKeys[12] = {0x75, 0x91, 0x76, 0x73, 0x8F, 0x74,
                                  0x77, 0x8D, 0x84, 0x92, 0x8E, 0x95};

}  // namespace tessra
