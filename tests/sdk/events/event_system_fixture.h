// Shared fixture of the event-system tests: a fresh world, a fresh event system and SDK manager,
// the native stand-in silent, and helpers that deliver messages the way the native side does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/native/vela_native_sdk.h"
#include "tests/support/engine_fixture.h"

namespace Corvane::Plugins::Vela::testing {

class EventSystemTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::Reset();
        engine::Application::platform = engine::RuntimePlatform::Android;
        VelaMgr::ResetForTests();
        VelaEventSystem::ResetForTests();
        VelaNativeSdk::Reset();
        VelaNativeSdk::settings().sendReady = false;
        events = VelaEventSystem::Instance();
        ASSERT_NE(events, nullptr);
    }
    void TearDown() override {
        VelaEventSystem::ResetForTests();
        VelaMgr::ResetForTests();
        VelaNativeSdk::settings() = VelaNativeSdk::Settings();
        VelaNativeSdk::Reset();
        engine::Application::Reset();
        EngineTest::TearDown();
    }

    // A message by name to the persistent object, as the native side sends it.
    bool Send(const std::string& message, const std::string& argument = {}) {
        engine::GameObject* go = engine::GameObject::Find("VelaEventSystem");
        EXPECT_NE(go, nullptr);
        return go && go->SendMessage(message, argument);
    }
    // A synchronous query by name.
    static NullableString Query(const std::string& method, const NullableString& message) {
        return VelaEventSystem::VelaEventCallbackFromNativeWithReturn(method, message);
    }

    VelaEventSystem* events = nullptr;
};

}  // namespace Corvane::Plugins::Vela::testing
