// InputReplayer: feeds a recording made by InputRecorder back into Input, each event in the
// frame it was taken (--replay FILE), so a headless run repeats the recorded one exactly.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"

namespace app {

class InputReplayer {
public:
    InputReplayer() = default;
    ~InputReplayer();  // stops feeding
    InputReplayer(const InputReplayer&) = delete;
    InputReplayer& operator=(const InputReplayer&) = delete;

    // Reads the file; false with "FILE line N: why" when it is not a recording.
    bool Load(const std::string& path, std::string& error);
    bool LoadText(const std::string& sourceName, const std::string& text, std::string& error);
    // Starts feeding Input from the next frame on.
    void Start();
    // True once the frame of the end line has run: the recorded run stopped there.
    bool finished() const;
    int endFrame() const { return endFrame_; }
    size_t eventCount() const { return events_.size(); }

private:
    std::vector<std::pair<int, engine::InputEvent>> events_;  // in frame order
    size_t next_ = 0;
    int endFrame_ = 0;
    bool started_ = false;
};

}  // namespace app
