// Placeholder until this module is written.
#include "solutions/solfile.h"

namespace tessra {
int solNum = 0;
const char* SolFileName() { return "6X10.SOL"; }
void Abc() {}
int SolWrite() { return 0; }
}  // namespace tessra
