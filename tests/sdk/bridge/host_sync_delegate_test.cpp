// HostSyncDelegate: only the event system's non-public handlers are reachable, and of those only
// the queries run on the caller's thread (the rest go to the main thread); the argument rule
// (text → one argument, empty → none); what counts as a result; exceptions caught or let through.
#include "sdk/events/host_sync_delegate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/log.h"
#include "tests/sdk/events/event_system_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using engine::LogLevel;

// Sends handler names and message text through HostSyncDelegate and reads the outcome from the
// returned text, the log and the listeners hung on the fixture's event system. Each test adds its
// listeners before it sends. A query runs inside the call, on whichever thread made it, while a
// handler that changes the game is queued and shows its effect only after Frames(1). The
// native-thread tests build their own delegate and still reach the same listeners, so handlers
// belong to the shared event system and not to one delegate.
class HostSyncDelegateTest : public testing::EventSystemTest {
  protected:
    HostSyncDelegate bridge;
};

TEST_F(HostSyncDelegateTest, WithReturnAnswersTextOnlyFromNonPublicHandlers) {
    events->onGetSceneName.AddListener([] { return NullableString("main"); });
    events->onGetPriceString.AddListener(
        [](const std::string& id) { return NullableString("1.99 " + id); });
    // These texts are matched with Contains, so kFailed can stop before the exception's own
    // message, which differs between the two rows that use it.
    constexpr const char* kNotFound =
        "HostSyncDelegate::sendSyncMessageWithReturn - method info is null.";
    constexpr const char* kNotString =
        "HostSyncDelegate::sendSyncMessageWithReturn - return object is not of type string or "
        "null.";
    constexpr const char* kFailed =
        "HostSyncDelegate::sendSyncMessageWithReturn - invocation failed. Exception - ";
    constexpr const char* kHandedOver = " - not a query: handed to the main thread, no answer.";
    // NullableString keeps null apart from empty text: a null method is reported as such, while a
    // null and an empty message both mean no argument. A null `line` means that only the answer
    // and the call's trace line are checked.
    struct Case {
        NullableString method;
        NullableString message;
        NullableString answer;
        const char* line;
    };
    const std::vector<Case> cases = {
        {std::string("OnGetSceneName"), std::string(), std::string(R"({"sceneName":"main"})"),
         nullptr},
        {std::string("OnGetSceneName"), std::nullopt, std::string(R"({"sceneName":"main"})"),
         nullptr},
        {std::string("OnGetPriceString"), std::string(R"({"productId": "noads"})"),
         std::string(R"({"priceString":"1.99 noads"})"), nullptr},
        // Public handlers exist in the table but are not reachable here.
        {std::string("Name"), std::string(), std::nullopt, kNotFound},
        {std::string("CallSocialSignOutEvent"), std::string(), std::nullopt, kNotFound},
        {std::string("RegisterNativeCallbacksAfterVelaInitialization"), std::string(), std::nullopt,
         kNotFound},
        {std::string("NoSuchMethod"), std::string("{}"), std::nullopt, kNotFound},
        {std::nullopt, std::string("{}"), std::nullopt,
         "HostSyncDelegate::sendSyncMessageWithReturn - methodName is null."},
        // A handler that changes the game gives no answer; a query that answers none.
        {std::string("OnVelaReady"), std::string(), std::nullopt, kHandedOver},
        {std::string("OnGetCurrencyBalance"), std::string(R"({"currencyId": "coins"})"),
         std::nullopt, kNotString},
        // The argument rule: text goes to a one-argument handler only.
        {std::string("OnGetSceneName"), std::string("unexpected"), std::nullopt, kFailed},
        {std::string("OnGetPriceString"), std::string(), std::nullopt, kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.value_or("(none)") + " / " + c.message.value_or("(none)"));
        // Several rows expect the same line, so without clearing, one row's "method info is null"
        // would satisfy the next row's check.
        log.Clear();
        EXPECT_EQ(bridge.sendSyncMessageWithReturn(c.method, c.message), c.answer);
        // The call is traced before its outcome matters, even with no method name: the null method
        // with message "{}" must log the prefix, an empty name, " - " and "{}".
        EXPECT_TRUE(log.Contains("HostSyncDelegate::sendSyncMessageWithReturn - " +
                                 c.method.value_or("") + " - " + c.message.value_or("")));
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
        }
    }
}

TEST_F(HostSyncDelegateTest, AThrowingHandlerIsCaughtWithReturnAndLetThroughWithout) {
    events->onGetSceneName.AddListener(
        []() -> NullableString { throw std::runtime_error("no scene"); });
    // The form with a return turns the exception into a null answer, and the error line names the
    // handler that threw.
    EXPECT_EQ(bridge.sendSyncMessageWithReturn(std::string("OnGetSceneName"), std::string()),
              std::nullopt);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "HostSyncDelegate::sendSyncMessageWithReturn - invocation failed. Exception - no scene, "
        "at Corvane.Plugins.Vela.VelaEventSystem.OnGetSceneName"));
    // OnGetSceneName is a query and so runs inside the call, which is why its exception can reach
    // the caller here.
    EXPECT_THROW(bridge.sendSyncMessage(std::string("OnGetSceneName"), std::string()),
                 std::runtime_error);
}

TEST_F(HostSyncDelegateTest, SendRunsNonPublicHandlersAndDiscardsTheResult) {
    // The signOut count is there to stay at 0: its listener would show if the public
    // CallSocialSignOutEvent were run after all.
    int ready = 0, signOut = 0;
    std::vector<NullableString> shown;
    events->onVelaReady.AddListener([&] { ++ready; });
    events->onSocialSignOut.AddListener([&] { ++signOut; });
    events->onShownEvent.AddListener([&](const NullableString& l, int64_t) { shown.push_back(l); });

    bridge.sendSyncMessage(std::string("OnVelaReady"), std::string());
    EXPECT_TRUE(log.Contains("HostSyncDelegate::sendSyncMessage - OnVelaReady - "));
    bridge.sendSyncMessage(std::string("OnShown"), std::string(R"({"location": "retry"})"));
    bridge.sendSyncMessage(std::string("OnGetSceneName"), std::string());  // result discarded
    bridge.sendSyncMessage(std::string("CallSocialSignOutEvent"),
                           std::string());  // public: not found
    // Neither a null nor an unknown method name may throw from the form without a return; an
    // exception here would fail the test.
    bridge.sendSyncMessage(std::nullopt, std::string("x"));
    bridge.sendSyncMessage(std::string("Nope"), std::string("x"));
    // The two that change the game wait for the main thread's next frame.
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(log.Contains(
        "HostSyncDelegate::sendSyncMessage - OnShown - not a query: handed to the main thread."));
    // One frame is enough to run both queued handlers, OnVelaReady and OnShown.
    Frames(1);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(signOut, 0);
    EXPECT_EQ(shown, std::vector<NullableString>{std::string("retry")});

    // The wrong argument form is refused, not run.
    log.Clear();
    // No frame runs after this send, so the mismatch has to be logged by the call itself, before
    // anything is handed to the main thread.
    bridge.sendSyncMessage(std::string("OnVelaReady"), std::string("unexpected"));
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Parameter count mismatch."));
}

TEST_F(HostSyncDelegateTest, QueriesAnswerOnTheCallersThread) {
    // The listener returns the number 7, but the answer carries it as quoted text, "7".
    events->onGetCurrencyBalance.AddListener([](const std::string&) { return 7; });
    NullableString fromNative;
    std::thread native([&] {
        HostSyncDelegate b;
        fromNative = b.sendSyncMessageWithReturn(std::string("OnGetCurrencyBalance"),
                                                 std::string(R"({"currencyId": "coins"})"));
    });
    // The join comes before the read of fromNative, so the two threads never touch it at the same
    // time. No frame runs either, so the answer cannot have come from the main thread's queue.
    native.join();
    EXPECT_EQ(fromNative, std::string(R"({"currencyBalance":"7"})"));
}

TEST_F(HostSyncDelegateTest, ANativeThreadChangesNothingItself) {
    const std::thread::id mainThread = std::this_thread::get_id();
    // Filled without a lock, which holds only as long as the listeners run on the main thread, as
    // the test expects. Each entry records the thread of one listener call.
    std::vector<std::thread::id> ranOn;
    events->OnBlockTouchesEvent.AddListener(
        [&](bool) { ranOn.push_back(std::this_thread::get_id()); });
    events->onRewardedAdDidClosedWithResultEvent.AddListener(
        [&](bool) { ranOn.push_back(std::this_thread::get_id()); });
    std::thread native([] {
        HostSyncDelegate b;
        b.sendSyncMessage(std::string("OnShown"), std::string("{}"));
        b.sendSyncMessage(std::string("BlockTouches"), std::string());
        b.sendSyncMessage(std::string("OnRewardedAdWillShow"), std::string());
        b.sendSyncMessage(std::string("OnRewardedAdShouldReward"), std::string());
        // This handler changes the game, so even the form with a return answers null. It still
        // takes its place in the queue, between the reward and OnClosed.
        EXPECT_EQ(b.sendSyncMessageWithReturn(std::string("OnRewardedAdDidClose"), std::string()),
                  std::nullopt);
        b.sendSyncMessage(std::string("OnClosed"), std::string("{}"));
    });
    native.join();
    // All six messages have been sent by now, yet no listener has run and neither flag has moved,
    // because the main thread has not had a frame.
    EXPECT_TRUE(ranOn.empty());
    EXPECT_FALSE(events->touchesBlocked());
    EXPECT_FALSE(events->rwDidShow);
    Frames(1);
    // In the order sent: two blocks (OnShown, BlockTouches), the rewarded result, the unblock.
    ASSERT_EQ(ranOn.size(), 4u);
    for (std::thread::id id : ranOn) EXPECT_EQ(id, mainThread);
    // This flag was also false before the frame, so the four recorded calls are what show that
    // touches were blocked and then released.
    EXPECT_FALSE(events->touchesBlocked());
    EXPECT_FALSE(events->rwDidShow);  // the rewarded sequence completed
}

TEST_F(HostSyncDelegateTest, NothingIsReachableOnceTheSdkTearsDown) {
    events->onGetSceneName.AddListener([] { return NullableString("main"); });
    // The listener is already in place, so the null answer comes from the teardown and not from a
    // missing listener. The log line is the same one an unknown method name gives.
    VelaEventSystem::MarkApplicationQuitting();
    EXPECT_EQ(bridge.sendSyncMessageWithReturn(std::string("OnGetSceneName"), std::string()),
              std::nullopt);
    EXPECT_TRUE(log.Contains("HostSyncDelegate::sendSyncMessageWithReturn - method info is null."));
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
