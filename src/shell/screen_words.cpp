// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screen_words.h"

#include "model/grid.h"
#include "platform/key_wait.h"
#include "platform/screen_text.h"
#include "platform/typed_keys.h"
#include "screen/layout.h"
#include "shell/catalogue.h"

namespace tessra {

namespace {

// The help, the solutions browser (and its number prompt), the record
// table, the exit picture and the screen saver cover the whole screen.
bool PageCoversBoard() {
    // Prompts that leave the board in view, such as the board menu or the second Q, fall to the
    // default.
    switch (CurrentKeyWait()) {
        case KeyWait::kHelp:
        case KeyWait::kBrowser:
        case KeyWait::kNumber:
        case KeyWait::kAnyKey:
        case KeyWait::kSaver:
            return true;
        default:
            return false;
    }
}

// Both edges of a band count as inside, so 403 and 412 are "message"; a height between bands, such
// as 401, is "page".
const char* PartAt(int y) {
    const struct {
        const Rect& rect;
        const char* name;
    } kParts[] = {{kGameLine, "game"}, {kMessageLine, "message"}, {kStatusLine, "status"}, {kBottomLine, "bottom"}};
    for (const auto& p : kParts)
        if (y >= p.rect.y0 && y <= p.rect.y1) return p.name;
    return "page";
}

// Writes one to three bytes, enough up to 0xFFFF: 0xE9 becomes C3 A9, and 0x2588 becomes E2 96 88.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ScreenWords() {
    std::string out;
    // One record per line: part name, tab, text.
    const auto add = [&out](const char* part, const std::string& text) {
        out += part;
        out += '\t';
        // The cast keeps codes from 128 up positive where char is signed.
        for (char c : text) AppendUtf8(out, platform::CharOfPc(static_cast<unsigned char>(c)));
        out += '\n';
    };
    if (!PageCoversBoard()) {
        // Under the board the rows have their places: four bands to read,
        // cheap enough while a search redraws.
        for (const Rect* r : {&kGameLine, &kMessageLine, &kStatusLine, &kBottomLine}) {
            std::string text = ReadTextLine(r->y0);
            // A blank band gives npos and no record; otherwise only the leading spaces go.
            const std::size_t first = text.find_first_not_of(' ');
            if (first != std::string::npos) add(PartAt(r->y0), text.substr(first));
        }
        return out;
    }
    const std::string rows = ReadScreenText();  // "y: text" lines, at any height
    std::size_t at = 0;
    while (at < rows.size()) {
        std::size_t end = rows.find('\n', at);
        if (end == std::string::npos) end = rows.size();
        const std::size_t colon = rows.find(": ", at);
        // The colon must lie before this row's end, or a row without one would borrow the next
        // row's. For "16: Help" the colon is at 2 and the end at 8, so four characters are taken
        // from 4.
        if (colon != std::string::npos && colon < end) add("page", rows.substr(colon + 2, end - colon - 2));
        at = end + 1;
    }
    return out;
}

std::string BoardSummary() {
    std::string out;
    // Both dimensions must match; with no match the name stays empty.
    for (const BoardRow& b : kCatalogue)
        if (b.rm == rm && b.cm == cm) out = b.name;
    out += " board, ";
    int placed = 0;
    for (int i = 0; i < 12; ++i)
        if (nxManA[i] == 'u' || nxManA[i] == 'v' || nxManA[i] == 'w') ++placed;
    out += std::to_string(placed) + " of 12 pieces placed";
    // A covering page has its own text where the mode title would be, so the summary stops at the
    // count.
    if (PageCoversBoard()) return out;
    // Limited to the title's columns because the player names and the turn marker share this row.
    std::string title = ReadTextLine(kModeTitle.y0, kModeTitle.x0, kModeTitle.x1);
    const std::size_t first = title.find_first_not_of(' ');
    if (first != std::string::npos) out += ", " + title.substr(first);
    return out;
}

}  // namespace tessra
