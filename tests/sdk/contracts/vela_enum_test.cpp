// The shared enumerations' values and member names: both cross the boundary to the native side.
#include "sdk/contracts/vela_enum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/contracts/app_life_cycle_resume_state.h"
#include "sdk/contracts/cdp_reason.h"
#include "sdk/contracts/cdp_response.h"
#include "sdk/contracts/consent_form_type.h"
#include "sdk/contracts/consent_type.h"
#include "sdk/contracts/interstitial_location.h"
#include "sdk/contracts/subscription_item_info_result.h"
#include "sdk/contracts/vela_audience_mode.h"

namespace Corvane::Plugins::Vela {
namespace {

// Checks the member tables behind the shared enumerations, and EnumName and ParseEnum, which
// translate between members and their names. Members flattens a table into plain (value, name)
// pairs, so enumerations of different C++ types fit in one case list and can be compared with
// literal expectations. The equality and print helpers let gtest compare those lists and show
// readable entries on a mismatch. The later tests go from value to name, from name to value, and
// round the whole way.
struct Member {
    int value;
    std::string name;
};

// Each enumeration's members as (value, name) in declared order, read through its member table.
template <class E>
std::vector<Member> Members() {
    std::vector<Member> out;
    for (const auto& m : EnumMembers<E>()) out.push_back({static_cast<int>(m.value), m.name});
    return out;
}

// Vector comparison applies this to each pair of elements and finds it through Member's namespace,
// so it has to stay beside the struct.
bool operator==(const Member& a, const Member& b) {
    return a.value == b.value && a.name == b.name;
}

// gtest picks this up by argument-dependent lookup; a failing comparison then prints entries such
// as 1=NPA instead of the raw bytes of the struct.
void PrintTo(const Member& m, std::ostream* os) {
    *os << m.value << "=" << m.name;
}

TEST(VelaEnumTest, MembersCarryTheValuesAndNamesTheNativeSideUses) {
    struct Case {
        const char* enumeration;
        std::vector<Member> actual;
        std::vector<Member> expected;
    };
    // The expected numbers and names are written out as literals rather than taken from the
    // enumerations, so renumbering or renaming a member in a header fails here instead of silently
    // changing both sides.
    const std::vector<Case> cases = {
        {"AppLifeCycleResumeState",
         Members<AppLifeCycleResumeState>(),
         {{0, "ALCRS_NONE"},
          {1, "ALCRS_RESUME"},
          {2, "ALCRS_NEW_SESSION"},
          {3, "ALCRS_RESTART_APP"}}},
        {"InterstitialLocation",
         Members<InterstitialLocation>(),
         {{0, "SESSION_START"},
          {1, "SCENE_TRANSITIONS"},
          {2, "ACHIEVEMENT_WON"},
          {3, "BACK_TO_MAIN_MENU"},
          {4, "FAIL"},
          {5, "GENERIC_LOCATION"},
          {6, "IN_SCENE"},
          {7, "POST_LEVEL"},
          {8, "PRE_LEVEL"},
          {9, "REPLAY_LEVEL"},
          {10, "RETRY"}}},
        {"ConsentType",
         Members<ConsentType>(),
         {{0, "PA"}, {1, "NPA"}, {2, "UA"}, {3, "NE"}, {4, "UNKNOWN"}}},
        {"ConsentFormType",
         Members<ConsentFormType>(),
         {{0, "NONE"}, {1, "ANY"}, {2, "NO_PURCHASE"}}},
        {"CDPReason", Members<CDPReason>(), {{0, "SERVER_CHANGE"}, {1, "ACCOUNT_CHANGE"}}},
        {"CDPResponse",
         Members<CDPResponse>(),
         {{0, "LOCAL"}, {1, "REMOTE"}, {2, "INTERNAL_Vela"}}},
        {"VelaAudienceMode",
         Members<VelaAudienceMode>(),
         {{0, "NON_CHILDREN"},
          {1, "CHILDREN"},
          {2, "MIXED_NON_CHILDREN"},
          {3, "MIXED_CHILDREN"},
          {4, "MIXED_UNKNOWN"}}},
        {"SubscriptionItemInfoResult",
         Members<Corvane::SubscriptionItemInfoResult>(),
         {{0, "True"}, {1, "False"}, {2, "Unsupported"}}},
    };
    // Vector equality covers length and order as well as content: a member added to an enumeration
    // fails here until its pair is added to the expected list.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.enumeration;
}

TEST(VelaEnumTest, EnumNameGivesTheMemberNameAndANumberForAValueWithoutMember) {
    EXPECT_EQ(EnumName(ConsentType::NPA), "NPA");
    EXPECT_EQ(EnumName(AppLifeCycleResumeState::ALCRS_NEW_SESSION), "ALCRS_NEW_SESSION");
    // ALCRS_RESTART_APP is the last member with value 3, so 7 has no name and comes back as
    // decimal text; the next line shows that a negative value keeps its sign.
    EXPECT_EQ(EnumName(static_cast<AppLifeCycleResumeState>(7)), "7");
    EXPECT_EQ(EnumName(static_cast<InterstitialLocation>(-1)), "-1");
}

TEST(VelaEnumTest, ParseEnumMatchesWholeNamesExactlyOrIgnoringCase) {
    EXPECT_EQ(ParseEnum<ConsentFormType>("NO_PURCHASE"), ConsentFormType::NO_PURCHASE);
    // Case counts unless the second argument is true, and a name that does not match gives nullopt
    // rather than some default member.
    EXPECT_EQ(ParseEnum<ConsentFormType>("no_purchase"), std::nullopt);
    EXPECT_EQ(ParseEnum<ConsentFormType>("no_purchase", true), ConsentFormType::NO_PURCHASE);
    EXPECT_EQ(ParseEnum<ConsentFormType>("Any", true), ConsentFormType::ANY);
    EXPECT_EQ(ParseEnum<ConsentFormType>("NO", true), std::nullopt);  // a prefix is not a match
    // Empty text is a prefix of every name, yet it matches none of them, not even the member
    // called NONE.
    EXPECT_EQ(ParseEnum<ConsentFormType>("", true), std::nullopt);
    EXPECT_EQ(ParseEnum<CDPResponse>("INTERNAL_Vela"), CDPResponse::INTERNAL_Vela);
    EXPECT_EQ(ParseEnum<ConsentType>("UNKNOWN"), ConsentType::UNKNOWN);
}

// If two members of a table shared a name, one of them would parse back to the other's value and
// fail here.
TEST(VelaEnumTest, EveryMemberNameParsesBackToItsMember) {
    for (const auto& m : EnumMembers<ConsentType>())
        EXPECT_EQ(ParseEnum<ConsentType>(EnumName(m.value)), m.value);
    for (const auto& m : EnumMembers<AppLifeCycleResumeState>())
        EXPECT_EQ(ParseEnum<AppLifeCycleResumeState>(EnumName(m.value)), m.value);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
