// The engine log from several threads: lines keep their frame numbers, and a line written off the
// frame loop's thread never reads the loop's own counter (ThreadSanitizer watches this one).
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

class LogThreadsTest : public enginetest::EngineTest {};

TEST_F(LogThreadsTest, LinesCarryTheFrameTheLoopIsRunning) {
    Frames(3);
    engine::Log::Info("main thread line");
    std::thread other([] { engine::Log::Info("worker line"); });
    other.join();
    const std::vector<engine::LogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].frame, engine::Time::frameCount);
    EXPECT_EQ(entries[1].text, "worker line");
    EXPECT_EQ(entries[1].frame, engine::Time::frameCount);
}

TEST_F(LogThreadsTest, AWorkerLogsWhileTheLoopRuns) {
    engine::Log::SetEchoToStderr(false);  // thousands of lines
    Frames(1);  // the loop is running before the worker starts
    std::atomic<int> written{0};
    std::thread worker([&] {
        for (int i = 0; i < 3000; ++i) {
            engine::Log::Warning("from the worker");
            ++written;
        }
    });
    // Frames run for as long as the worker writes.
    int frames = 1;
    while (written.load() < 3000) {
        Frames(1);
        ++frames;
        engine::Log::Info("frame " + std::to_string(engine::Time::frameCount));
    }
    worker.join();
    engine::Log::SetEchoToStderr(true);
    int lastWorkerFrame = 1;
    size_t workerLines = 0;
    for (const engine::LogEntry& e : log.Entries()) {
        EXPECT_GE(e.frame, 1);
        EXPECT_LE(e.frame, frames);
        if (e.level == engine::LogLevel::Warning) {
            ++workerLines;
            // Frames only go forward, as seen from the worker too.
            EXPECT_GE(e.frame, lastWorkerFrame);
            lastWorkerFrame = e.frame;
        } else {
            EXPECT_EQ(e.text, "frame " + std::to_string(e.frame));
        }
    }
    EXPECT_EQ(workerLines, 3000u);
}

}  // namespace
