// The engine log: three levels, any number of sinks, and a bounded history for state dumps.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

struct LogEntry {
    LogLevel level;
    std::string text;
    // Time::frameCount when it was written; a line from another thread carries the frame the
    // loop was running then.
    int frame;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called under the log's lock, from whichever thread logged: keep it short.
    virtual void Write(const LogEntry& entry) = 0;
};

// Every line the engine and the game write goes through here. Safe from any thread.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);

    // Lines since start (or since ClearHistory), oldest first; the oldest are dropped past
    // kHistoryLimit so a long run cannot grow without bound.
    static std::vector<LogEntry> History();
    static void ClearHistory();
    static constexpr size_t kHistoryLimit = 100000;
    static constexpr size_t kHistoryLineLimit = 4096;  // longer lines keep their head in the history

    // Whether lines also go to stderr (on by default; the player turns it off for --log FILE).
    static void SetEchoToStderr(bool echo);

private:
    static std::mutex& Mutex();
};

// Collects lines while it lives; tests read them back.
class CaptureSink : public LogSink {
public:
    CaptureSink();
    ~CaptureSink() override;
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;                    // any line containing text
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(std::string_view text) const;                     // lines containing text
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
