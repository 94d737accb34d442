// Placeholder until this module is written.
#include "shell/mainloop.h"

namespace tessra {
int quit = 1;
int pF = -1;
int sF = 0;
int brdStep = 8;
palettetype palBor, palWg;
char mess[60];
void MainLoop() {}
void ResumeStep() {}
void NormalKey(int) {}
void ExtendedKey(int) {}
}  // namespace tessra
