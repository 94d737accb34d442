// The Wedgora commands of tessra-bench; -1 when argv[1] is none of them.
#pragma once

int WedgoraBench(int argc, char** argv);
