// SDL2_mixer behind Audio: 22.05 kHz output, 16 mixing channels, clips decoded once and kept.
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/core/log.h"

namespace engine {
namespace {

// ALSA writes its complaints (no sound card, no configuration for a device) straight to stderr,
// eight lines or so each time SDL probes it. Its library is loaded by SDL on demand; taking it
// here first lets its message handler be ours, so the lines go to the log instead: those of the
// probe as one line, any later ones once each.
class AlsaMessages {
public:
    // Runs SDL2_mixer for Audio: opening starts SDL's audio if needed and then the mixer, playing
    // loads files by path, and closing releases it all. The ALSA handler is installed before the
    // device probe, so that messages raised by the probe can be gathered and logged as one line.
    // The device state has no lock of its own and relies on the caller to make one call at a time,
    // as Audio does under its mutex; the ALSA messages have their own mutex.
    static void Install() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        static const bool installed = [] {
            void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
            if (!lib) return false;  // no ALSA here: nothing will print
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
            return set && set(&AlsaMessages::Handle) == 0;
        }();
        (void)installed;
#endif
    }
    // Lines that arrive between BeginProbe and EndProbe are summed up in one log line.
    static void BeginProbe() {
        std::lock_guard lock(M().mutex);
        M().probing = true;
        M().probe.clear();
    }
    // The lines are taken out under the lock and logged after it is released. Three gathered lines
    // give "3 messages", the first one's text and "(and 2 more)".
    static void EndProbe() {
        std::vector<std::string> lines;
        {
            std::lock_guard lock(M().mutex);
            M().probing = false;
            lines.swap(M().probe);
        }
        if (lines.empty()) return;
        std::string text = "Audio: ALSA reported " + std::to_string(lines.size()) +
                           (lines.size() == 1 ? " message" : " messages") + " while SDL looked for a device: " + lines[0];
        if (lines.size() > 1) text += " (and " + std::to_string(lines.size() - 1) + " more)";
        Log::Info(text);
    }

private:
    struct State {
        std::mutex mutex;
        bool probing = false;
        std::vector<std::string> probe;
        std::set<std::string> said;
    };
    static State& M() {
        static State s;
        return s;
    }
    static void Handle(const char* file, int line, const char* function, int err, const char* fmt, ...) {
        char text[512];
        va_list args;
        va_start(args, fmt);
        // Cuts a message longer than 511 characters and still terminates it.
        std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
        va_end(args);
        std::string message = std::string(function ? function : "?") + ": " + text;
        if (err != 0) message += " (error " + std::to_string(err) + ")";
        (void)file;
        (void)line;
        {
            std::lock_guard lock(M().mutex);
            if (M().probing) {
                M().probe.push_back(std::move(message));
                return;
            }
            // Lines gathered during a probe are not entered here, so the same text can still be
            // logged once afterwards.
            if (!M().said.insert(message).second) return;
        }
        Log::Info("Audio: ALSA: " + message);
    }
};

struct DeviceState {
    bool open = false;
    bool initialisedAudio = false;  // this module started SDL's audio subsystem
    // Decoded clips by file path, owned here until Close frees them.
    std::map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
};

DeviceState& D() {
    static DeviceState d;
    return d;
}

// The fraction is dropped: 0.7 gives 89 of 128, and 1.5 is clamped to 128.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME); }

}  // namespace

bool SdlAudioDevice::Open(std::string& why) {
    DeviceState& d = D();
    if (d.open) return true;
    AlsaMessages::Install();
    AlsaMessages::BeginProbe();
    // If SDL audio is already running, the flag stays false and Close leaves the subsystem to
    // whoever started it.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            AlsaMessages::EndProbe();
            return false;
        }
        d.initialisedAudio = true;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        // The error is read before the subsystem is shut down, since later SDL calls may replace
        // it.
        why = Mix_GetError();
        if (d.initialisedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.initialisedAudio = false;
        AlsaMessages::EndProbe();
        return false;
    }
    // Each way out after BeginProbe must pass an EndProbe, or later ALSA messages would go on
    // being gathered and not logged.
    AlsaMessages::EndProbe();
    Mix_AllocateChannels(16);
    d.open = true;
    return true;
}

void SdlAudioDevice::Close() {
    DeviceState& d = D();
    if (!d.open) return;
    // Order matters: playback halts before the clips are freed, and they are freed while the mixer
    // is still open.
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
        it = d.chunks.emplace(file, chunk).first;
    }
    // The volume belongs to the shared clip, not to one playing, so copies of it still sounding
    // change level too.
    Mix_VolumeChunk(it->second, MixVolume(volume));
    // -1 takes any free channel and 0 means no repeats. With all 16 busy the result is -1, so this
    // returns false and leaves why untouched.
    return Mix_PlayChannel(-1, it->second, 0) >= 0;
}

bool SdlAudioDevice::PlayMusic(const std::string& file, float volume, bool loop, std::string& why) {
    DeviceState& d = D();
    if (!d.open) return false;
    Mix_HaltMusic();
    // The old track is released before the new one loads, so a failed load leaves silence and a
    // null music pointer.
    if (d.music) Mix_FreeMusic(d.music);
    d.music = Mix_LoadMUS(file.c_str());
    if (!d.music) {
        why = Mix_GetError();
        return false;
    }
    Mix_VolumeMusic(MixVolume(volume));
    // -1 repeats without end, 1 plays the track once.
    return Mix_PlayMusic(d.music, loop ? -1 : 1) == 0;
}

void SdlAudioDevice::StopMusic() {
    // The halted track stays loaded until the next PlayMusic or Close frees it.
    if (D().open) Mix_HaltMusic();
}
void SdlAudioDevice::PauseMusic() {
    if (D().open) Mix_PauseMusic();
}
void SdlAudioDevice::ResumeMusic() {
    if (D().open) Mix_ResumeMusic();
}

}  // namespace engine
