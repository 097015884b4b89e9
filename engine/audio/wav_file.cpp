// WavFile: RIFF chunks, the format chunk's fields and the data chunk's length against the file.
#include "engine/audio/wav_file.h"

#include <cstdint>

namespace engine {
namespace {

// Checks a clip held in memory by walking its chunks from byte 12 until a data chunk settles the
// answer. Inspect reads numbers through the two little-endian helpers, fills out as it goes and
// reports each refusal through Fail, so a false return can leave out partly filled. The helpers do
// no bounds checks; Inspect compares sizes with the bytes present before it calls them.
uint32_t U32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
    // The bytes are promoted to int before the shift, so the high one is not lost: 0x44, 0xAC
    // gives 0xAC44, or 44100.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

bool Fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

}  // namespace

double WavFile::seconds() const {
    const int frameBytes = channels * (bitsPerSample / 8);
    // 176400 bytes of 16-bit stereo at 44100 Hz: 4 bytes a frame, 44100 frames, 1 second. A
    // default-constructed WavFile gives 0 instead of a division by zero.
    return frameBytes > 0 && rate > 0 ? static_cast<double>(dataBytes) / frameBytes / rate : 0;
}

bool WavFile::Inspect(std::string_view bytes, WavFile& out, std::string& why) {
    out = WavFile{};
    if (bytes.empty()) return Fail(why, "is empty");
    if (bytes.size() > kMaxBytes)
        return Fail(why, "is too large (" + std::to_string(bytes.size()) + " bytes; a clip may have at most " +
                             std::to_string(kMaxBytes) + ")");
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Fail(why, "is not a WAV file (no RIFF/WAVE header)");
    bool haveFormat = false;
    size_t at = 12;
    // A chunk header takes 8 bytes (id, then size), so this bound covers both reads and keeps left
    // from wrapping below zero.
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const size_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        const size_t left = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || size > left) return Fail(why, "is cut short (in its format chunk)");
            out.format = U16(bytes, body);
            out.channels = U16(bytes, body + 2);
            // A value too large for int turns negative here and is refused by the rate range check
            // at the data chunk.
            out.rate = static_cast<int>(U32(bytes, body + 4));
            out.bitsPerSample = U16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return Fail(why, "has its samples before its format chunk");
            if (size > left)
                return Fail(why, "is cut short: its header promises " + std::to_string(size) + " bytes of samples, " +
                                     std::to_string(left) + " are there");
            out.dataBytes = size;
            const bool pcm = out.format == 1 || out.format == 3 || out.format == 0xFFFE;
            const bool bits = out.bitsPerSample == 8 || out.bitsPerSample == 16 || out.bitsPerSample == 24 ||
                              out.bitsPerSample == 32;
            if (!pcm || !bits || out.channels < 1 || out.channels > 8 || out.rate < 1000 || out.rate > 384000)
                return Fail(why, "has a sample format the mixer cannot play (format " + std::to_string(out.format) +
                                     ", " + std::to_string(out.channels) + " channels, " + std::to_string(out.rate) +
                                     " Hz, " + std::to_string(out.bitsPerSample) + " bits)");
            if (size == 0) return Fail(why, "holds no samples");
            return true;
        }
        // Another chunk that claims more than the file holds ends the walk; haveFormat then picks
        // the reason.
        if (size > left) break;
        // A size of 5 moves on by 6, a size of 6 by 6.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return Fail(why, haveFormat ? "is cut short (no data chunk)" : "is cut short (no format chunk)");
}

}  // namespace engine
