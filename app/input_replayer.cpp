// Playing a recording back into Input.
#include "app/input_replayer.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/time.h"
#include "engine/platform/json.h"

namespace app {
namespace {

// Reads a recording into memory and feeds it to Input at the frames it was made in. Load and
// LoadText check the whole text before anything is played and keep the events in frame order.
// Start installs a source in Input that walks this list with next_, and finished compares the
// frame number with the end frame found while loading. The list must be loaded before Start, and
// the source is removed when the replayer is destroyed.
bool KindFromName(const std::string& name, engine::InputEvent::Kind& out) {
    using Kind = engine::InputEvent::Kind;
    static const std::pair<const char*, Kind> kNames[] = {
        {"keydown", Kind::KeyDown}, {"keyup", Kind::KeyUp},     {"down", Kind::PointerDown},
        {"move", Kind::PointerMove}, {"up", Kind::PointerUp},  {"text", Kind::Text},
        {"scroll", Kind::Scroll},
    };
    for (auto& [n, k] : kNames)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

bool ReadFloat(const engine::Json& j, const char* key, float& out) {
    const engine::Json* v = engine::MemberAt(j, key);
    if (!v || !v->is_number()) return false;
    out = static_cast<float>(v->get<double>());
    return true;
}

}  // namespace

InputReplayer::~InputReplayer() {
    // The source holds a pointer to this object, so Input must let go of it here.
    if (started_) engine::Input::SetSource(nullptr);
}

bool InputReplayer::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also reads as empty text; checking here reports it as
    // unreadable instead of as an empty recording.
    if (!in.is_open() || in.bad()) {
        error = "cannot read the recording '" + path + "'";
        return false;
    }
    return LoadText(path, text, error);
}

bool InputReplayer::LoadText(const std::string& sourceName, const std::string& text, std::string& error) {
    events_.clear();
    next_ = 0;
    // Minus one means no end line has been seen yet; zero cannot serve, as it is a valid end
    // frame.
    endFrame_ = -1;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Adds the source name and line number to the reason and drops the events read so far, so a
    // refused recording leaves nothing to play.
    auto fail = [&](const std::string& why) {
        error = sourceName + " line " + std::to_string(number) + ": " + why;
        events_.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (number == 1) {
            if (line != "pinstring-input 1") return fail("not a pinstring input recording");
            continue;
        }
        if (line.empty()) continue;
        if (endFrame_ >= 0) return fail("events after the end line");
        engine::Json j;
        std::string parseError;
        if (!engine::ParseJson(line, j, parseError, 1 << 20, 4)) return fail(parseError);
        int64_t frame = 0;
        const engine::Json* frameJson = engine::MemberAt(j, "frame");
        if (!frameJson || !engine::IntegerInRange(*frameJson, 0, 1 << 30, frame))
            return fail("\"frame\" must be a frame number");
        // Several events may share a frame, so 12, 12, 15 is accepted and 12, 11 is not. The
        // source relies on this order, as it looks only at the next event. The end line passes the
        // same check.
        if (!events_.empty() && frame < events_.back().first) return fail("frames must not go back");
        const std::string* name = engine::StringAt(j, "event");
        if (!name) return fail("\"event\" must name the event");
        if (*name == "end") {
            endFrame_ = static_cast<int>(frame);
            continue;
        }
        engine::InputEvent e;
        if (!KindFromName(*name, e.kind)) return fail("unknown event '" + engine::SanitizeUtf8(*name) + "'");
        switch (e.kind) {
            case engine::InputEvent::Kind::KeyDown:
            case engine::InputEvent::Kind::KeyUp: {
                int64_t key = 0;
                const engine::Json* k = engine::MemberAt(j, "key");
                // Key number 0 and numbers from Count upwards are refused before the cast, so the
                // enum gets only values between the two.
                if (!k || !engine::IntegerInRange(*k, 1, static_cast<int64_t>(engine::KeyCode::Count) - 1, key))
                    return fail("\"key\" must be a key number");
                e.key = static_cast<engine::KeyCode>(key);
                break;
            }
            case engine::InputEvent::Kind::Text: {
                const std::string* t = engine::StringAt(j, "text");
                if (!t) return fail("\"text\" must be text");
                e.text = *t;
                break;
            }
            default:
                // Pointer down, move and up and scroll all land here, as each carries a position.
                if (!ReadFloat(j, "x", e.pixel.x) || !ReadFloat(j, "y", e.pixel.y))
                    return fail("a pointer event needs numbers \"x\" and \"y\"");
                // Recordings without it were made when every pointer counted as a finger.
                if (engine::MemberAt(j, "pointer")) {
                    const std::string* k = engine::StringAt(j, "pointer");
                    if (k && *k == "mouse") e.pointer = engine::PointerKind::Mouse;
                    else if (!k || *k != "touch") return fail("\"pointer\" must be \"mouse\" or \"touch\"");
                }
                break;
        }
        events_.emplace_back(static_cast<int>(frame), std::move(e));
    }
    if (number == 0) return fail("empty file");
    // A recording cut off before its end line still plays, and ends at its last event's frame, or
    // at 0 when it has no events.
    if (endFrame_ < 0) endFrame_ = events_.empty() ? 0 : events_.back().first;
    return true;
}

void InputReplayer::Start() {
    started_ = true;
    next_ = 0;
    // With events at frames 12, 12 and 15, frame 12 queues the first two and leaves next_ at the
    // third until frame 15. Comparing with "at or before" also delivers events whose frame has
    // already passed, which would otherwise block the list.
    engine::Input::SetSource([this] {
        // Called inside the frame's BeginFrame, after the frame number advanced: the same number
        // the recorder wrote for the events this frame took.
        while (next_ < events_.size() && events_[next_].first <= engine::Time::frameCount)
            engine::Input::Queue(events_[next_++].second);
    });
}

// Stays false until Start, so a recording that is loaded but not playing does not end a run.
bool InputReplayer::finished() const { return started_ && engine::Time::frameCount >= endFrame_; }

}  // namespace app
