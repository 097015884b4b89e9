// Recording input events to a file.
#include "app/input_recorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/json.h"

namespace app {
namespace {

// Writes input events as JSON lines for InputReplayer. The event names here must match the ones it
// looks up, since a name it does not know makes it refuse the whole recording. Start opens the
// file, writes the header and hooks an observer into Input, which stamps each event with the
// current frame number. Stop unhooks the observer, adds the end line and closes the file; a
// non-null file_ marks a recording in progress.
const char* EventName(engine::InputEvent::Kind kind) {
    using Kind = engine::InputEvent::Kind;
    switch (kind) {
        case Kind::KeyDown: return "keydown";
        case Kind::KeyUp: return "keyup";
        case Kind::PointerDown: return "down";
        case Kind::PointerMove: return "move";
        case Kind::PointerUp: return "up";
        case Kind::Text: return "text";
        case Kind::Scroll: return "scroll";
    }
    return "?";
}

}  // namespace

InputRecorder::~InputRecorder() { Stop(); }

bool InputRecorder::Start(const std::string& path, std::string& error) {
    // Ends a recording still running, so it gets its end line and its file is closed before file_
    // is replaced.
    Stop();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    events_ = 0;
    WriteLine("pinstring-input 1");
    engine::Input::SetObserver([this](const engine::InputEvent& e) {
        engine::Json j = engine::Json::object();
        j["frame"] = engine::Time::frameCount;
        j["event"] = EventName(e.kind);
        switch (e.kind) {
            case engine::InputEvent::Kind::KeyDown:
            case engine::InputEvent::Kind::KeyUp:
                j["key"] = static_cast<int>(e.key);
                break;
            case engine::InputEvent::Kind::Text:
                j["text"] = e.text;
                break;
            default:
                // Through double, which holds every float exactly and prints it back exactly.
                j["x"] = static_cast<double>(e.pixel.x);
                j["y"] = static_cast<double>(e.pixel.y);
                // A finger is the default, so touch recordings read as they always have.
                if (e.kind != engine::InputEvent::Kind::Scroll && e.pointer == engine::PointerKind::Mouse)
                    j["pointer"] = "mouse";
                break;
        }
        lastFrame_ = engine::Time::frameCount;
        ++events_;
        WriteLine(engine::DumpJson(j));
    });
    return true;
}

void InputRecorder::Stop() {
    if (!file_) return;
    // The observer writes through file_, so it has to go before the file is closed.
    engine::Input::SetObserver(nullptr);
    // The later of the two frames is taken because the replayer refuses frames that go back. With
    // the last event at frame 180 and the run at frame 200, the end line says 200.
    engine::Json end = {{"frame", std::max(lastFrame_, engine::Time::frameCount)}, {"event", "end"}};
    WriteLine(engine::DumpJson(end));
    std::fclose(file_);
    file_ = nullptr;
}

void InputRecorder::WriteLine(const std::string& line) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
}

}  // namespace app
