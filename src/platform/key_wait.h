// SPDX-License-Identifier: GPL-3.0-or-later
// What the game is reading its next key for, so a page without a keyboard
// can offer the keys that mean something there. The code that reads a key
// says so through a scope; the platform only reads it. Knowing it changes
// nothing the game does.
#pragma once

namespace tessra {

enum class KeyWait {
    kNone,        // no read of a command's own: the main loop, or a search running
    kYesNo,       // "Store this new solution?"
    kQuitAgain,   // Q waits for a second Q
    kEscAgain,    // ESC in a game waits for a second ESC
    kBoardMenu,   // B waits for a board digit or ESC
    kNumber,      // the line editor, digits only
    kName,        // the line editor, letters
    kHelp,        // the help pages
    kBrowser,     // the solutions browser
    kAnyKey,      // a page that any key ends: the record table, the exit picture
    kDesigner,    // holes moved with the arrows
    kSaver,       // the screen saver, which any key ends
    kReview,      // the review of kept Wedgora rounds
};

KeyWait CurrentKeyWait();
const char* KeyWaitName(KeyWait wait);  // "none", "yesNo", ... as the enumerators

// Marks a read for as long as it lives; the one it replaced comes back after.
class KeyWaitScope {
public:
    explicit KeyWaitScope(KeyWait wait);
    ~KeyWaitScope();
    KeyWaitScope(const KeyWaitScope&) = delete;
    KeyWaitScope& operator=(const KeyWaitScope&) = delete;

private:
    KeyWait outer_;
};

}  // namespace tessra
