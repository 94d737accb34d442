// The message line, the status line and the forty nicknames.
#pragma once

namespace tessra {

extern const char* const kNicknames[40];

// One centred line on the message line; type 0 plain, 1 nickname,
// 2 nickname + "!", 3 nickname + "?".
void Goof(const char* text, int type);
void Messages();      // status line and mode title
const char* RIG();    // a random nickname, with its leading blank
void ClearMessageLine();

}  // namespace tessra
