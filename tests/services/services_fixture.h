// ServicesTest: a fresh world, preferences in a temporary file, the native SDK stand-in kept
// silent (tests deliver the ready message themselves), a facade with no connection unless a test
// says so, and the SDK manager's own (absent) services unless a test installs fakes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cosmetics/back_button_service.h"
#include "cosmetics/quit_pop_up.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/preferences.h"
#include "engine/platform/promise.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/native/vela_native_sdk.h"
#include "services/network_check.h"
#include "services/no_internet_hud.h"
#include "services/vela_service_source.h"
#include "services/vela_wrapper.h"
#include "tests/services/fake_vela_services.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_test_server.h"

namespace servicestest {

class ServicesTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::Reset();
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("pinstring-services-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::Preferences::Open((dataDir_ / "preferences.json").string());
        Corvane::Plugins::Vela::VelaNativeSdk::settings().sendReady = false;
        Corvane::VelaWrapper::ResetForTests();
        // The ping goes to a port that refuses: offline until a test says otherwise.
        Corvane::NetworkCheck::_networkCheckUrl = refused_.Url("/Corvane-Test");
    }
    void TearDown() override {
        Corvane::VelaServiceSource::Set(nullptr);
        Corvane::VelaWrapper::ResetForTests();
        Corvane::NetworkCheck::_networkCheckUrl.clear();
        engine::PromiseHelpers::UnhandledException.Clear();
        Corvane::Plugins::Vela::VelaNativeSdk::settings().sendReady = true;
        engine::JavaRegistry::Clear();
        EngineTest::TearDown();
        engine::Preferences::Close();
        engine::Application::Reset();
        std::filesystem::remove_all(dataDir_);
    }

    // Installs the fakes a test set on `source`.
    void UseFakes() { Corvane::VelaServiceSource::Set(source_); }
    FakeSource& source() { return *source_; }

    // The native SDK's ready message, through the event system as the native side sends it.
    void DeliverReady() {
        auto* events = Corvane::Plugins::Vela::VelaEventSystem::Instance();
        ASSERT_NE(events, nullptr);
        ASSERT_TRUE(events->gameObject()->SendMessage("OnVelaReady"));
    }
    Corvane::Plugins::Vela::VelaEventSystem& Events() {
        return *Corvane::Plugins::Vela::VelaEventSystem::Instance();
    }

    void SetOnline(bool online) {
        Corvane::VelaWrapper::Instance()->networkCheck()->_isConnected = online;
    }

    // No-connection overlays alive now (Hide destroys at the end of the frame).
    static int OverlayCount() {
        int n = 0;
        for (engine::GameObject* go : engine::World::Get().AllGameObjects())
            if (!go->destroyRequested() && go->GetComponent<Corvane::NoInternetHUD>()) ++n;
        return n;
    }

    std::shared_ptr<FakeSource> source_ = std::make_shared<FakeSource>();
    test_support::RefusedPort refused_;
    std::filesystem::path dataDir_;
};

}  // namespace servicestest
