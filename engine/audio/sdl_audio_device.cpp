// SDL2_mixer behind Audio: 22.05 kHz output, 16 mixing channels, clips decoded once and kept.
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

namespace engine {
namespace {

// Wraps SDL2_mixer around one DeviceState that owns every decoded chunk and the current music
// stream. Open must succeed before anything plays; until then the play calls return false and the
// music controls do nothing. Effects stay cached by file path until Close, while music is loaded
// afresh for each track. There is no lock here: Audio calls in with its own mutex held.
struct DeviceState {
    bool open = false;
    bool initialisedAudio = false;  // this module started SDL's audio subsystem
    std::map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
};

DeviceState& D() {
    static DeviceState d;
    return d;
}

// Clamped before scaling to SDL's 0..128 range: 0.5 gives 64 and 1.5 gives 128. Fractions are cut
// off.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME); }

}  // namespace

bool SdlAudioDevice::Open(std::string& why) {
    DeviceState& d = D();
    if (d.open) return true;
    // Audio already started elsewhere is used as it is, and Close then leaves it running.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return false;
        }
        d.initialisedAudio = true;
    }
    // Signed 16-bit stereo in native byte order. A buffer of 1024 frames at 22050 Hz lasts about
    // 46 ms.
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        why = Mix_GetError();
        // Undoes only what this call started, so a later Open begins from the same state.
        if (d.initialisedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.initialisedAudio = false;
        return false;
    }
    Mix_AllocateChannels(16);
    d.open = true;
    return true;
}

void SdlAudioDevice::Close() {
    DeviceState& d = D();
    if (!d.open) return;
    // Playback on all channels stops first, because the chunks and music freed below must not be
    // in use, and they are freed before the mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (d.music) Mix_FreeMusic(d.music);
    d.music = nullptr;
    for (auto& [path, chunk] : d.chunks) Mix_FreeChunk(chunk);
    d.chunks.clear();
    Mix_CloseAudio();
    if (d.initialisedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.initialisedAudio = false;
    d.open = false;
}

bool SdlAudioDevice::PlayEffect(const std::string& file, float volume, std::string& why) {
    DeviceState& d = D();
    if (!d.open) return false;
    auto it = d.chunks.find(file);
    if (it == d.chunks.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) {
            why = Mix_GetError();
            return false;
        }
        // Only successful loads are cached; a file that failed is tried again on the next request.
        it = d.chunks.emplace(file, chunk).first;
    }
    // The volume belongs to the shared chunk, so it also changes copies of this clip that are
    // still sounding.
    Mix_VolumeChunk(it->second, MixVolume(volume));
    // -1 takes the first free channel and 0 means no repeats. The result is negative when all 16
    // are busy, and why is left untouched.
    return Mix_PlayChannel(-1, it->second, 0) >= 0;
}

bool SdlAudioDevice::PlayMusic(const std::string& file, float volume, bool loop, std::string& why) {
    DeviceState& d = D();
    if (!d.open) return false;
    Mix_HaltMusic();
    if (d.music) Mix_FreeMusic(d.music);
    d.music = Mix_LoadMUS(file.c_str());
    if (!d.music) {
        why = Mix_GetError();
        return false;
    }
    Mix_VolumeMusic(MixVolume(volume));
    // -1 loops without end; 1 plays the track through once.
    return Mix_PlayMusic(d.music, loop ? -1 : 1) == 0;
}

void SdlAudioDevice::StopMusic() {
    if (D().open) Mix_HaltMusic();
}
void SdlAudioDevice::PauseMusic() {
    if (D().open) Mix_PauseMusic();
}
void SdlAudioDevice::ResumeMusic() {
    if (D().open) Mix_ResumeMusic();
}

}  // namespace engine
