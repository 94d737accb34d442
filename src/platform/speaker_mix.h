// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker's square wave rendered into audio blocks, each tone change
// at its own sample: the game stamps every change with its clock, and the
// audio callback places it a small fixed latency later, so a tone lasts as
// long as the game asked, not a whole number of blocks. No SDL here.
#pragma once

namespace tessra::platform {

// Latency between a change and its sound, in blocks of the callback.
constexpr double kSpeakerLatencyBlocks = 3;

// Start (again) at `rate` samples per second with `block` samples per callback.
void MixReset(double rate, int block);
// A tone change at `ms` on the game's clock; 0 Hz is silence. Safe to call
// while the audio thread renders; changes must come in time order.
void MixTone(unsigned hz, double ms);
// Renders the next n samples; `nowMs` is the game's clock as the callback
// starts. Called by the audio thread only.
void MixFill(float* out, int n, double nowMs);

// The game's clock for tone stamps: the waits the game asked for, added up,
// so that the slack of each real wait does not stretch a tone. It follows the
// real clock whenever the two part by more than 20 ms (a wait that overran
// by more is the game being late, and the tone is late with it).
double ToneClock(double realMs);
// A wait of `ms` that began at tone-clock time `startMs` has ended.
void ToneClockWaited(double startMs, double ms);

// How often the machine has kept the speaker from its time: a wait of the
// game's that overran the tone clock's slack, or a sound's end that the audio
// thread could not place at the sound's length. Tones around it sound late or
// stretched through no fault of the mixer's, so a measure of their lengths
// cannot judge the mixer by such a run.
unsigned SpeakerStalls();

}  // namespace tessra::platform
