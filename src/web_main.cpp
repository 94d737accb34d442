// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a web page. Its files live in the browser: the shipped solution
// files come with the page, and every file the game writes is kept in the
// page's storage as soon as it is closed, so it is there on the next visit.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model/grid.h"
#include "model/settings.h"
#include "platform/animation.h"
#include "platform/backend.h"
#include "platform/key_wait.h"
#include "platform/pointer_view.h"
#include "platform/web_backend.h"
#include "shell/screen_words.h"
#include "shell/startup.h"

EM_JS(void, JsRestoreFiles, (const char* dir), { TessraPage.restoreFiles(UTF8ToString(dir)); });
EM_JS(void, JsEnded, (int status), { TessraPage.ended(status); });

int main() {
    const char* dir = "/tessra";  // the shipped files are placed here
    mkdir(dir, 0755);
    if (chdir(dir) != 0) return 1;
    JsRestoreFiles(dir);
    tessra::UseWebBackend();
    int status;
    try {
        status = tessra::Main();
    } catch (const tessra::ProgramEnd& end) {
        status = end.status;
    }
    JsEnded(status);
    return status;
}

// What the page's buttons follow: the read under way (bits 0-7, the order of
// KeyWait), the play mode (bits 8-11), a search on the board (bit 12),
// pieces on the board (bit 13), an animation playing (bit 14) and the piece
// strip taking taps (bit 15). Only read, never changed.
extern "C" EMSCRIPTEN_KEEPALIVE int tessra_web_state() {
    const bool strip = tessra::pointerView.screen == tessra::PointerScreen::kBoard && tessra::pointerView.stripShown;
    return static_cast<int>(tessra::CurrentKeyWait()) | (tessra::zF & 15) << 8 | (tessra::inAuto == 1) << 12 |
           (tessra::progCt > 0) << 13 | tessra::InAnimation() << 14 | strip << 15;
}

// The play modes' names, blank-separated, in the order of the mode bits.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tessra_web_mode_names() {
    static std::string names;
    if (names.empty())
        for (const char* name : tessra::kPlayModeNames) names += (names.empty() ? "" : " ") + std::string(name);
    return names.c_str();
}

// The words of the screen for the page's own text: one "part\ttext" line
// per row (shell/screen_words.h).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tessra_web_words() {
    static std::string text;
    text = tessra::ScreenWords();
    return text.c_str();
}

// The board in a few words, for the picture's description.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tessra_web_summary() {
    static std::string text;
    text = tessra::BoardSummary();
    return text.c_str();
}
