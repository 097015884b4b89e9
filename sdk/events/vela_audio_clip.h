// VelaAudioClip: a sound file the native SDK asks the game to play (the app-shelf sound), and the
// background load that reads it from a "file://" address without holding up a frame.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace Corvane::Plugins::Vela {

// The encoded bytes of a sound in a format the game's audio can play (WAV, AIFF, Ogg, FLAC, MP3,
// AAC/M4A), recognised by its header. The game's audio decodes it when it plays it.
class VelaAudioClip {
  public:
    // Files larger than this are refused unread: the path comes from another process.
    static constexpr size_t kMaxBytes = 32u * 1024 * 1024;

    VelaAudioClip(std::string name, std::string data, std::string format)
        : name_(std::move(name)), data_(std::move(data)), format_(std::move(format)) {}

    const std::string& name() const { return name_; }  // the file name, without folders
    const std::string& data() const { return data_; }  // the encoded bytes
    const std::string& format() const {
        return format_;
    }  // "wav", "aiff", "ogg", "flac", "mp3", "m4a"

    // The format of encoded audio, from its first bytes; empty when it is none of the above.
    static std::string DetectFormat(const std::string& bytes);

  private:
    std::string name_;
    std::string data_;
    std::string format_;
};

// One load of a clip, started by Load and finished on a worker thread. Read it from the main
// thread: poll isDone() (co_await engine::Until(...)), then error() or clip().
class VelaAudioClipRequest {
  public:
    // Starts reading "file://<path>" (a plain path is taken as it is). Never blocks.
    static std::shared_ptr<VelaAudioClipRequest> Load(const std::string& url);

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Empty on success; otherwise why the file could not be read as audio.
    std::string error() const;
    // The clip once done without error; null otherwise.
    std::shared_ptr<VelaAudioClip> clip() const;
    const std::string& url() const { return url_; }

  private:
    explicit VelaAudioClipRequest(std::string url) : url_(std::move(url)) {}
    void Run();
    void Finish(std::string error, std::shared_ptr<VelaAudioClip> clip);

    std::string url_;
    mutable std::mutex mutex_;
    std::string error_;
    std::shared_ptr<VelaAudioClip> clip_;
    std::atomic<bool> done_{false};
};

}  // namespace Corvane::Plugins::Vela
