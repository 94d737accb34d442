// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed tone sequences on the speaker.
#pragma once

namespace tessra {

struct Tone {
    unsigned hz;  // 0 = a timed silence
    unsigned ms;
};

// Each tone for its time, then silence. Callers decide whether music allows it.
void PlayTones(const Tone* tones, int count);
template <int N>
void PlayTones(const Tone (&tones)[N]) {
    PlayTones(tones, N);
}
// The same, only when music is on.
template <int N>
void Beep(const Tone (&tones)[N]);

}  // namespace tessra

#include "model/settings.h"

template <int N>
void tessra::Beep(const Tone (&tones)[N]) {
    if (music == 1) PlayTones(tones, N);
}
