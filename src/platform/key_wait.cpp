// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_wait.h"

namespace tessra {

namespace {
// One value names the key read now in progress; scope objects set it and put the previous one
// back, so nested reads behave like a stack.
KeyWait current = KeyWait::kNone;
}

KeyWait CurrentKeyWait() { return current; }

const char* KeyWaitName(KeyWait wait) {
    switch (wait) {
        case KeyWait::kNone: return "none";
        case KeyWait::kYesNo: return "yesNo";
        case KeyWait::kQuitAgain: return "quitAgain";
        case KeyWait::kEscAgain: return "escAgain";
        case KeyWait::kBoardMenu: return "boardMenu";
        case KeyWait::kNumber: return "number";
        case KeyWait::kName: return "name";
        case KeyWait::kHelp: return "help";
        case KeyWait::kBrowser: return "browser";
        case KeyWait::kAnyKey: return "anyKey";
        case KeyWait::kDesigner: return "designer";
        case KeyWait::kSaver: return "saver";
        case KeyWait::kReview: return "review";
    }
    return "?";
}

KeyWaitScope::KeyWaitScope(KeyWait wait) : outer_(current) { current = wait; }

// Restores instead of clearing: a kYesNo scope inside a kBrowser one leaves kBrowser behind.
// Scopes must end in reverse order of creation, as locals do.
KeyWaitScope::~KeyWaitScope() { current = outer_; }

}  // namespace tessra
