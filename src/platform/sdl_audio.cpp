#include "platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tessra::platform {

namespace {

constexpr float kVolume = 0.12f;
constexpr float kRampSeconds = 0.004f;  // fade in and out, so starts and stops do not click

SDL_AudioDeviceID device = 0;
std::atomic<unsigned> wantedHz{0};

struct Voice {
    float rate = 48000;
    double phase = 0;   // 0..1, kept across pitch changes
    unsigned hz = 0;    // pitch now sounding (kept while fading out)
    float level = 0;    // envelope 0..1
    float smooth = 0;   // gentle low-pass: takes the edge off the square
} voice;

void Fill(void*, Uint8* stream, int len) {
    float* out = reinterpret_cast<float*>(stream);
    int n = len / static_cast<int>(sizeof(float));
    unsigned target = wantedHz.load(std::memory_order_relaxed);
    float step = 1.0f / (kRampSeconds * voice.rate);
    for (int i = 0; i < n; ++i) {
        if (target != 0) {
            voice.hz = target;  // a pitch change keeps the phase: no jump
            voice.level = std::min(1.0f, voice.level + step);
        } else {
            voice.level = std::max(0.0f, voice.level - step);
        }
        float sample = 0;
        if (voice.hz != 0 && voice.level > 0) {
            sample = (voice.phase < 0.5 ? 1.0f : -1.0f) * kVolume * voice.level;
            voice.phase += voice.hz / static_cast<double>(voice.rate);
            voice.phase -= std::floor(voice.phase);
        }
        voice.smooth += (sample - voice.smooth) * 0.5f;
        out[i] = voice.smooth;
    }
}

}  // namespace

bool SpeakerOpen() {
    if (device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Fill;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    voice = Voice{};
    voice.rate = static_cast<float>(have.freq);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SpeakerTone(unsigned hz) { wantedHz.store(hz, std::memory_order_relaxed); }

void SpeakerClose() {
    if (!device) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace tessra::platform
