// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/tones.h"

#include "platform/dos.h"

namespace tessra {

void PlayTones(const Tone* tones, int count) {
    for (int i = 0; i < count; ++i) {
        if (tones[i].hz == 0)
            nosound();  // a timed pause inside the sequence
        else
            sound(tones[i].hz);
        delay(tones[i].ms);
    }
    nosound();
}

}  // namespace tessra
