// SPDX-License-Identifier: GPL-3.0-or-later
// DOS services: PC speaker, millisecond waits, clock, and the C library's
// random generator as the original compiler shipped it.
#pragma once

namespace tessra {

void sound(unsigned hz);   // square wave until nosound(); 18 Hz or less keeps the current tone
void nosound();
void delay(unsigned ms);   // also brings the display up to date

struct time {
    unsigned char ti_min, ti_hour, ti_hund, ti_sec;
};
struct date {
    int da_year;
    char da_day;
    char da_mon;
};
void gettime(struct time* t);
void getdate(struct date* d);

// 15-bit linear congruential generator (never seeded by the game).
constexpr int kRandMax = 0x7FFF;
int rand();
void SeedRand(unsigned seed);  // tests only: back to a known stream

// A board redraw is complete: the window shows it before the caller goes on
// (at most one redraw per display frame). Headless: one frame of virtual time.
void RedrawDone();

}  // namespace tessra
