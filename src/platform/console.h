// SPDX-License-Identifier: GPL-3.0-or-later
// Console keyboard and text cursor, with the DOS keyboard's codes:
// an extended key arrives as 0 followed by its PC scan code.
#pragma once

namespace tessra {

int getch();   // blocking read of one key code
int kbhit();   // non-zero when a key is waiting; cheap enough to call after every placement

// The main loop is idle, waiting for the next command: scripted input and
// screenshots of the headless back end hook in here. getch() ends the idle state.
void IdleWaitBegins();

// Text cursor on the console underneath the graphics screen (1-based cells).
void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
void ConsoleWrite(const char* text);  // stands in for printf to the text console

// Break (Ctrl+C, Ctrl+Break, SIGINT). Like DOS: the handler is called at the next
// point where the game waits or polls, and is uninstalled by the call; with no
// handler installed a break ends the program.
using BreakHandler = void (*)(int);
constexpr int kSigInt = 2;
void signal(int sig, BreakHandler handler);

}  // namespace tessra
