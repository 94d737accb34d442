// SPDX-License-Identifier: GPL-3.0-or-later
// The words on the screen as a page shows them beside the picture: the text
// read back from the picture, each row named by the part of the layout it
// lies in, and a short account of the board. Only reads; draws nothing.
#pragma once

#include <string>

namespace tessra {

// One line per text row, top to bottom: "PART\tTEXT\n". With the board on
// the screen PART is game, message, status or bottom, the rows under the
// board; while a page covers the board (the help, the solutions browser, the
// record table, the exit picture, the screen saver) every row of it is page.
// TEXT is UTF-8; the PC's arrows and faces come as their Unicode signs.
std::string ScreenWords();

// "6X10 board, 3 of 12 pieces placed, TESSRA": the board's name, the pieces
// on it, and the mode title as the game line shows it (left out while a
// page covers the board: the help, the browser, the record table).
std::string BoardSummary();

}  // namespace tessra
