// The seam between Audio and SDL2_mixer: open the device, decode and play WAV clips, one music
// stream. Only this pair touches SDL; Audio holds the policy and the record.
#pragma once

#include <string>

namespace engine {

class SdlAudioDevice {
public:
    // False with a reason when there is no usable audio device.
    static bool Open(std::string& why);
    static void Close();
    // Absolute file paths. False with a reason when the file cannot be decoded or no channel is
    // free (a channel-less moment is not an error: the clip is just not heard).
    static bool PlayEffect(const std::string& file, float volume, std::string& why);
    static bool PlayMusic(const std::string& file, float volume, bool loop, std::string& why);
    static void StopMusic();
    static void PauseMusic();
    static void ResumeMusic();
};

}  // namespace engine
