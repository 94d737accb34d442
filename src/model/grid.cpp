// Placeholder until this module is written.
#include "model/grid.h"

namespace tessra {
char gridStore[kGridStoreSize];
const GridRows find = reinterpret_cast<GridRows>(gridStore + kGuardBefore * kGridCols);
const GridRows LnG = reinterpret_cast<GridRows>(gridStore + (kGuardBefore + kGridRows + kGuardBetween) * kGridCols);
int rm = 6, cm = 10;
unsigned char progA[39];
int progCt = 0;
unsigned char* prog_P = progA;
char nxManA[14];
char* nxMan_P = nxManA;
char Man = '.';
int Rot = 1, Rf = 0, Cf = 0;
int pastlast = 0;
int dotTot = 0;
int DrawMan(char, int, int, int, char) { return 0; }
void TransferA(GridRows, GridRows) {}
void Progress(char) {}
void Pop() { progCt -= 3; }
unsigned char PositionByte(int rf, int cf) { return static_cast<unsigned char>(rf * (cm + 1) + cf + 30); }
void DecodeEntry(const unsigned char*, char*, int*, int*, int*) {}
char NextMan() { return 'm'; }
char& StatusOf(char letter) { return nxManA[letter - 'a']; }
}  // namespace tessra
