// Promises: one-shot settling, handler order, and where handler exceptions go.
#include "engine/platform/promise.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Collects what reaches the unhandled-exception event while it lives.
class PromiseTest : public ::testing::Test {
protected:
    // The listener captures this fixture, so it has to be gone before the fixture is destroyed;
    // the token kept here is what TearDown removes it by.
    void SetUp() override {
        token_ = PromiseHelpers::UnhandledException.Add([this](std::exception_ptr e) {
            unhandled.push_back(PromiseHelpers::ExceptionText(e));
        });
    }
    void TearDown() override { PromiseHelpers::UnhandledException.Remove(token_); }

    // Texts in the order they arrived. Nothing fails by itself when one lands here, so a test that
    // expects none has to check for that.
    std::vector<std::string> unhandled;

private:
    int token_ = 0;
};

TEST_F(PromiseTest, StatesHaveTheirFixedNumbersAndNames) {
    // The casts pin the numbers themselves, so reordering the enumerators fails here even if the
    // names still match.
    EXPECT_EQ(static_cast<int>(PromiseState::Pending), 0);
    EXPECT_EQ(static_cast<int>(PromiseState::Rejected), 1);
    EXPECT_EQ(static_cast<int>(PromiseState::Resolved), 2);
    EXPECT_STREQ(PromiseStateName(PromiseState::Pending), "Pending");
    EXPECT_STREQ(PromiseStateName(PromiseState::Rejected), "Rejected");
    EXPECT_STREQ(PromiseStateName(PromiseState::Resolved), "Resolved");
}

TEST_F(PromiseTest, HandlersRunInTheOrderAddedWhenResolved) {
    Promise<int> p;
    std::vector<std::string> calls;
    p.Done([&](int v) { calls.push_back("a" + std::to_string(v)); });
    p.Done([&](int v) { calls.push_back("b" + std::to_string(v)); });
    // Handlers are held while the promise is pending. Resolve runs them before it returns, which
    // is why the results below can be checked without any wait.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(p.CurState(), PromiseState::Pending);
    p.Resolve(4);
    EXPECT_EQ(p.CurState(), PromiseState::Resolved);
    EXPECT_EQ(calls, (std::vector<std::string>{"a4", "b4"}));
}

TEST_F(PromiseTest, DoneOnAResolvedPromiseRunsAtOnce) {
    auto p = Promise<bool>::Resolved(true);
    int runs = 0;
    p.Done([&](bool v) {
        EXPECT_TRUE(v);
        ++runs;
    });
    EXPECT_EQ(runs, 1);
    // A handler added by a handler while resolving also runs at once, after its adder.
    Promise<int> q;
    std::vector<int> order;
    q.Done([&](int) {
        order.push_back(1);
        q.Done([&](int) { order.push_back(3); });
        order.push_back(2);
    });
    q.Done([&](int) { order.push_back(4); });
    q.Resolve(0);
    // The state is already Resolved while handlers run, so the nested Done runs inside the first
    // handler: 1, then 3 from the nested one, then 2 as the first handler finishes. The handler
    // queued second comes last with 4.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4}));
}

TEST_F(PromiseTest, CopiesShareOneState) {
    Promise<std::string> p;
    Promise<std::string> copy = p;
    std::string got;
    copy.Done([&](const std::string& s) { got = s; });
    p.Resolve("shared");
    EXPECT_EQ(got, "shared");
    EXPECT_EQ(copy.CurState(), PromiseState::Resolved);
    EXPECT_TRUE(copy == p);
    // Equality follows the shared state: a copy equals its source, while a separately made promise
    // does not.
    EXPECT_FALSE(Promise<std::string>() == p);
}

TEST_F(PromiseTest, SettlingTwiceThrowsAndKeepsTheFirstOutcome) {
    Promise<int> p;
    int got = 0, runs = 0;
    p.Done([&](int v) {
        got = v;
        ++runs;
    });
    p.Resolve(1);
    // A late call must throw before it touches the stored value or the handlers; otherwise got
    // would become 2 or runs would reach 2.
    EXPECT_THROW(p.Resolve(2), std::logic_error);
    EXPECT_THROW(p.Reject("late"), std::logic_error);
    EXPECT_EQ(p.CurState(), PromiseState::Resolved);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(runs, 1);

    Promise<> r;
    r.Reject("no");
    EXPECT_THROW(r.Resolve(), std::logic_error);
    EXPECT_EQ(r.CurState(), PromiseState::Rejected);
}

TEST_F(PromiseTest, HandlerExceptionsGoToTheUnhandledEventNotTheCaller) {
    Promise<int> p;
    int later = 0;
    // The throwing handler is added first on purpose, so that later becoming 9 proves the
    // remaining handlers still get their turn.
    p.Done([](int) { throw std::runtime_error("handler failed"); });
    p.Done([&](int v) { later = v; });
    EXPECT_NO_THROW(p.Resolve(9));
    EXPECT_EQ(later, 9);  // the next handler still ran
    EXPECT_EQ(unhandled, (std::vector<std::string>{"handler failed"}));

    // Also for a handler that runs at once, and for Catch handlers.
    EXPECT_NO_THROW(p.Done([](int) { throw std::runtime_error("at once"); }));
    auto r = Promise<int>::Rejected(std::make_exception_ptr(std::runtime_error("x")));
    // The promise is already rejected, so the handler runs inside Catch. The rejection "x" counts
    // as handled and is not reported; only the handler's own exception is.
    EXPECT_NO_THROW(r.Catch([](std::exception_ptr) { throw std::runtime_error("in catch"); }));
    EXPECT_EQ(unhandled, (std::vector<std::string>{"handler failed", "at once", "in catch"}));
}

// Uses plain TEST because the PromiseTest fixture keeps a listener of its own, which would hold
// the listener count above zero and keep the log fallback from being reached.
TEST(PromiseUnhandledEvent, ListenersGetItInOrderAndTheLogOnlyWhenNoneListen) {
    CaptureSink log;
    std::vector<std::string> calls;
    int a =
        PromiseHelpers::UnhandledException.Add([&](std::exception_ptr) { calls.push_back("a"); });
    // Sits between a and c so that c being called shows a throwing listener does not stop the
    // rest. Its exception goes to the log and not back to the event, or calls would hold more than
    // three entries.
    int b = PromiseHelpers::UnhandledException.Add([&](std::exception_ptr) {
        calls.push_back("b");
        throw std::runtime_error("listener broke");
    });
    int c =
        PromiseHelpers::UnhandledException.Add([&](std::exception_ptr) { calls.push_back("c"); });
    Promise<>::Resolved().Done([] { throw std::runtime_error("first"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(log.Contains("first"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "listener broke"));

    PromiseHelpers::UnhandledException.Remove(a);
    PromiseHelpers::UnhandledException.Remove(b);
    PromiseHelpers::UnhandledException.Remove(c);
    EXPECT_EQ(PromiseHelpers::UnhandledException.Count(), 0u);
    Promise<>::Resolved().Done([] { throw std::runtime_error("nobody listens"); });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nobody listens"));
    // A thrown int carries no message to extract, so the log gets a fixed text in its place.
    Promise<>::Resolved().Done([] { throw 42; });
    EXPECT_EQ(log.Count("not a std::exception"), 1u);
}

TEST_F(PromiseTest, VoidPromiseResolvesWithoutAValue) {
    Promise<> p;
    int runs = 0;
    p.Done([&] { ++runs; });
    p.Resolve();
    // Added after settling, so it runs at once; the count of 2 covers both the queued and the
    // immediate path.
    p.Done([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Promise<void>::Resolved().CurState(), PromiseState::Resolved);
}

TEST_F(PromiseTest, RejectionReachesCatchAndAnUnguardedDoneReportsIt) {
    Promise<int> p;
    std::string caught;
    int resolvedRuns = 0;
    p.Catch([&](std::exception_ptr e) { caught = PromiseHelpers::ExceptionText(e); });
    // The Catch above handles the rejection only for itself. This Done has no rejection handler,
    // so it reports "no ad" separately, and its own handler is skipped.
    p.Done([&](int) { ++resolvedRuns; });
    p.Reject("no ad");
    EXPECT_EQ(p.CurState(), PromiseState::Rejected);
    EXPECT_EQ(caught, "no ad");
    EXPECT_EQ(resolvedRuns, 0);
    EXPECT_EQ(unhandled, (std::vector<std::string>{"no ad"}));  // from the Done

    std::string handled;
    // With a second argument the rejection goes there and not to the event, so unhandled stays at
    // one entry.
    p.Done([&](int) { ++resolvedRuns; }, [&](std::exception_ptr) { handled = "yes"; });
    EXPECT_EQ(handled, "yes");
    EXPECT_EQ(unhandled.size(), 1u);
}

TEST_F(PromiseTest, ThenMapsValuesAndFlattensPromises) {
    Promise<int> source;
    Promise<std::string> inner;
    std::string result;
    // With 3 as the source, the first step gives 6. The second returns a promise, and the chain
    // takes on that promise's outcome, so the third step receives a string and not a promise.
    source.Then([](int v) { return v * 2; })
        .Then([&](int v) {
            EXPECT_EQ(v, 6);
            return inner;
        })
        .Then([](const std::string& s) { return s + "!"; })
        .Done([&](const std::string& s) { result = s; });
    source.Resolve(3);
    EXPECT_EQ(result, "");  // waits for the promise the second step returned
    // The step returned a copy of inner, but copies share state, so settling this handle moves the
    // chain on.
    inner.Resolve("done");
    EXPECT_EQ(result, "done!");

    // Void on either side.
    int seen = 0;
    Promise<> start;
    // The middle step returns nothing, so the Done takes no argument. It must run after that step:
    // 5 is stored, then 1 added, giving 6.
    start.Then([] { return 5; }).Then([&](int v) { seen = v; }).Done([&] { seen += 1; });
    start.Resolve();
    EXPECT_EQ(seen, 6);
}

TEST_F(PromiseTest, ThenPassesRejectionsAndThrowsAlongTheChain) {
    Promise<int> p;
    int stepsRun = 0;
    std::string caught;
    // The return type is spelled out because the body only throws; it would be deduced as void,
    // and the next step needs an int.
    p.Then([&](int) -> int {
         ++stepsRun;
         throw std::runtime_error("step failed");
     })
        .Then([&](int v) {
            ++stepsRun;
            return v;
        })
        .Catch([&](std::exception_ptr e) { caught = PromiseHelpers::ExceptionText(e); });
    p.Resolve(1);
    // Only the throwing step counted; the second Then was skipped and the exception travelled on
    // to the Catch.
    EXPECT_EQ(stepsRun, 1);
    EXPECT_EQ(caught, "step failed");
    EXPECT_TRUE(unhandled.empty());  // a Then's own throw belongs to its chain

    Promise<int> q;
    caught.clear();
    q.Then([](int v) { return v; }).Catch([&](std::exception_ptr e) {
        caught = PromiseHelpers::ExceptionText(e);
    });
    q.Reject("upstream");
    EXPECT_EQ(caught, "upstream");
}

TEST_F(PromiseTest, AHandlerMayDropTheLastHandleWhileTheSlotResolves) {
    // As a service does when it clears its request slot from the request's own handler.
    std::optional<Promise<bool>> slot;
    slot.emplace();
    int runs = 0;
    slot->Done([&](bool) {
        // This drops the last named handle while Resolve is still running through it. The shared
        // state, the handler list and this closure must outlive the reset, since runs is still
        // reached through the closure's capture and the second handler has yet to run.
        slot.reset();
        ++runs;
    });
    slot->Done([&](bool) { ++runs; });
    slot->Resolve(true);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(slot.has_value());
}

}  // namespace
}  // namespace engine
