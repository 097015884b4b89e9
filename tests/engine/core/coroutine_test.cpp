// Coroutine rules: first step at once, waits, nesting, stopping and ownership.
#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

// Sequences that write their progress into a list of strings, and tests that move the game on by a
// number of frames and compare that list. The entries on either side of a co_await show in which
// frame the sequence went on. Frames are 1/60 s of game time at normal speed, which is where the
// frame counts in the tests come from. A sequence started through a behaviour is tied to the state
// of its game object; the last test drives a scheduler directly, without an owner, to see when
// coroutine frames are destroyed.
class Runner : public engine::Behaviour {
    ENGINE_COMPONENT(Runner)
public:
    std::vector<std::string> steps;

    engine::Coroutine Sequence() {
        steps.push_back("first");
        co_await engine::NextFrame();
        steps.push_back("second");
        co_await engine::Seconds(0.5);
        steps.push_back("after half a second");
    }
    // With zero frames the loop body never runs, so the child ends without suspending at all.
    engine::Coroutine Child(int frames) {
        steps.push_back("child start");
        for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
        steps.push_back("child end");
    }
    engine::Coroutine Parent(int childFrames) {
        steps.push_back("parent start");
        co_await Child(childFrames);
        steps.push_back("parent end");
    }
    // The push comes before the wait, so starting it already gives one tick and n frames later
    // there are n + 1.
    engine::Coroutine Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await engine::NextFrame();
        }
    }
    // The wait comes first so that the exception is thrown when a later frame resumes the
    // sequence, not inside StartCoroutine.
    engine::Coroutine Fails() {
        co_await engine::NextFrame();
        throw std::runtime_error("sequence broke");
    }
    // Keeps only the pointer, so the flag must live for as long as the sequence may still check
    // it.
    engine::Coroutine WaitFor(bool* flag) {
        co_await engine::Until([flag] { return *flag; });
        steps.push_back("flag seen");
    }
    engine::Coroutine FixedThenEnd() {
        co_await engine::FixedStep();
        // Evaluated on resuming, so the text records whether the wait ended inside the fixed-step
        // phase.
        steps.push_back(engine::Time::inFixedTimeStep ? "in fixed step" : "fixed step outside");
        co_await engine::EndOfFrame();
        steps.push_back("end of frame");
    }
};

class CoroutineTest : public enginetest::EngineTest {
protected:
    Runner* NewRunner() { return engine::GameObject::Create("r")->AddComponent<Runner>(); }
    static size_t Count(const std::vector<std::string>& v, const std::string& s) {
        return static_cast<size_t>(std::count(v.begin(), v.end(), s));
    }
};

TEST_F(CoroutineTest, FirstStepRunsAtOnceThenOneStepPerWait) {
    Runner* r = NewRunner();
    auto h = r->StartCoroutine(r->Sequence());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"first"}));
    Frames(1);
    EXPECT_EQ(r->steps.back(), "second");
    Frames(25);  // 0.42 s of game time
    EXPECT_EQ(r->steps.size(), 2u);
    Frames(10);  // past 0.5 s
    EXPECT_EQ(r->steps.back(), "after half a second");
    EXPECT_TRUE(h.done());
}

TEST_F(CoroutineTest, SecondsFollowGameTimeNotFrames) {
    Runner* r = NewRunner();
    // At half speed a frame is worth 1/120 s of game time, so the half second takes about 60
    // frames instead of 30.
    engine::Time::timeScale = 0.5f;
    r->StartCoroutine(r->Sequence());
    Frames(1);
    Frames(40);  // 0.67 s of real frames = 0.33 s of game time
    EXPECT_EQ(r->steps.size(), 2u);
    Frames(30);  // 0.58 s of game time
    EXPECT_EQ(r->steps.back(), "after half a second");
}

TEST_F(CoroutineTest, WaitingOnAnotherCoroutine) {
    // A child that waits n frames lets the parent end in frame n: neither entering the child nor
    // returning from it costs a frame. With 0 both finish inside StartCoroutine, before any frame
    // runs.
    struct Case {
        int childFrames;
        size_t framesUntilParentEnds;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}};
    for (auto c : cases) {
        SCOPED_TRACE(c.childFrames);
        // Gives each case a fresh engine, so no object of the case before takes part.
        engine::EngineRuntime::ResetForTests();
        Runner* r = NewRunner();
        auto h = r->StartCoroutine(r->Parent(c.childFrames));
        size_t frames = 0;
        // Stops at 10 frames, so a parent that never ends fails the comparison instead of hanging.
        while (!h.done() && frames < 10) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilParentEnds);
        EXPECT_EQ(r->steps, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
    }
}

TEST_F(CoroutineTest, StopsOnDeactivationAndDestructionButNotOnDisable) {
    Runner* r = NewRunner();
    r->StartCoroutine(r->Forever());
    Frames(2);
    size_t ticks = Count(r->steps, "tick");
    // One tick from the start itself and one from each of the two frames.
    EXPECT_EQ(ticks, 3u);
    r->SetEnabled(false);  // a disabled behaviour's sequences go on
    Frames(1);
    EXPECT_EQ(Count(r->steps, "tick"), 4u);
    r->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(Count(r->steps, "tick"), 4u);
    r->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(Count(r->steps, "tick"), 4u) << "reactivation does not resume a stopped sequence";
    EXPECT_EQ(engine::CoroutineScheduler::Current().runningCount(), 0u);

    Runner* other = NewRunner();
    auto h = other->StartCoroutine(other->Forever());
    // Destruction is deferred to the end of the frame, so a frame has to pass before the sequence
    // is gone. The handle can still be asked afterwards.
    engine::Object::Destroy(other->gameObject());
    Frames(1);
    EXPECT_TRUE(h.done());
}

TEST_F(CoroutineTest, StopCoroutineAndStopAll) {
    Runner* r = NewRunner();
    auto a = r->StartCoroutine(r->Forever());
    auto b = r->StartCoroutine(r->Forever());
    r->StopCoroutine(a);
    EXPECT_TRUE(a.done());
    EXPECT_TRUE(b.running());
    Frames(1);
    // Each start gave one tick, and in the frame only b added another: 1 + 1 + 1 = 3.
    EXPECT_EQ(Count(r->steps, "tick"), 3u);
    r->StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(Count(r->steps, "tick"), 3u);
}

TEST_F(CoroutineTest, StartOnInactiveObjectIsRefused) {
    Runner* r = NewRunner();
    r->gameObject()->SetActive(false);
    auto h = r->StartCoroutine(r->Forever());
    EXPECT_FALSE(h.valid());
    // Not even the first step ran, although an accepted start runs it at once.
    EXPECT_TRUE(r->steps.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "inactive"));
}

TEST_F(CoroutineTest, ExceptionEndsTheSequenceWithAnError) {
    Runner* r = NewRunner();
    auto h = r->StartCoroutine(r->Fails());
    Frames(2);
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sequence broke"));
}

TEST_F(CoroutineTest, UntilIsCheckedEveryFrame) {
    Runner* r = NewRunner();
    bool flag = false;
    r->StartCoroutine(r->WaitFor(&flag));
    Frames(3);
    EXPECT_TRUE(r->steps.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"flag seen"}));
}

TEST_F(CoroutineTest, FixedStepAndEndOfFrameWaits) {
    Runner* r = NewRunner();
    r->StartCoroutine(r->FixedThenEnd());
    // A fixed step is 0.02 s and a frame about 0.0167 s, so the first frame has no fixed step. The
    // second reaches 0.033 s and has one, which leaves a frame to spare.
    Frames(3);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"in fixed step", "end of frame"}));
}

TEST_F(CoroutineTest, AwaitingAHandleWaitsForThatRoutine) {
    Runner* r = NewRunner();
    auto child = r->StartCoroutine(r->Child(2));
    // A static function rather than a capturing lambda: parameters are copied into the coroutine
    // frame, whereas captures stay in the lambda object, which may be gone when the coroutine
    // resumes.
    struct Waiter {
        static engine::Coroutine Wait(engine::CoroutineHandle h, Runner* r) {
            co_await h;
            r->steps.push_back("handle done");
        }
    };
    r->StartCoroutine(Waiter::Wait(child, r));
    Frames(3);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"child start", "child end", "handle done"}));
}

// Counts its own destruction, so a test sees whether a coroutine frame was destroyed.
struct FrameGuard {
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

// The loop never ends, so once the coroutine has started, the guard's destructor can run only when
// the frame itself is destroyed.
engine::Coroutine HoldsAGuardForever(int* destroyed) {
    FrameGuard guard{destroyed};
    for (;;) co_await engine::NextFrame();
}

TEST_F(CoroutineTest, SchedulerDestroysTheFramesOfRoutinesStillRunning) {
    int destroyed = 0;
    {
        engine::CoroutineScheduler scheduler;
        // The null owner means that no behaviour or game object can end these routines; only the
        // scheduler decides.
        auto a = scheduler.Start(HoldsAGuardForever(&destroyed), nullptr);
        auto b = scheduler.Start(HoldsAGuardForever(&destroyed), nullptr);
        EXPECT_TRUE(a.running());
        EXPECT_EQ(scheduler.runningCount(), 2u);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 2) << "both frames go with their scheduler";

    engine::CoroutineScheduler scheduler;
    auto h = scheduler.Start(HoldsAGuardForever(&destroyed), nullptr);
    // Clear destroys the frame at once, not at the scheduler's own end, so the count goes from 2
    // to 3 here. The handle stays usable and reports done.
    scheduler.Clear();
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(scheduler.runningCount(), 0u);
}

}  // namespace
