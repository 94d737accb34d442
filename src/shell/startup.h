// Start-up, title and exit animations, the break handler.
#pragma once

namespace tessra {

extern int midx;

int Main();  // the whole run; returns the exit status
void Ccfun(int sig);
void TitleAnimation();
void ExitAnimation();

}  // namespace tessra
