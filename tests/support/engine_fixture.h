// EngineTest: a fresh world, a virtual clock and captured log lines for every test.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/engine_runtime.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineRuntime::Init();
        engine::EngineRuntime::ResetForTests();
    }
    void TearDown() override { engine::EngineRuntime::ResetForTests(); }

    // Runs n frames of 1/60 s.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Get().Frame();
    }
    engine::CaptureSink log;
};

}  // namespace enginetest
