// Mission analytics: the two events' maps in their order and types, the rope counter across level
// loads, the DeltaDNA target, the warning without an analytics service, and the debug formatter.
#include "services/send_delta_event.h"

#include <gtest/gtest.h>

#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

using Corvane::SendDeltaEvent;

class SendDeltaEventTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        SendDeltaEvent::levelId.clear();
        SendDeltaEvent::tryCounter = SendDeltaEvent::useHint = SendDeltaEvent::skippedLevel = 0;
        SendDeltaEvent::ResetRopes();
        SendDeltaEvent::saidNoAnalytics = false;
    }
    FakeAnalytics analytics_;
};

// Keys in order with the exact JSON types the analytics service receives.
std::string Dump(const VelaMap& m) {
    return m.dump();
}

TEST_F(SendDeltaEventTest, BothEventsCarryTheirMapsInOrder) {
    source().analytics = &analytics_;
    UseFakes();
    SendDeltaEvent::ResetRopes();
    for (int i = 0; i < 3; ++i) SendDeltaEvent::AnnounceRope();
    SendDeltaEvent::LogMissionStarted("7");
    SendDeltaEvent::LogMissionCompleted("7", /*_tryCounter=*/99, /*_useHint=*/1,
                                        /*_skippedLevel=*/0, /*_pullCount=*/12);

    struct Expected {
        const char* name;
        const char* params;
    };
    const Expected expected[] = {
        {"missionStarted",
         R"({"missionType":"levels","missionID":"7","missionName":"7","missionStartedType":"new","isTutorial":false})"},
        {"missionCompleted",
         R"({"isTutorial":false,"missionType":"levels","missionID":"7","missionName":"7","missionStartedType":"new",)"
         R"("tryCounter":12,"useHint":1,"skippedLevel":0,"numberOfStrings":3})"},
    };
    ASSERT_EQ(analytics_.sent.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(analytics_.sent[i].name, expected[i].name);
        EXPECT_EQ(Dump(analytics_.sent[i].params), expected[i].params);
        EXPECT_EQ(analytics_.sent[i].targets, 4);  // DeltaDNA only
        EXPECT_FALSE(analytics_.sent[i].timed);
    }
    EXPECT_EQ(SendDeltaEvent::tryCounter, 12);  // the pull count replaced _tryCounter
}

TEST_F(SendDeltaEventTest, TheRopeCountFollowsLevelLoads) {
    source().analytics = &analytics_;
    UseFakes();
    SendDeltaEvent::ResetRopes();
    SendDeltaEvent::AnnounceRope();
    SendDeltaEvent::AnnounceRope();
    SendDeltaEvent::LogMissionCompleted("1", 0, 0, 0, 1);
    SendDeltaEvent::LogMissionCompleted("1", 0, 0, 1, 1);  // not reset by completion
    SendDeltaEvent::ResetRopes();                          // the level is loaded again
    SendDeltaEvent::AnnounceRope();
    SendDeltaEvent::LogMissionCompleted("1", 0, 0, 0, 1);
    ASSERT_EQ(analytics_.sent.size(), 3u);
    EXPECT_EQ(analytics_.sent[0].params["numberOfStrings"], 2);
    EXPECT_EQ(analytics_.sent[1].params["numberOfStrings"], 2);
    EXPECT_EQ(analytics_.sent[1].params["skippedLevel"], 1);
    EXPECT_EQ(analytics_.sent[2].params["numberOfStrings"], 1);
}

TEST_F(SendDeltaEventTest, WithoutAnAnalyticsServiceTheEventsAreDroppedAndThatIsSaidOnce) {
    // The SDK manager of this product has not completed its set-up: no analytics service.
    for (int level = 1; level <= 3; ++level) {
        SendDeltaEvent::LogMissionStarted(std::to_string(level));
        SendDeltaEvent::LogMissionCompleted(std::to_string(level), 0, 0, 0, 3);
    }
    EXPECT_EQ(log.Count("Analytics service is null"), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Analytics service is null"));
    // A service that comes and goes again is missed again, once.
    source().analytics = &analytics_;
    UseFakes();
    SendDeltaEvent::LogMissionStarted("4");
    source().analytics = nullptr;
    SendDeltaEvent::LogMissionStarted("5");
    SendDeltaEvent::LogMissionStarted("6");
    EXPECT_EQ(analytics_.sent.size(), 1u);
    EXPECT_EQ(log.Count("Analytics service is null"), 2u);
}

TEST_F(SendDeltaEventTest, TheDebugFormatterWritesOneBlock) {
    SendDeltaEvent::levelId = std::to_string(3);
    SendDeltaEvent::OutputEvent("missionStarted", SendDeltaEvent::MissionStartedParams());
    EXPECT_TRUE(log.Contains(
        "#### Event::missionStarted\n\tmissionType::levels\n\tmissionID::3\n\tmissionName::3\n"
        "\tmissionStartedType::new\n\tisTutorial::False\n"));
}

}  // namespace
}  // namespace servicestest
