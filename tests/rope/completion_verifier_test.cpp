// The win rule: all ropes docked, required pins lit, every probe over the win-check area, every
// zone crossed; probes between points; listening and unlistening to the ropes.
#include "engine/physics/box_collider.h"
#include "rope/completion_verifier.h"
#include "tests/rope/rope_fixture.h"

namespace ropetest {
namespace {

class CompletionVerifierTest : public RopeTest {
protected:
    // A board: a backing strip along y = 0 from x = -3 to 3 (optionally with a gap), zones on the
    // "Pins" object, a required pin, and ropes under the verifier whose points the tests set.
    void Build(int ropes, std::vector<Vec2> zones, bool gap = false, int checkBetween = 1) {
        Json backing{{"name", "Backing"}, {"layer", "WinCheck"}, {"components", Json::array()}};
        auto strip = [&](float x0, float x1) {
            backing["components"].push_back(Json{{"type", "BoxCollider"},
                                                 {"center", Json::array({(x0 + x1) / 2, 0, 0.4})},
                                                 {"size", Json::array({x1 - x0, 0.6, 0.4})}});
        };
        if (gap) {
            strip(-3, -0.5f);
            strip(0.5f, 3);
        } else {
            strip(-3, 3);
        }
        Json pins{{"name", "Pins"}, {"layer", "WinCheck"}, {"components", Json::array()}, {"children", Json::array()}};
        for (Vec2 z : zones)
            pins["components"].push_back(Json{{"type", "BoxCollider"}, {"center", Json::array({z.x, z.y, 0})},
                                              {"size", Json::array({0.3, 0.3, 0.4})}});
        pins["children"].push_back(PinNode("Req", -1, 2));
        Json verifier{{"name", "Ropes"},
                      {"components", Json::array({Json{{"type", "CompletionVerifier"}, {"checkBetweenPoints", checkBetween}}})},
                      {"children", Json::array()}};
        for (int i = 0; i < ropes; ++i) {
            Json fields{{"requiredPins", i == 0 ? Json::array({"Pins/Req"}) : Json::array()}};
            verifier["children"].push_back(RopeNode("Rope" + std::to_string(i), -2.5f, 3 + i, fields));
        }
        Load({backing, pins, verifier});
        v = Find("Ropes")->GetComponent<CompletionVerifier>();
        v->LevelComplete.AddListener([this] { ++wins; });
        Frames(1);  // first frame: the verifier collects the ropes
        ASSERT_EQ(v->allRopes.size(), static_cast<size_t>(ropes));
        PinAt("Pins/Req")->ActivatePin(Rope("Ropes/Rope0"));
    }
    // Puts rope i on the board along the given points and marks it docked or not.
    static void Lay(int i, std::vector<Vec3> points, bool docked = true) {
        PullRope* r = Rope("Ropes/Rope" + std::to_string(i));
        PullRopeTestAccess::Points(*r) = std::move(points);
        r->SetIsDocked(docked);
    }
    static void Released(int i) { Rope("Ropes/Rope" + std::to_string(i))->OnMouseRelease.Invoke(); }

    CompletionVerifier* v = nullptr;
    int wins = 0;
};

TEST_F(CompletionVerifierTest, AllDockedCoveredAndCrossedWins) {
    Build(2, {{-2, 0}, {2, 0}});
    Lay(0, {{-3, 0, 0.1f}, {-1, 0, 0}, {0, 0, -0.1f}});
    Lay(1, {{1, 0, 0.1f}, {2.9f, 0, -0.1f}});
    Released(1);
    EXPECT_EQ(wins, 1);
    Released(0);  // every qualifying release evaluates again
    EXPECT_EQ(wins, 2);
}

TEST_F(CompletionVerifierTest, NothingIsEvaluatedUntilEveryRopeIsDocked) {
    Build(3, {});
    Lay(0, {{-1, 0, 0}, {0, 0, 0}});
    Lay(1, {{-1, 0, 0}, {0, 0, 0}});
    Lay(2, {{-1, 0, 0}, {0, 0, 0}}, /*docked=*/false);
    for (int i = 0; i < 3; ++i) Released(i);
    EXPECT_EQ(wins, 0);
    EXPECT_TRUE(v->WinVerification());  // the rule itself would hold
}

TEST_F(CompletionVerifierTest, EachConditionCanFailTheWin) {
    struct Case {
        const char* what;
        bool gap;
        bool pinLit;
        std::vector<Vec3> rope0;
        bool wins;
    } cases[] = {
        {"all good", false, true, {{-3, 0, 0.1f}, {0, 0, -0.1f}}, true},
        {"required pin dark", false, false, {{-3, 0, 0.1f}, {0, 0, -0.1f}}, false},
        {"over a gap in the backing", true, true, {{-3, 0, 0.1f}, {-1.5f, 0, 0}, {1, 0, 0}, {2.5f, 0, -0.1f}}, false},
        {"a point off the backing", false, true, {{-3, 0, 0.1f}, {-1.5f, 0, 0}, {-1, 1.5f, 0}, {0, 0, -0.1f}}, false},
        {"zone not crossed", false, true, {{-3, 0, 0.1f}, {-2.5f, 0, -0.1f}}, false},
    };
    for (auto& c : cases) {
        Reset();
        wins = 0;
        Build(1, {{-1.5f, 0}}, c.gap);
        if (!c.pinLit) PinAt("Pins/Req")->DeactivatePin(Rope("Ropes/Rope0"));
        Lay(0, c.rope0);
        Released(0);
        EXPECT_EQ(wins, c.wins ? 1 : 0) << c.what;
    }
}

TEST_F(CompletionVerifierTest, NoZonesLeavesPinsAndCoverageToDecide) {
    Build(1, {});
    Lay(0, {{-3, 0, 0.1f}, {-2.9f, 0, -0.1f}});
    Released(0);
    EXPECT_EQ(wins, 1);
}

TEST_F(CompletionVerifierTest, ProbesBetweenPointsFindZonesInsideSegments) {
    struct Case {
        int between;
        bool wins;
    } cases[] = {{0, false}, {1, true}, {3, true}};
    for (auto& c : cases) {
        Reset();
        wins = 0;
        // The zone sits at the middle of the only segment.
        Build(1, {{0, 0}}, false, c.between);
        Lay(0, {{-2, 0, 0.1f}, {2, 0, -0.1f}});
        Released(0);
        EXPECT_EQ(wins, c.wins ? 1 : 0) << c.between;
    }
    // With 3, the quarter points are probed too: a zone at 1/4 of the segment is crossed.
    Reset();
    wins = 0;
    Build(1, {{-1, 0}}, false, 3);
    Lay(0, {{-2, 0, 0.1f}, {2, 0, -0.1f}});
    Released(0);
    EXPECT_EQ(wins, 1);
    Reset();
    wins = 0;
    Build(1, {{-1, 0}}, false, 1);
    Lay(0, {{-2, 0, 0.1f}, {2, 0, -0.1f}});
    Released(0);
    EXPECT_EQ(wins, 0);
}

TEST_F(CompletionVerifierTest, AZoneNeedsOnlyOneRopeAndCountsOnce) {
    Build(2, {{0, 0}, {2, 0}});
    Lay(0, {{-1, 0, 0.1f}, {0, 0, -0.1f}});
    Lay(1, {{0, 0, 0.1f}, {2, 0, -0.1f}});  // both cross the zone at 0, only this one the one at 2
    Released(0);
    EXPECT_EQ(wins, 1);
}

TEST_F(CompletionVerifierTest, DestroyedVerifierStopsListening) {
    Build(1, {});
    PullRope* r = Rope("Ropes/Rope0");
    size_t listeners = r->OnMouseRelease.listenerCount();
    engine::Object::Destroy(v);
    Frames(1);
    EXPECT_EQ(r->OnMouseRelease.listenerCount(), listeners - 1);
}

}  // namespace
}  // namespace ropetest
