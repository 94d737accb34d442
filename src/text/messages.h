// SPDX-License-Identifier: GPL-3.0-or-later
// The message line, the status line and the forty nicknames.
#pragma once

namespace tessra {

extern const char* const kNicknames[40];

// One centred line on the message line, with the suffix of its type.
constexpr int kPlain = 0;         // no suffix
constexpr int kNickname = 1;      // a nickname
constexpr int kNicknameBang = 2;  // a nickname and "!"
constexpr int kNicknameAsk = 3;   // a nickname and "?"
void Goof(const char* text, int type);
void Messages();      // status line and mode title
const char* RIG();    // a random nickname, with its leading blank
void ClearMessageLine();

}  // namespace tessra
