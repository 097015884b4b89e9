// Audio: the request record, the music state and the hand-off to the device.
#include "engine/audio/audio.h"

#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/audio/sdl_audio_device.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/content.h"

namespace engine {
namespace {

// Keeps one locked state behind the audio calls. A play request has its file checked, goes to
// SdlAudioDevice when a device is open, and is then recorded together with whether the device took
// it. The current track and the pause flag live here and not in the device, so they stay correct
// in a silent run and decide which later requests are ignored. The helpers read and write this
// state without locking, so the public functions take the mutex before calling them.
struct AudioState {
    std::recursive_mutex mutex;
    std::deque<AudioRecord> record;
    bool device = false;
    bool announced = false;  // the one "no sound" line was written
    std::string music;
    float musicVolume = 1;
    bool musicLoop = true;
    bool paused = false;
    std::set<std::string> badClips;  // reported once each
    std::map<std::string, bool> checkedClips;  // clip -> its file reads as a playable WAV
};

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed state.
AudioState& S() {
    static AudioState s;
    return s;
}

// Caller holds the lock.
void Note(AudioRecord::Kind kind, const std::string& clip, float volume, bool audible) {
    AudioState& s = S();
    s.record.push_back({kind, clip, volume, Time::frameCount, Time::time, audible});
    // Past the limit the oldest entry gives way, so the record holds the latest 10000 requests.
    if (s.record.size() > Audio::kRecordLimit) s.record.pop_front();
}

// Keyed by the clip alone: a second, different reason for the same clip is not logged. The caller
// holds the lock.
void ReportBadClip(const std::string& clip, const std::string& why) {
    if (S().badClips.insert(clip).second) Log::Error("Audio: cannot play '" + clip + "': " + why);
}

// Whether a clip's file is a whole, playable WAV; read once per clip, with or without a device,
// so a damaged file is named the first time it is asked for and stays silent after. Caller
// holds the lock.
bool ClipPlayable(const std::string& clip) {
    AudioState& s = S();
    auto it = s.checkedClips.find(clip);
    if (it != s.checkedClips.end()) return it->second;
    std::string bytes, why;
    WavFile wav;
    bool ok = Content::ReadText(clip, bytes, why);
    if (!ok) {
        ReportBadClip(clip, why);
    } else if (!(ok = WavFile::Inspect(bytes, wav, why))) {
        ReportBadClip(clip, "the file " + why);
    }
    // Failures are kept as well as successes, so a bad clip costs one read; ResetForTests empties
    // this cache.
    s.checkedClips.emplace(clip, ok);
    return ok;
}

}  // namespace

const char* AudioKindName(AudioRecord::Kind kind) {
    switch (kind) {
        case AudioRecord::Kind::Effect: return "effect";
        case AudioRecord::Kind::Music: return "music";
        case AudioRecord::Kind::MusicStop: return "musicStop";
        case AudioRecord::Kind::MusicPause: return "musicPause";
        case AudioRecord::Kind::MusicResume: return "musicResume";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "unknown";
}

bool Audio::Open() {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    if (s.device) return true;
    std::string why;
    s.device = SdlAudioDevice::Open(why);
    // The flag is shared with OpenSilent: whichever comes first writes the single line, and later
    // failed attempts return false quietly.
    if (!s.device && !s.announced) {
        Log::Info("Audio: no audio device (" + why + "); sounds are recorded, not played");
        s.announced = true;
    }
    return s.device;
}

void Audio::OpenSilent(const std::string& reason) {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    if (s.device || s.announced) return;
    Log::Info("Audio: silent (" + reason + "); sounds are recorded, not played");
    s.announced = true;
}

void Audio::Close() {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    SdlAudioDevice::Close();
    s.device = false;
}

bool Audio::deviceOpen() {
    std::lock_guard lock(S().mutex);
    return S().device;
}

void Audio::PlayEffect(const std::string& clip, float volume) {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    bool audible = false;
    // The file check comes first so that a damaged clip is reported even when no device is open.
    if (ClipPlayable(clip) && s.device) {
        const std::string file = Content::Path(clip);
        // The device leaves this empty when the refusal is not the file's fault, for instance when
        // all mixing channels are busy; such a miss is recorded as not audible but not reported as
        // a bad clip.
        std::string why;
        if (file.empty()) ReportBadClip(clip, "not a content path");
        else if (!(audible = SdlAudioDevice::PlayEffect(file, volume, why)) && !why.empty()) ReportBadClip(clip, why);
    }
    Note(AudioRecord::Kind::Effect, clip, volume, audible);
}

void Audio::PlayMusic(const std::string& clip, float volume, bool loop) {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    // Only the name is compared: asking for the current track with another volume or loop setting
    // changes nothing and is not recorded.
    if (s.music == clip) return;
    // Stored before playback is tried, so currentMusic() names the requested track in a silent run
    // too.
    s.music = clip;
    s.musicVolume = volume;
    s.musicLoop = loop;
    bool audible = false;
    if (ClipPlayable(clip) && s.device) {
        const std::string file = Content::Path(clip);
        std::string why;
        if (file.empty()) ReportBadClip(clip, "not a content path");
        else if (!(audible = SdlAudioDevice::PlayMusic(file, volume, loop, why)) && !why.empty()) ReportBadClip(clip, why);
        // A track started while an advert holds the music waits, paused, for the resume.
        if (audible && s.paused) SdlAudioDevice::PauseMusic();
    }
    Note(AudioRecord::Kind::Music, clip, volume, audible);
}

void Audio::StopMusic() {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    if (s.music.empty()) return;
    // The pause flag is left alone, so a track started after a stop during a pause still waits for
    // ResumeMusic.
    s.music.clear();
    SdlAudioDevice::StopMusic();
    // For stop, pause and resume the last value tells whether a device was open, not that
    // something was heard.
    Note(AudioRecord::Kind::MusicStop, {}, 0, s.device);
}

void Audio::PauseMusic() {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    if (s.paused) return;
    // Set even when no track is playing; PlayMusic looks at it to hold back a track that starts
    // later.
    s.paused = true;
    SdlAudioDevice::PauseMusic();
    Note(AudioRecord::Kind::MusicPause, {}, 0, s.device);
}

void Audio::ResumeMusic() {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.paused) return;
    s.paused = false;
    SdlAudioDevice::ResumeMusic();
    Note(AudioRecord::Kind::MusicResume, {}, 0, s.device);
}

std::string Audio::currentMusic() {
    std::lock_guard lock(S().mutex);
    return S().music;
}

bool Audio::musicPaused() {
    std::lock_guard lock(S().mutex);
    return S().paused;
}

std::vector<AudioRecord> Audio::Record() {
    std::lock_guard lock(S().mutex);
    // The copy is made under the lock, so the caller can walk it while other threads add requests.
    return {S().record.begin(), S().record.end()};
}

void Audio::ClearRecord() {
    std::lock_guard lock(S().mutex);
    S().record.clear();
}

nlohmann::ordered_json Audio::ToJson() {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    nlohmann::ordered_json plays = nlohmann::ordered_json::array();
    for (const AudioRecord& r : s.record) {
        nlohmann::ordered_json p;
        p["kind"] = AudioKindName(r.kind);
        // A default-constructed JSON value is null, which is what stop, pause and resume entries
        // get for their empty clip.
        p["clip"] = r.clip.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(r.clip);
        p["volume"] = r.volume;
        p["frame"] = r.frame;
        p["time"] = r.time;
        p["audible"] = r.audible;
        plays.push_back(std::move(p));
    }
    nlohmann::ordered_json out;
    out["device"] = s.device;
    out["music"] = s.music.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.music);
    out["musicPaused"] = s.paused;
    out["plays"] = std::move(plays);
    return out;
}

void Audio::ResetForTests() {
    AudioState& s = S();
    std::lock_guard lock(s.mutex);
    // The device must be halted before the name is forgotten: with an empty name Audio::StopMusic
    // returns early and could no longer stop the track.
    if (!s.music.empty()) SdlAudioDevice::StopMusic();
    s.record.clear();
    s.music.clear();
    s.paused = false;
    // Both sets are cleared together; with checkedClips alone a bad file would be read again but
    // its error held back as already reported.
    s.badClips.clear();
    s.checkedClips.clear();
}

}  // namespace engine
