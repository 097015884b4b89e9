// WavFile: the header of a WAV clip, read before the mixer sees the file. The mixer plays a file
// cut short as far as it goes, and refuses some damaged ones, without a word; reading the
// chunks first lets the game name the file and the fault once and stay silent for that clip.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class WavFile {
public:
    // A clip is a few seconds of effect or a couple of minutes of music; anything larger is
    // not one of ours and would only take memory.
    static constexpr size_t kMaxBytes = 16u * 1024 * 1024;

    int format = 0;        // 1 integer PCM, 3 float, 0xFFFE extensible
    int channels = 0;
    int rate = 0;          // frames a second
    int bitsPerSample = 0;
    size_t dataBytes = 0;  // bytes of samples in the data chunk
    double seconds() const;

    // Reads a whole file's bytes. False, with a reason that reads after the file's name ("is
    // cut short: ..."), for anything that is not a complete, playable PCM WAV under kMaxBytes.
    static bool Inspect(std::string_view bytes, WavFile& out, std::string& why);
};

}  // namespace engine
