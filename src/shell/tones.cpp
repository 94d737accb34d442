/*
 * Plays tone sequences back to back, blocking the caller meanwhile.
 */
#include "shell/tones.h"

#include "platform/dos.h"

namespace tessra {

void PlayTones(const Tone* tones, int count) {
    for (int i = 0; i < count; ++i) {
        sound(tones[i].hz);
        delay(tones[i].ms);
    }
    // sound() keeps ringing until stopped; an empty list also ends silent.
    nosound();
}

}  // namespace tessra
