#include "model/settings.h"

namespace tessra {

int solrow = 6;
int showSize = 57;
int brdMax = 64;
int music = 1;
int showF = 0;
int continu = -1;
int ssave = 0;
int hatch = 1;
int glow = 1;
int bdColor = 96;
int zF = 0;
int inAuto = 0;

}  // namespace tessra
