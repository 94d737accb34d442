// SPDX-License-Identifier: GPL-3.0-or-later
// The solutions browser: pages of small boards from the board's solutions
// file, and the take-over of one of them as the working board.
#pragma once

#include <cstdint>

namespace tessra {

extern std::int32_t solScr;  // solutions per page
extern std::int32_t solMax;  // records in the board's file, as of the last page
extern int grab;             // 1 while a solution is being taken over
extern char useSol[6];       // a typed solution number
void ResetBrowserState();  // the variables above back to their start values

void SolBrowse();  // F2: the browser's own key loop until Esc, G or T
void SolRead();    // the page from solNum, or with grab 1 the take-over of solNum
void MessSol();    // range line and key legend, or the jest line during a search

}  // namespace tessra
