// SPDX-License-Identifier: GPL-3.0-or-later
// Reads text back from the framebuffer by matching the 8x8 font's glyphs.
#pragma once

#include <string>

namespace tessra {

// Text of the 8-pixel band whose top is screen row y, colour-blind, blanks kept
// as spaces; glyphs are matched at any x offset. Trailing blanks are trimmed.
std::string ReadTextLine(int y);
// The same for the glyphs whose cells lie within columns x0 to x1.
std::string ReadTextLine(int y, int x0, int x1);
// Every 8-pixel row of text on the screen, as "y: text" lines for non-empty rows.
std::string ReadScreenText();

}  // namespace tessra
