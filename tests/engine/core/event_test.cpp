// Events: order, removal by identity and token, removal during invocation, thread-safe variant.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

namespace {

// Listeners that leave a trace of every call, used to check whom an event calls and in what order.
// A listener is removed either by its object and method together or by the token that adding it
// returned. The tests go on to changes made while the event is being raised, to listeners whose
// object was destroyed, and to the variant that many threads use at once. A separate test at the
// end covers how the log stores very long lines.
struct Listener {
    std::vector<int>* seen;
    int id;
    // Packs the listener and the value into one number: id 2 called with 5 gives 205.
    void OnValue(int v) { seen->push_back(id * 100 + v); }
    void Other(int v) { seen->push_back(-v); }
};

TEST(EventTest, CallsListenersInOrderAdded) {
    std::vector<int> seen;
    Listener a{&seen, 1}, b{&seen, 2};
    engine::Event<int> e;
    e.AddListener(&a, &Listener::OnValue);
    e.AddListener(&b, &Listener::OnValue);
    e.Invoke(5);
    EXPECT_EQ(seen, (std::vector<int>{105, 205}));
}

TEST(EventTest, RemovesByObjectAndMethodIdentity) {
    std::vector<int> seen;
    Listener a{&seen, 1}, b{&seen, 2};
    engine::Event<int> e;
    e.AddListener(&a, &Listener::OnValue);
    e.AddListener(&a, &Listener::Other);
    e.AddListener(&b, &Listener::OnValue);
    EXPECT_TRUE(e.RemoveListener(&a, &Listener::OnValue));
    EXPECT_FALSE(e.RemoveListener(&a, &Listener::OnValue)) << "already gone";
    EXPECT_FALSE(e.RemoveListener(&b, &Listener::Other)) << "same method, other object";
    e.Invoke(1);
    // What is left is a's other method, which gives -1, and b's OnValue, which gives 201.
    EXPECT_EQ(seen, (std::vector<int>{-1, 201}));
}

TEST(EventTest, DuplicateAddsNeedAsManyRemoves) {
    std::vector<int> seen;
    Listener a{&seen, 1};
    engine::Event<int> e;
    e.AddListener(&a, &Listener::OnValue);
    e.AddListener(&a, &Listener::OnValue);
    e.RemoveListener(&a, &Listener::OnValue);
    e.Invoke(0);
    // Two adds and one remove leave one call; the same listener added twice is not merged.
    EXPECT_EQ(seen.size(), 1u);
}

TEST(EventTest, LambdaTokensAndRemovalDuringInvocation) {
    engine::Event<> e;
    std::vector<std::string> seen;
    // Declared before the lambdas because the first one captures it by reference: it must read the
    // token that is assigned only after that lambda was added.
    engine::ListenerToken second = 0;
    e.AddListener([&] {
        seen.push_back("first");
        e.RemoveListener(second);  // takes effect from the next call
        e.AddListener([&] { seen.push_back("added"); });
    });
    second = e.AddListener([&] { seen.push_back("second"); });
    e.Invoke();
    // A running Invoke keeps to the listeners it began with: the removed one is still called and
    // the new one is not yet.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    seen.clear();
    e.Invoke();
    EXPECT_EQ(seen[0], "first");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "second"), 0);
    // The second Invoke calls the "added" listener from the first round. "first" adds another one
    // during this round, but that one has to wait, so the count is 1 and not 2.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "added"), 1);
}

TEST(EventTest, RaisingWithNoListenersDoesNothing) {
    engine::Event<int, std::string, float, bool> e;
    e.Invoke(1, "x", 2.0f, true);
    EXPECT_EQ(e.listenerCount(), 0u);
}

class EventProbe : public engine::Behaviour {
    ENGINE_COMPONENT(EventProbe)
public:
    int calls = 0;
    void OnEvent() { ++calls; }
};

class EventLifetimeTest : public enginetest::EngineTest {};

TEST_F(EventLifetimeTest, DestroyedObjectListenersAreSkipped) {
    auto* c = engine::GameObject::Create("o")->AddComponent<EventProbe>();
    engine::Event<> e;
    e.AddListener(c, &EventProbe::OnEvent);
    e.Invoke();
    EXPECT_EQ(c->calls, 1);
    engine::Object::Destroy(c->gameObject());
    Frames(1);
    // From here on c points to a destroyed object, so the test cannot read its counter and only
    // checks that raising the event is harmless.
    e.Invoke();  // must not touch freed memory (ASan would catch it)
    SUCCEED();
}

TEST(AtomicEventTest, SubscribeFromManyThreadsWhileRaising) {
    engine::AtomicEvent<int> e;
    std::atomic<long> total{0};
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        while (!stop) e.Invoke(1);
    });
    constexpr int kThreads = 8, kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            std::vector<engine::ListenerToken> tokens;
            for (int i = 0; i < kPerThread; ++i) tokens.push_back(e.AddListener([&](int v) { total += v; }));
            // Removes every second token, which leaves 100 of this thread's 200 listeners.
            for (size_t i = 0; i < tokens.size(); i += 2) EXPECT_TRUE(e.RemoveListener(tokens[i]));
        });
    }
    for (auto& t : threads) t.join();
    // Set only after the subscribing threads have ended, so that the raiser keeps invoking through
    // all adds and removes.
    stop = true;
    raiser.join();
    EXPECT_EQ(e.listenerCount(), static_cast<size_t>(kThreads * kPerThread / 2));
    // The raiser has been joined, so total no longer changes by itself. One Invoke(1) then adds 1
    // for each remaining listener: 8 * 200 / 2 = 800.
    long before = total;
    e.Invoke(1);
    EXPECT_EQ(total - before, kThreads * kPerThread / 2);
}

}  // namespace

namespace {
TEST(LogTest, HistoryKeepsTheHeadOfHugeLinesAndSinksGetThemWhole) {
    engine::CaptureSink sink;
    engine::Log::ClearHistory();
    std::string huge(engine::Log::kHistoryLineLimit * 10, 'x');
    // Keeps the huge line out of the test output; the echo is turned on again right after the
    // warning.
    engine::Log::SetEchoToStderr(false);
    engine::Log::Warning(huge);
    engine::Log::SetEchoToStderr(true);
    auto history = engine::Log::History();
    ASSERT_EQ(history.size(), 1u);
    // The extra 64 characters leave room for the note on how many more bytes were cut.
    EXPECT_LT(history[0].text.size(), engine::Log::kHistoryLineLimit + 64);
    EXPECT_NE(history[0].text.find("more bytes"), std::string::npos);
    EXPECT_EQ(sink.Entries().back().text.size(), huge.size());
}
}  // namespace
