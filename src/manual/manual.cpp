// Placeholder until this module is written.
#include "manual/manual.h"

namespace tessra {
char prevMan = 0;
char repick = 0;
int slideF = 0;
void ManUall() {}
void Erase() {}
void DrawProg() {}
void Redun(int) {}
void Slide(int) {}
void Spin(char) {}
void Flip(char) {}
}  // namespace tessra
