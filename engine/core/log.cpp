// The engine log.
#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <thread>

#include "engine/core/frame_loop.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// Stamps each log line with a frame number, then under one global mutex echoes it, hands it to the
// sinks and appends it to a bounded history. The same mutex guards the sink list, the history and
// the echo flag. It is not recursive, so a sink's Write() must not call back into Log. CaptureSink
// registers itself for its lifetime and keeps copies under a second mutex, taken inside the log's;
// its readers take only the second.
struct LogState {
    std::vector<LogSink*> sinks;
    std::deque<LogEntry> history;
    bool echo = true;
};
// Built on first use, so static initialisers in other source files can already log. Callers hold
// Log::Mutex() for as long as they use the reference.
LogState& State() {
    static LogState s;
    return s;
}

// The frame counter belongs to the thread that runs the frame loop. Lines from that thread read
// it directly; lines from any other thread (the ads plugin, the native SDK) take the number the
// loop published when its current frame began, never the loop's own variable.
std::atomic<int> g_publishedFrame{0};
// The default id equals that of no running thread, so until the first BeginFrame every thread
// takes the published number, 0.
std::atomic<std::thread::id> g_loopThread{std::thread::id()};

class FrameStampSystem : public FrameSystem {
public:
    int order() const override { return INT_MIN; }  // before any system that might log
    void BeginFrame() override {
        // Frame() has already incremented frameCount when this runs. Relaxed order is enough
        // because no other data is handed over through these two atomics.
        g_publishedFrame.store(Time::frameCount, std::memory_order_relaxed);
        g_loopThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
};
FrameStampSystem g_frameStamp;
struct FrameStampInstaller {
    // FrameLoop::Get() creates the loop on demand, so the initialisation order of the two source
    // files does not matter. g_frameStamp must be defined above, since AddSystem may call its
    // order().
    FrameStampInstaller() { FrameLoop::Get().AddSystem(&g_frameStamp); }
} g_frameStampInstaller;

int CurrentFrame() {
    if (g_loopThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return Time::frameCount;
    return g_publishedFrame.load(std::memory_order_relaxed);
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum.
    return "info";
}

std::mutex& Log::Mutex() {
    static std::mutex m;
    return m;
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    // The text is copied and the frame read before locking, which keeps the time under the mutex
    // short.
    LogEntry entry{level, std::string(text), CurrentFrame()};
    std::lock_guard lock(Mutex());
    auto& s = State();
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.text.c_str());
    for (LogSink* sink : s.sinks) sink->Write(entry);
    // The history is for dumps and expectations: a huge line (outside input logged whole) keeps
    // only its head there, so the history's memory stays bounded.
    if (entry.text.size() > kHistoryLineLimit) {
        // Sinks have already received the whole line. One of 5000 bytes is stored as its first
        // 4096 plus "... (904 more bytes)", so a stored line can slightly exceed the limit. The
        // count must be taken before the resize.
        size_t dropped = entry.text.size() - kHistoryLineLimit;
        entry.text.resize(kHistoryLineLimit);
        entry.text += "... (" + std::to_string(dropped) + " more bytes)";
    }
    s.history.push_back(std::move(entry));
    // Each call adds one entry, so dropping one is enough to hold the limit.
    if (s.history.size() > kHistoryLimit) s.history.pop_front();
}

void Log::AddSink(LogSink* sink) {
    std::lock_guard lock(Mutex());
    State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    std::lock_guard lock(Mutex());
    auto& v = State().sinks;
    // Write() calls sinks under this same mutex, so once removal returns no call to this sink is
    // in progress or can follow.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

std::vector<LogEntry> Log::History() {
    std::lock_guard lock(Mutex());
    return {State().history.begin(), State().history.end()};
}

void Log::ClearHistory() {
    std::lock_guard lock(Mutex());
    State().history.clear();
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard lock(Mutex());
    State().echo = echo;
}

CaptureSink::CaptureSink() { Log::AddSink(this); }
// Removal runs before the members are destroyed, so a line from another thread cannot reach a dead
// mutex_ or entries_.
CaptureSink::~CaptureSink() { Log::RemoveSink(this); }

void CaptureSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> CaptureSink::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.text);
    return out;
}

// Count() takes mutex_ itself; locking it here as well would lock a non-recursive mutex twice.
bool CaptureSink::Contains(std::string_view text) const { return Count(text) > 0; }

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}

size_t CaptureSink::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    // A line counts once, however often the text occurs in it.
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.text.find(text) != std::string::npos;
    }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
