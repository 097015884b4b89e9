// InputRecorder: writes every input event the frames take, each with its frame, to a file that
// InputReplayer plays back (--record FILE).
//
// The file: a first line "pinstring-input 1", then one JSON object a line:
//   {"frame": 12, "event": "down"|"move"|"up", "x": 540.5, "y": 960.25}
//   {"frame": 30, "event": "keydown"|"keyup", "key": 1}      (the engine's key number)
//   {"frame": 31, "event": "text", "text": "abc"}
//   {"frame": 200, "event": "end"}                            (the last frame of the run)
// Positions are written with every bit of the float, so a replay feeds exactly what was seen.
#pragma once

#include <cstdio>
#include <string>

namespace app {

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();  // Stop()
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Opens the file and starts observing Input. False with a reason when it cannot be written.
    bool Start(const std::string& path, std::string& error);
    // Writes the end line with the last frame seen and closes the file.
    void Stop();
    bool recording() const { return file_ != nullptr; }
    int eventsWritten() const { return events_; }

private:
    void WriteLine(const std::string& line);

    std::FILE* file_ = nullptr;
    int events_ = 0;
    int lastFrame_ = 0;
};

}  // namespace app
