// VelaAudioClip: header sniffing and the background file read behind VelaAudioClipRequest.
#include "sdk/events/vela_audio_clip.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace Corvane::Plugins::Vela {
namespace {

// The size test comes first because compare throws when the offset lies past the end, so input too
// short for the tag gives false. "WAVE" at 8 needs at least 12 bytes.
bool StartsWith(const std::string& bytes, size_t at, const char* magic) {
    size_t n = std::strlen(magic);
    return bytes.size() >= at + n && bytes.compare(at, n, magic) == 0;
}

// A file address as the native side writes it: "file://" + an absolute path.
std::string PathOfUrl(const std::string& url) {
    static const std::string kScheme = "file://";
    if (url.compare(0, kScheme.size(), kScheme) == 0) return url.substr(kScheme.size());
    return url;
}

}  // namespace

// RIFF and FORM are general containers, so the kind at offset 8 must match too. In the frame test,
// FF FB passes (FB & 06 is 02), while FF F1 has zero layer bits and falls through.
std::string VelaAudioClip::DetectFormat(const std::string& bytes) {
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) return "wav";
    if (StartsWith(bytes, 0, "FORM") &&
        (StartsWith(bytes, 8, "AIFF") || StartsWith(bytes, 8, "AIFC")))
        return "aiff";
    if (StartsWith(bytes, 0, "OggS")) return "ogg";
    if (StartsWith(bytes, 0, "fLaC")) return "flac";
    if (StartsWith(bytes, 0, "ID3")) return "mp3";
    // An MPEG audio frame: eleven set sync bits, then a layer other than "reserved".
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0 &&
        (static_cast<unsigned char>(bytes[1]) & 0x06) != 0)
        return "mp3";
    // The tag sits at offset 4, after the first box's four-byte size.
    if (StartsWith(bytes, 4, "ftyp")) return "m4a";
    return {};
}

std::shared_ptr<VelaAudioClipRequest> VelaAudioClipRequest::Load(const std::string& url) {
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<VelaAudioClipRequest> request(new VelaAudioClipRequest(url));
#ifdef __EMSCRIPTEN__
    // The browser build has no worker threads; its files are in memory, so the read is quick.
    request->Run();
#else
    // The worker holds its own reference, so a request dropped early still finishes safely.
    std::thread([request] { request->Run(); }).detach();
#endif
    return request;
}

void VelaAudioClipRequest::Run() {
    std::filesystem::path path(PathOfUrl(url_));
    std::error_code ec;
    if (path.empty()) return Finish("no file in " + url_, nullptr);
    // The error_code overloads report failure through ec; an exception leaving the worker thread
    // would end the process.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Finish(ec ? "cannot open " + path.string() + ": " + ec.message()
                         : "not a file: " + path.string(),
                      nullptr);
    }
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Finish("cannot read " + path.string() + ": " + ec.message(), nullptr);
    if (size == 0) return Finish("empty file: " + path.string(), nullptr);
    // Checked before the buffer is allocated; a file of exactly kMaxBytes still passes.
    if (size > VelaAudioClip::kMaxBytes) return Finish("file too large: " + path.string(), nullptr);

    std::ifstream in(path, std::ios::binary);
    if (!in) return Finish("cannot open " + path.string() + ": " + std::strerror(errno), nullptr);
    std::string data(static_cast<size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(size));
    // The file may shrink after it was measured: if 1000 bytes were expected and 600 arrive, the
    // 400 zero bytes of padding are cut off.
    data.resize(static_cast<size_t>(in.gcount()));
    if (data.empty()) return Finish("cannot read " + path.string(), nullptr);

    std::string format = VelaAudioClip::DetectFormat(data);
    if (format.empty()) return Finish("not an audio file: " + path.string(), nullptr);
    Finish({}, std::make_shared<VelaAudioClip>(path.filename().string(), std::move(data), format));
}

// The result is stored before done_ is released, so a poller that sees isDone() true also finds
// the final error and clip.
void VelaAudioClipRequest::Finish(std::string error, std::shared_ptr<VelaAudioClip> clip) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = std::move(error);
        clip_ = std::move(clip);
    }
    done_.store(true, std::memory_order_release);
}

// Also empty while the load is running, so it means success only after isDone().
std::string VelaAudioClipRequest::error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

// The caller shares ownership, so the clip outlives the request.
std::shared_ptr<VelaAudioClip> VelaAudioClipRequest::clip() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clip_;
}

}  // namespace Corvane::Plugins::Vela
