// The event system's other doors: direct callbacks with the managed callback map, messages from
// native threads handed to the main thread, queries by name (non-public query handlers only),
// subscription from several threads while events are raised, the app-shelf sound, and the native
// stand-in's ready message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "sdk/native/vela_event_system_native.h"
#include "tests/sdk/events/event_system_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using engine::LogLevel;
using testing::EventSystemTest;

// The recording functions are passed as plain function pointers and cannot capture a fixture, so
// they report through this global. It outlives a single test, which is why SetUp clears it.
std::vector<std::string> g_calls;
void RecordA(const std::string& param) {
    g_calls.push_back("A " + param);
}
void RecordB(const std::string& param) {
    g_calls.push_back("B " + param);
}

class NativeEntriesTest : public EventSystemTest {
  protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(NativeEntriesTest, RegisteredCallbacksRunInsteadOfTheMessage) {
    int ready = 0;
    events->onVelaReady.AddListener([&] { ++ready; });
    VelaEventSystem::RegisterNativeCallback("OnVelaReady", &RecordA);
    VelaEventSystem::RegisterNativeCallback("OnVelaReady", &RecordB);
    VelaEventSystem::RegisterNativeCallback("OnVelaReady", &RecordA);  // listed once
    // A none parameter reaches the callbacks as an empty string, so the entries are "A " and "B "
    // with nothing after the space. They run in order of registration, and the second registration
    // of RecordA adds no third call.
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnVelaReady"), std::nullopt);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A ", "B "}));
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(log.Contains("VelaEventSystem::VelaEventCallbackFromNative( OnVelaReady ,  )"));

    // With its list emptied the message goes to the object by name.
    VelaEventSystem::UnregisterNativeCallback("OnVelaReady", &RecordA);
    VelaEventSystem::UnregisterNativeCallback("OnVelaReady", &RecordB);
    // Unregistering under a name that has no list must be harmless.
    VelaEventSystem::UnregisterNativeCallback("Unknown", &RecordB);
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnVelaReady"), std::string("x"));
    EXPECT_EQ(ready, 0);  // delivered by the next frame
    Frames(1);
    // The count is 1 and not 2, which also proves that the earlier call, answered by the
    // registered callbacks, left no message waiting in the inbox.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(NativeEntriesTest, DirectCallbacksSendTheParameterByName) {
    std::vector<NullableString> shown;
    events->onShownEvent.AddListener([&](const NullableString& l, int64_t) { shown.push_back(l); });
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnShown"),
                                                 std::string(R"({"location": "inScene"})"));
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnClosed"), std::string("{}"));
    EXPECT_TRUE(shown.empty());
    // Both messages wait in the inbox, and a single frame then delivers them in the order they
    // were sent. OnShown blocks touches and OnClosed releases them, so the flag ends up false.
    EXPECT_EQ(VelaEventSystem::PendingInboxCount(), 2u);
    Frames(1);
    EXPECT_EQ(shown, std::vector<NullableString>{std::string("inScene")});
    EXPECT_FALSE(events->touchesBlocked());  // blocked by the first, unblocked by the second
    EXPECT_EQ(VelaEventSystem::PendingInboxCount(), 0u);
    // A name without a handler is ignored; a none name is an error line.
    VelaEventSystem::VelaEventCallbackFromNative(std::string("Nothing"), std::string("{}"));
    VelaEventSystem::VelaEventCallbackFromNative(std::nullopt, std::string("p"));
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "VelaEventCallbackFromNative( NULL , p )"));
    // The unknown name must not produce an error line, unlike the none name sent right after it.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Nothing"));
}

TEST_F(NativeEntriesTest, MessagesFromANativeThreadRunOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> shownOn, blockedOn;
    events->onShownEvent.AddListener(
        [&](const NullableString&, int64_t) { shownOn.push_back(std::this_thread::get_id()); });
    events->OnBlockTouchesEvent.AddListener(
        [&](bool) { blockedOn.push_back(std::this_thread::get_id()); });
    // Registration has to come before the thread starts, because the thread calls through the
    // pointer that it stores.
    VelaEventSystem::RegisterNativeCallbacksAfterVelaInitialization();
    std::thread native([] {
        VelaEventSystem::VelaEventCallbackFromNative(std::string("OnShown"),
                                                     std::string(R"({"location": "preLevel"})"));
        // A registered callback stands for a handler too: it is delivered the same way.
        native::RegisteredEventSystemCallback()(std::string("OnRewardedAdWillShow"), std::nullopt);
    });
    // Joining before the checks orders the thread's work ahead of them, so the plain vectors and
    // flags can be read here without a data race.
    native.join();
    // Nothing ran on the native thread: the world is untouched until the main thread's frame.
    EXPECT_TRUE(shownOn.empty());
    EXPECT_TRUE(blockedOn.empty());
    EXPECT_FALSE(events->touchesBlocked());
    EXPECT_FALSE(events->rwDidShow);
    Frames(1);
    // Exactly one entry is expected here, while blockedOn may hold several, so that list is
    // checked for being non-empty and for the thread of each entry.
    EXPECT_EQ(shownOn, std::vector<std::thread::id>{mainThread});
    ASSERT_FALSE(blockedOn.empty());  // the frame's own check may block again
    for (std::thread::id id : blockedOn) EXPECT_EQ(id, mainThread);
    EXPECT_TRUE(events->touchesBlocked());
    EXPECT_TRUE(events->rwDidShow);
}

TEST_F(NativeEntriesTest, TheInboxKeepsOrderAndStopsAtTearDown) {
    std::vector<std::string> heard;
    events->onShownEvent.AddListener(
        [&](const NullableString& l, int64_t) { heard.push_back("shown " + l.value_or("")); });
    events->onClosedEvent.AddListener(
        [&](const NullableString& l, int64_t) { heard.push_back("closed " + l.value_or("")); });
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnShown"),
                                                 std::string(R"({"location": "a"})"));
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnClosed"),
                                                 std::string(R"({"location": "a"})"));
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnNativeAndroidDestroy"),
                                                 std::nullopt);
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnShown"),
                                                 std::string(R"({"location": "b"})"));
    // Four messages are queued, and this one frame handles them in order: shown a, closed a, then
    // the destroy. The fourth, shown b, is discarded with the instance.
    Frames(1);
    // The tear-down drops what came after it, and later messages find no instance.
    EXPECT_EQ(heard, (std::vector<std::string>{"shown a", "closed a"}));
    VelaEventSystem::VelaEventCallbackFromNative(std::string("OnShown"), std::string("{}"));
    // With no live instance the message is not even queued, so nothing can pile up for a later
    // one.
    EXPECT_EQ(VelaEventSystem::PendingInboxCount(), 0u);
}

TEST_F(NativeEntriesTest, RegistrationAfterStartRoutesThreeMessagesToTheLiveInstance) {
    VelaEventSystem::RegisterNativeCallbacksAfterVelaInitialization();
    // These are fatal checks because the lines below call straight through both pointers.
    ASSERT_NE(native::RegisteredEventSystemCallback(), nullptr);
    ASSERT_NE(native::RegisteredEventSystemCallbackWithReturn(), nullptr);
    // The native side calls back through what it was handed.
    native::RegisteredEventSystemCallback()(std::string("OnRewardedAdWillShow"), std::nullopt);
    EXPECT_FALSE(events->rwDidShow);  // the main thread runs it, at the next frame
    native::RegisteredEventSystemCallback()(std::string("applicationDidEnterBackground"),
                                            std::nullopt);
    native::RegisteredEventSystemCallback()(std::string("applicationWillResignActive"),
                                            std::nullopt);
    Frames(1);
    EXPECT_TRUE(log.Contains("NATIVE CALL applicationDidEnterBackground"));
    EXPECT_TRUE(log.Contains("NATIVE CALL applicationWillResignActive"));
    events->onGetSceneName.AddListener([] { return NullableString("main"); });
    // A query answers within the call, with no frame in between, whereas the messages above had to
    // wait for Frames(1).
    EXPECT_EQ(native::RegisteredEventSystemCallbackWithReturn()(std::string("OnGetSceneName"),
                                                                std::string()),
              std::string(R"({"sceneName":"main"})"));

    // Once the SDK tears down, the callbacks do nothing.
    VelaEventSystem::MarkApplicationQuitting();
    // The first message left this flag true, so it is cleared by hand. If it turned true again
    // after the frame, a message would have slipped through after quitting was marked.
    events->rwDidShow = false;
    native::RegisteredEventSystemCallback()(std::string("OnRewardedAdWillShow"), std::nullopt);
    EXPECT_EQ(VelaEventSystem::PendingInboxCount(), 0u);
    Frames(1);
    EXPECT_FALSE(events->rwDidShow);
}

TEST_F(NativeEntriesTest, QueriesByNameReachOnlyNonPublicHandlers) {
    events->onGetSceneName.AddListener([] { return NullableString("main"); });
    // A none answer means the query has no result for the native side. The line field is an extra
    // log text to look for, or nullptr when the successful row needs none.
    struct Case {
        NullableString method;
        NullableString message;
        NullableString answer;
        const char* line;
    };
    const std::vector<Case> cases = {
        {std::string("OnGetSceneName"), std::string(), std::string(R"({"sceneName":"main"})"),
         nullptr},
        {std::string("Name"), std::string(), std::nullopt,
         "VelaEventCallbackFromNativeWithReturn:: Name - not found."},
        {std::string("Missing"), std::string("{}"), std::nullopt,
         "VelaEventCallbackFromNativeWithReturn:: Missing - not found."},
        {std::nullopt, std::string("{}"), std::nullopt,
         "VelaEventCallbackFromNativeWithReturn::  - not found."},
        {std::string("OnGetSceneName"), std::nullopt, std::nullopt,
         "VelaEventCallbackFromNativeWithReturn:: OnGetSceneName - return object is null or not "
         "string."},
        // A handler that changes the game has no answer: it goes to the main thread.
        {std::string("OnVelaReady"), std::string(), std::nullopt,
         "VelaEventCallbackFromNativeWithReturn:: OnVelaReady - not a query: handed to the main "
         "thread, no answer."},
        // A text message for a handler without an argument.
        {std::string("OnGetSceneName"), std::string("x"), std::nullopt,
         "OnGetSceneName - invocation failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.value_or("(none)") + " / " + c.message.value_or("(none)"));
        // Clearing per row ensures that an expected line comes from this call and not from an
        // earlier row.
        log.Clear();
        EXPECT_EQ(VelaEventSystem::VelaEventCallbackFromNativeWithReturn(c.method, c.message),
                  c.answer);
        // The entry line is logged for each row, even when no handler is found. None values print
        // as empty text, which is why the row without a method expects two spaces before "- not
        // found.".
        EXPECT_TRUE(
            log.Contains("VelaEventCallbackFromNativeWithReturn:: " + c.method.value_or("") + ", " +
                         c.message.value_or("") +
                         ". Instance = VelaEventSystem (Corvane.Plugins.Vela.VelaEventSystem)"));
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
        }
    }
    // The handed-over ready message arrives with the next frame.
    int ready = 0;
    events->onVelaReady.AddListener([&] { ++ready; });
    // The loop ran no frames, so the ready message handed over by its row is still pending and
    // reaches a listener added this late.
    Frames(1);
    EXPECT_EQ(ready, 1);
    // Only the message table's non-public entries are reachable; the table marks the public ones.
    EXPECT_EQ(events->FindNonPublicHandler("Init"), nullptr);
    // The same name is accepted as a message elsewhere in the tests; it is public, so lookup for
    // queries refuses it.
    EXPECT_EQ(events->FindNonPublicHandler("CallSocialSignOutEvent"), nullptr);
    EXPECT_NE(events->FindNonPublicHandler("OnIsReadyForSale"), nullptr);
}

TEST_F(NativeEntriesTest, AThrowingAnswerHandlerIsLoggedAndAnswersNone) {
    events->onGetSceneName.AddListener(
        []() -> NullableString { throw std::runtime_error("scene lookup broke"); });
    // The exception must stop inside the event system: the native caller gets none, and the
    // exception's text goes to the error log.
    EXPECT_EQ(Query("OnGetSceneName", std::string()), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene lookup broke"));
}

// --- threads ------------------------------------------------------------------------------------

TEST_F(NativeEntriesTest, SubscribersComeAndGoFromSeveralThreadsWhileEventsAreRaised) {
    // The subscriber threads, the query thread and the main thread share these, so they are
    // atomic. The totals in heard and answered depend on timing, so no fixed number is expected of
    // them.
    std::atomic<bool> stop{false};
    std::atomic<int> finished{0};
    std::atomic<long> heard{0};
    std::atomic<long> answered{0};
    const int kThreads = 4, kRounds = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // Each round adds three listeners and removes them by its own tokens.
                // RemoveListener must return true even while another thread is raising the same
                // event, so a token stays valid until its owner uses it.
                auto a = events->onShownEvent.AddListener(
                    [&](const NullableString&, int64_t) { ++heard; });
                auto b = events->pauseGameMusicEvent.AddListener([&](bool) { ++heard; });
                auto c = events->onGetCurrencyBalance.AddListener([&](const std::string&) {
                    ++answered;
                    return 1;
                });
                // Yielding gives the raising threads a chance to run while the three listeners are
                // still subscribed.
                std::this_thread::yield();
                EXPECT_TRUE(events->onShownEvent.RemoveListener(a));
                EXPECT_TRUE(events->pauseGameMusicEvent.RemoveListener(b));
                EXPECT_TRUE(events->onGetCurrencyBalance.RemoveListener(c));
            }
            ++finished;
        });
    }
    // Meanwhile the native side keeps talking: messages on the main thread, queries on its own.
    std::thread native([&] {
        while (!stop) Query("OnGetCurrencyBalance", std::string(R"({"currencyId": "coins"})"));
    });
    int sent = 0;
    // The main thread keeps raising events until all four subscribers have finished, so adding and
    // removing overlaps with delivery. The pause flag alternates: sent 0 gives true, sent 1 gives
    // false, and so on.
    while (finished < kThreads) {
        Send("OnShown", R"({"attributes": 2})");
        events->PauseGameMusicEventNotification(2, (sent++ % 2) == 0, "locMgr");
    }
    for (auto& t : threads) t.join();
    // The stop flag is set after the subscribers are joined, so queries continue for as long as
    // listeners come and go. Without it the native thread would loop forever and the join would
    // hang.
    stop = true;
    native.join();
    // Each add had a matching remove, so a count above 0 would mean that concurrent changes lost a
    // removal.
    EXPECT_EQ(events->onShownEvent.listenerCount(), 0u);
    EXPECT_EQ(events->pauseGameMusicEvent.listenerCount(), 0u);
    EXPECT_EQ(events->onGetCurrencyBalance.listenerCount(), 0u);
    // After everyone left, an event reaches nobody.
    long before = heard;
    Send("OnShown", "{}");
    EXPECT_EQ(heard.load(), before);
}

// --- app-shelf sound ----------------------------------------------------------------------------

class AppShelfSoundTest : public EventSystemTest {
  protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        // The random seed and the fixture's address go into the folder name, so tests that run at
        // the same time are unlikely to share files.
        dir = std::filesystem::temp_directory_path() /
              ("vela_sound_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        events->onPlaySoundEvent.AddListener(
            [this](const std::shared_ptr<VelaAudioClip>& c) { played.push_back(c); });
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        EventSystemTest::TearDown();
    }
    // Binary mode keeps the bytes as given, including line ends. The stream is a temporary that
    // closes at the end of its statement, so the file is complete before the path is returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // The load runs on a worker; frames pass until it is heard or the time is up.
    void FramesUntilPlayed(size_t count) {
        // The wait gives up silently after ten seconds, so callers must check the size of played
        // themselves. Frames have to run inside the loop because a finished load is heard during a
        // frame.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (played.size() < count && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::filesystem::path dir;
    std::vector<std::shared_ptr<VelaAudioClip>> played;
};

TEST_F(AppShelfSoundTest, ASoundIsLoadedOnceAndPlayedFromTheCacheAfterwards) {
    // The explicit length of 16 keeps the zero bytes of the size field; a plain C string would end
    // after five bytes. With 24 zero bytes added, the file is 40 bytes long.
    std::string wav =
        Write("shelf.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(24, '\0'));
    Send("onPlaySound", wav);
    EXPECT_TRUE(played.empty());  // never within the message itself
    FramesUntilPlayed(1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]->format(), "wav");
    EXPECT_EQ(played[0]->name(), "shelf.wav");
    // The same path again: the clip is raised at once.
    Send("onPlaySound", wav);
    ASSERT_EQ(played.size(), 2u);
    // Comparing the shared pointers shows that the second play reuses the very same clip. No frame
    // ran since the message, so it did not go through the worker again.
    EXPECT_EQ(played[1], played[0]);
}

TEST_F(AppShelfSoundTest, FilesThatAreNotSoundPlayNothing) {
    struct Case {
        std::string path;
        const char* why;
    };
    const std::vector<Case> cases = {
        {Write("notes.txt", "just some text"), "not an audio file"},
        {Write("empty.ogg", ""), "empty file"},
        {(dir / "missing.wav").string(), "cannot open"},
        {dir.string(), "not a file"},
        {"", "no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        Send("onPlaySound", c.path);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Loading fails at some point after the message, so frames run until the warning appears
        // or ten seconds pass. The log was cleared for this row; otherwise the previous row's
        // warning would end the wait at once.
        while (!log.Contains(LogLevel::Warning, "VelaEventSystem::onPlaySound") &&
               std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.why));
        EXPECT_TRUE(played.empty());
    }
}

TEST(VelaAudioClipTest, FormatsAreRecognisedByTheirHeader) {
    // An empty format means that the header is not recognised. The explicit length 12 keeps the
    // zero bytes inside those headers. The m4a literal is split in two because "f" is a hex digit
    // and would otherwise be read as part of the escape before it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("RIFF\0\0\0\0WAVE", 12), "wav"},
        {std::string("FORM\0\0\0\0AIFF", 12), "aiff"},
        {"OggS\0", "ogg"},
        {"fLaC", "flac"},
        {"ID3\x03", "mp3"},
        {"\xFF\xFB\x90\x00", "mp3"},
        {std::string("\0\0\0\x20"
                     "ftypM4A ",
                     12),
         "m4a"},
        {"RIFF\0\0\0\0AVI ", ""},
        {"\xFF\xE0", ""},
        {"", ""},
    };
    for (auto& [bytes, format] : cases) {
        EXPECT_EQ(VelaAudioClip::DetectFormat(bytes), format);
    }
}

// --- the native stand-in ------------------------------------------------------------------------

TEST_F(EventSystemTest, TheNativeStandInSaysReadyOnceAfterTheDelay) {
    VelaNativeSdk::settings().sendReady = true;
    VelaNativeSdk::Reset();
    int ready = 0;
    events->onVelaReady.AddListener([&] { ++ready; });
    // At 60 frames a second, 25 frames are about 0.42 s and still too early. The next ten bring
    // the total to 35, about 0.58 s, so the default delay must end between the two.
    Frames(25);  // 0.42 s
    EXPECT_EQ(ready, 0);
    Frames(10);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(VelaNativeSdk::readySent());
    // Another second of frames shows that the ready message is not repeated.
    Frames(60);
    EXPECT_EQ(ready, 1);
}

TEST_F(EventSystemTest, TheReadyMessageWaitsForItsReceiver) {
    // The resets end the fixture's instance, so events must not be used in the rest of this test.
    VelaEventSystem::ResetForTests();
    engine::EngineRuntime::ResetForTests();
    VelaNativeSdk::settings().sendReady = true;
    VelaNativeSdk::settings().readyDelaySeconds = 0.1;
    VelaNativeSdk::Reset();
    // Thirty frames are half a second, well past the delay of 0.1 s. The message is held back
    // because no event system exists, not because it is early.
    Frames(30);
    EXPECT_FALSE(VelaNativeSdk::readySent());
    VelaEventSystem* late = VelaEventSystem::Instance();
    int ready = 0;
    late->onVelaReady.AddListener([&] { ++ready; });
    // The delay has long passed, so the first frame with a receiver delivers the message.
    Frames(1);
    EXPECT_EQ(ready, 1);
}

TEST_F(EventSystemTest, ASilentStandInNeverSaysReady) {
    int ready = 0;
    events->onVelaReady.AddListener([&] { ++ready; });
    Frames(120);
    EXPECT_EQ(ready, 0);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
