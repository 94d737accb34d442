// Placeholder until the platform layer is written.
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"

namespace tessra {
// Index and value differ for some entries: 6 holds 20, and 8 to 15 hold 56 to 63.
const palettetype kStandardPalette = {16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}};
const char EGAVGA_driver[] = "";
const char triplex_font[] = "";
int registerbgidriver(const void*) { return 0; }
int registerbgifont(const void*) { return 0; }
void initgraph(int*, int*, const char*) {}
// Reports success whatever initgraph was given, so a start-up check on the result passes.
int graphresult() { return grOk; }
const char* grapherrormsg(int) { return ""; }
int getgraphmode() { return VGAHI; }
void setgraphmode(int) {}
void closegraph() {}
int getmaxx() { return kScreenW - 1; }
int getmaxy() { return kScreenH - 1; }
void setviewport(int, int, int, int, int) {}
void clearviewport() {}
void setcolor(int) {}
int getcolor() { return 0; }
void setbkcolor(int) {}
int getbkcolor() { return 0; }
// Hands out the standard palette each time, since setpalette and setallpalette store nothing.
void getpalette(palettetype* p) { *p = kStandardPalette; }
void setpalette(int, int) {}
void setallpalette(const palettetype*) {}
void setfillpattern(const char*, int) {}
void bar(int, int, int, int) {}
void settextjustify(int, int) {}
void settextstyle(int, int, int) {}
void setusercharsize(int, int, int, int) {}
void outtextxy(int, int, const char*) {}
// One byte per pixel, row after row, and zero from the start as static storage.
static std::uint8_t fb[kScreenW * kScreenH];
const std::uint8_t* FrameBuffer() { return fb; }
// There is no range check, so x must stay within 0..getmaxx() and y within 0..getmaxy().
std::uint8_t GetPixel(int x, int y) { return fb[y * kScreenW + x]; }
std::uint32_t DisplayedRGB(int) { return 0; }
bool WriteScreenPng(const char*) { return false; }
// Returns at once instead of waiting for a key.
int getch() { return 0; }
int kbhit() { return 0; }
void IdleWaitBegins() {}
void window(int, int, int, int) {}
void gotoxy(int, int) {}
void ConsoleWrite(const char*) {}
void signal(int, BreakHandler) {}
void sound(unsigned) {}
void nosound() {}
void delay(unsigned) {}
void gettime(struct time* t) { *t = {}; }
void getdate(struct date* d) { *d = {}; }
static unsigned long seed = 1;
// The result comes from bits 16 to 30 of the new seed, so it lies in 0..32767 and is the same
// whether unsigned long has 32 or 64 bits. From the initial seed of 1 the next is 22695478, which
// gives 346.
int rand() { seed = seed * 22695477UL + 1; return static_cast<int>((seed >> 16) & 0x7FFF); }
void SeedRand(unsigned s) { seed = s; }
void RedrawDone() {}
bool UseHeadlessBackend(const HeadlessOptions&, std::string*) { return true; }
void SetDumpHook(DumpHook) {}
static std::vector<ToneEvent> tones;
const std::vector<ToneEvent>& ToneLog() { return tones; }
double VirtualMs() { return 0; }
long RedrawCount() { return 0; }
long PollCount() { return 0; }
void FinishHeadlessRun() {}
std::string ReadTextLine(int) { return {}; }
std::string ReadScreenText() { return {}; }
}  // namespace tessra
