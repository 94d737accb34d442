// The placement test: the scan for the next fitting anchor, and the count.
#pragma once

namespace tessra {

void Validfy(char man, int R, int C);  // next fit after (R, C) in the current Rot
int OLapChk();  // counts free cells into dotTot; returns dotTot % 5

}  // namespace tessra
