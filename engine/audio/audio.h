// Audio: sound effects and one music track. Plays through the audio device when one is open
// (SDL2_mixer, see sdl_audio_device), and records every request either way, so tests and the
// player's state dump see exactly what the player would have heard.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

struct AudioRecord {
    enum class Kind { Effect, Music, MusicStop, MusicPause, MusicResume };
    Kind kind = Kind::Effect;
    std::string clip;   // content path ("sounds/grab.wav"); empty for stop/pause/resume
    float volume = 1;   // 0..1
    int frame = 0;      // Time::frameCount when requested
    float time = 0;     // Time::time when requested
    bool audible = false;  // an audio device was open and took it
};

const char* AudioKindName(AudioRecord::Kind kind);  // "effect", "music", "musicStop", ...

// Static; main thread for Open/Close, any thread for the rest (the state is locked).
class Audio {
public:
    // Opens the audio device. Without one (no sound card, SDL_AUDIODRIVER refusing) nothing is
    // played, one line says why, and the game carries on recording. False when none opened.
    static bool Open();
    // A run that must stay silent (headless): records only, and says so once.
    static void OpenSilent(const std::string& reason);
    static void Close();
    static bool deviceOpen();

    // One effect from content (a WAV), at volume 0..1. Unreadable files log one error per path.
    static void PlayEffect(const std::string& clip, float volume = 1);
    // Starts a music track (looping unless told otherwise); the same track already playing is
    // left alone, so screens may ask for it every time they open.
    static void PlayMusic(const std::string& clip, float volume = 1, bool loop = true);
    static void StopMusic();
    // A switch, not a count: pausing a paused track or resuming a running one does nothing (and
    // is not recorded). A track started while paused starts paused.
    static void PauseMusic();
    static void ResumeMusic();
    static std::string currentMusic();  // "" when none
    static bool musicPaused();

    // Every request since start or the last ClearRecord, oldest first, bounded by kRecordLimit.
    static std::vector<AudioRecord> Record();
    static void ClearRecord();
    static constexpr size_t kRecordLimit = 10000;

    // {"device": bool, "music": clip|null, "musicPaused": bool,
    //  "plays": [{"kind", "clip", "volume", "frame", "time", "audible"}, ...]}
    static nlohmann::ordered_json ToJson();

    // Tests: forgets the record and the music state (the device stays as it is).
    static void ResetForTests();
};

}  // namespace engine
