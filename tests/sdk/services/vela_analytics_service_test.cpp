// VelaAnalyticsService: the transaction and tutorial records it sends, the record builders, the
// currency conversion in minor units, and forwarding to the implementation.
#include "sdk/services/vela_analytics_service.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <vector>

#include "sdk/contracts/analytics_targets.h"
#include "sdk/core/vela_resources.h"
#include "sdk/services/host_editor_vela_analytics.h"
#include "sdk/services/iphone_vela_analytics.h"
#include "tests/sdk/services/vela_services_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

// Puts a recording implementation behind the analytics service and reads back what arrives there.
// A logging call on the service prepares a parameter map and hands it to the recorder, which
// appends an entry to a vector owned by the fixture for the test to compare. The record builders
// return JSON values directly, and their results can be fed into a transaction. The last tests
// leave the recorder out: they call the editor and iPhone implementations directly, or let the
// service choose one from the current platform.
struct SentEvent {
    int64_t targets;
    NullableString name;
    VelaMap params;
    bool timed;
    bool velaEvent;
};

// Records the five-argument LogEvent calls; answers like the editor otherwise.
class RecordingAnalytics : public HostEditorVelaAnalytics {
  public:
    explicit RecordingAnalytics(std::vector<SentEvent>* sent) : sent_(sent) {}
    // The overload without the last flag is recorded with velaEvent false, so a test that expects
    // true also proves that the service called the longer overload.
    void LogEvent(int64_t targets, const NullableString& name, const VelaMap& params,
                  bool timed) override {
        sent_->push_back({targets, name, params, timed, false});
    }
    void LogEvent(int64_t targets, const NullableString& name, const VelaMap& params, bool timed,
                  bool velaEvent) override {
        sent_->push_back({targets, name, params, timed, velaEvent});
    }

  private:
    std::vector<SentEvent>* sent_;
};

class AnalyticsTest : public VelaServicesTest {
  protected:
    void SetUp() override {
        VelaServicesTest::SetUp();
        analytics =
            std::make_unique<VelaAnalyticsService>(std::make_unique<RecordingAnalytics>(&sent));
    }

    // Returns a reference into the vector, valid until the next event is recorded or the vector is
    // cleared; read the needed fields before either happens.
    const SentEvent& OnlyEvent() {
        EXPECT_EQ(sent.size(), 1u);
        return sent.back();
    }

    // Declared before the service because members are destroyed in reverse order: the recorder
    // inside the service points at this vector, so the vector has to go last.
    std::vector<SentEvent> sent;
    std::unique_ptr<VelaAnalyticsService> analytics;
};

// Null arguments are replaced, not dropped: the name becomes "transaction" and both product
// entries become empty objects. Comparing the whole map also shows that no further key, such as
// userScore, slips in.
TEST_F(AnalyticsTest, TransactionWithNothingGivenSendsTheDefaultRecordToDeltaDna) {
    analytics->LogTransaction(std::nullopt, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("VelaAnalyticsService::LogTransaction was called"));
    const SentEvent& e = OnlyEvent();
    EXPECT_EQ(e.targets, AnalyticsTargets::ANALYTICS_TARGET_DELTA_DNA);
    EXPECT_EQ(e.name, "transaction");
    EXPECT_FALSE(e.timed);
    EXPECT_TRUE(e.velaEvent);
    EXPECT_EQ(e.params, VelaMap::parse(R"({"transactionName": "transaction",
        "transactionType": "PURCHASE", "productsReceived": {}, "productsSpent": {}})"));
}

// The score comes from a listener on the event system, and a negative answer means there is none:
// -1 leaves userScore out, while 0 is a real score and is sent.
TEST_F(AnalyticsTest, TransactionCarriesTheScoreWhenTheHandlerAnswersZeroOrMore) {
    struct Case {
        int score;
        bool hasScore;
    } cases[] = {{-1, false}, {0, true}, {42, true}};
    VelaEventSystem* events = VelaEventSystem::Instance();
    ASSERT_NE(events, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        sent.clear();
        auto token = events->OnGetPlayerScore.AddListener([&] { return c.score; });
        analytics->LogTransaction(std::string("coins"), nullptr, nullptr, nullptr);
        events->OnGetPlayerScore.RemoveListener(token);
        const VelaMap& params = OnlyEvent().params;
        EXPECT_EQ(params.contains("userScore"), c.hasScore);
        if (c.hasScore) {
            EXPECT_EQ(params["userScore"], c.score);
        }
    }
}

// Feeds builder results into one another as a caller would. The item list goes under "items", and
// "1.99" USD arrives as 199 under "realCurrency". The extra keys are merged at the top level
// beside the product entries, and level stays a number.
TEST_F(AnalyticsTest, TransactionWithProductsAndExtraKeys) {
    VelaMapList items = VelaMapList::array({analytics->generateItem(2, "hint", "consumable")});
    VelaMap received = analytics->generateProductsReceived(items, nullptr, nullptr);
    VelaMap spent = analytics->generateProductsSpent(
        nullptr, analytics->generateRealCurrency("1.99", "USD"), nullptr);
    analytics->LogTransaction(std::string("hints"), received, spent,
                              VelaMap::parse(R"({"store": "google", "level": 3})"));
    EXPECT_EQ(OnlyEvent().params, VelaMap::parse(R"({
        "transactionName": "hints", "transactionType": "PURCHASE",
        "productsReceived": {"items": [{"item": {"itemAmount": 2, "itemName": "hint",
                                                 "itemType": "consumable"}}]},
        "productsSpent": {"realCurrency": {"realCurrencyAmount": 199, "realCurrencyType": "USD"}},
        "store": "google", "level": 3})"));
}

// An extra key may not replace a key the record itself writes. The clash has to be found before
// anything is forwarded, which is why the list of sent events must still be empty after the
// exceptions.
TEST_F(AnalyticsTest, ExtraKeysThatRepeatARecordKeySendNothing) {
    for (const char* key : {"transactionName", "transactionType", "productsSpent"}) {
        SCOPED_TRACE(key);
        VelaMap extra = VelaMap::object();
        extra[key] = "x";
        EXPECT_THROW(analytics->LogTransaction(std::nullopt, nullptr, nullptr, extra),
                     std::invalid_argument);
    }
    VelaMap extra = VelaMap::object();
    extra["stepType"] = "again";
    EXPECT_THROW(analytics->TutorialStep(true, 1, "t", "s", extra), std::invalid_argument);
    EXPECT_TRUE(sent.empty());
}

TEST_F(AnalyticsTest, RealCurrencyIsTruncatedToMinorUnitsExactly) {
    struct Case {
        const char* amount;
        const char* currency;
        int expected;
    } cases[] = {
        {"1.99", "USD", 199},
        {"0.999", "USD", 99},
        {"0.29", "USD", 29},
        {"4.35", "EUR", 435},
        {"150", "JPY", 150},
        {"150.9", "JPY", 150},
        {"1.2345", "BHD", 1234},
        {"0.0001", "CLF", 1},
        {"-1.999", "USD", -199},
        {" 12.5 ", "GBP", 1250},
        {"1,299.00", "USD", 129900},
        {".5", "USD", 50},
        {"21474836.47", "USD", std::numeric_limits<int32_t>::max()},
        {"-21474836.48", "USD", std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.currency);
        VelaMap record = analytics->generateRealCurrency(c.amount, c.currency);
        EXPECT_EQ(record["realCurrencyAmount"], c.expected);
        EXPECT_EQ(record["realCurrencyType"], c.currency);
        // The record is flat; the "realCurrency" key around it is added later by the products
        // builders.
        EXPECT_EQ(record.size(), 2u);
    }
}

// Three kinds of failure are kept apart: a missing currency gives a null record and an error in
// the log, an unknown currency gives a record with amount 0 and a warning, and an unreadable or
// oversized amount throws.
TEST_F(AnalyticsTest, RealCurrencyFailures) {
    EXPECT_TRUE(analytics->generateRealCurrency("1.99", std::nullopt).is_null());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no realCurrencyType"));

    VelaMap unknown = analytics->generateRealCurrency("1.99", "ABC");
    EXPECT_EQ(unknown["realCurrencyAmount"], 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to find currency for: ABC"));
    // Funds and metals have no minor units in the list.
    EXPECT_EQ(analytics->generateRealCurrency("2", "XAU")["realCurrencyAmount"], 0);

    // A comma is accepted between digits, as in "1,299.00", but not at the start or end. A second
    // point, a currency sign and an exponent are refused too.
    for (const char* bad : {"", "abc", "1.2.3", "$1.99", "1e3", ",5", "1,"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(analytics->generateRealCurrency(bad, "USD"), std::invalid_argument);
    }
    EXPECT_THROW(analytics->generateRealCurrency(std::nullopt, "USD"), std::invalid_argument);
    EXPECT_THROW(analytics->generateRealCurrency("21474836.48", "USD"), std::overflow_error);
    // These 23 digits exceed a 64-bit integer as well, so the overflow has to be noticed without
    // relying on a range check of a wrapped result.
    EXPECT_THROW(analytics->generateRealCurrency("99999999999999999999999", "JPY"),
                 std::overflow_error);
}

// A list the SDK does not ship can carry digit counts outside ISO's 0-4: a negative count drops
// whole digits, a huge one overflows (or gives 0 for a zero amount) without building the number.
TEST_F(AnalyticsTest, RealCurrencyWithUnusualDigitCountsFromTheList) {
    std::filesystem::path resources = folder_ / "resources";
    std::filesystem::create_directories(resources);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the folder is switched to it.
    std::ofstream(resources / "iso4217.xml") << R"(<ISO_4217><CcyTbl>
        <CcyNtry><Ccy>NEG</Ccy><CcyMnrUnts>-2</CcyMnrUnts></CcyNtry>
        <CcyNtry><Ccy>BIG</Ccy><CcyMnrUnts>2000000000</CcyMnrUnts></CcyNtry>
        <CcyNtry><Ccy>TEN</Ccy><CcyMnrUnts>9</CcyMnrUnts></CcyNtry>
        </CcyTbl></ISO_4217>)";
    VelaResources::SetFolder(resources);
    // With -2 the point moves two places left: 12345.67 becomes 123.4567 and is cut to 123, and 99
    // becomes 0.99 and is cut to 0. With 9 digits, 2.147483647 becomes exactly the 32-bit maximum.
    struct Case {
        const char* amount;
        const char* currency;
        int expected;
    } cases[] = {
        {"12345.67", "NEG", 123}, {"-12345", "NEG", -123}, {"99", "NEG", 0},
        {"0.00", "BIG", 0},       {"2.147483647", "TEN", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.currency);
        EXPECT_EQ(analytics->generateRealCurrency(c.amount, c.currency)["realCurrencyAmount"],
                  c.expected);
    }
    EXPECT_THROW(analytics->generateRealCurrency("0.01", "BIG"), std::overflow_error);
    EXPECT_THROW(analytics->generateRealCurrency("2.147483648", "TEN"), std::overflow_error);
    VelaResources::SetFolder({});  // back to the shipped list
}

// Name and type are both required; when one is absent the builder returns null instead of a record
// with a hole in it.
TEST_F(AnalyticsTest, ItemAndVirtualCurrencyNeedANameAndAType) {
    EXPECT_EQ(analytics->generateItem(3, "skin", "cosmetic"),
              VelaMap::parse(R"({"item": {"itemAmount": 3, "itemName": "skin",
                                          "itemType": "cosmetic"}})"));
    EXPECT_TRUE(analytics->generateItem(3, std::nullopt, "cosmetic").is_null());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no itemName or itemType"));
    EXPECT_TRUE(analytics->generateItem(3, "skin", std::nullopt).is_null());

    EXPECT_EQ(analytics->generateVirtualCurrency(10, "coins", "soft"),
              VelaMap::parse(R"({"virtualCurrency": {"virtualCurrencyAmount": 10,
                  "virtualCurrencyName": "coins", "virtualCurrencyType": "soft"}})"));
    EXPECT_TRUE(analytics->generateVirtualCurrency(10, "coins", std::nullopt).is_null());
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "no virtualCurrencyName or virtualCurrencyType"));
}

// A null part adds no key, so three nulls give an empty object, not null. The two builders yield
// equal records for equal parts; what tells received from spent is the key under which
// LogTransaction stores them.
TEST_F(AnalyticsTest, ProductsRecordsHoldOnlyThePartsGiven) {
    VelaMapList list = VelaMapList::array({VelaMap::object()});
    VelaMap currency = VelaMap::parse(R"({"realCurrencyAmount": 1, "realCurrencyType": "USD"})");
    EXPECT_EQ(analytics->generateProductsReceived(nullptr, nullptr, nullptr), VelaMap::object());
    VelaMap all = analytics->generateProductsSpent(list, currency, list);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(analytics->generateProductsReceived(list, currency, list), all);
    VelaMap some = analytics->generateProductsReceived(nullptr, currency, nullptr);
    EXPECT_EQ(some, VelaMap::parse(R"({"realCurrency": {"realCurrencyAmount": 1,
                                                          "realCurrencyType": "USD"}})"));
}

TEST_F(AnalyticsTest, TutorialStepRecord) {
    analytics->TutorialStep(false, 7, "intro", "drag", nullptr);
    const SentEvent& e = OnlyEvent();
    EXPECT_EQ(e.targets, 4);
    EXPECT_EQ(e.name, "tutorialStep");
    EXPECT_TRUE(e.velaEvent);
    EXPECT_EQ(e.params, VelaMap::parse(R"({"stepType": "optional", "tutorialStepID": 7,
        "tutorialName": "intro", "tutorialStepName": "drag"})"));
    sent.clear();
    analytics->TutorialStep(true, 1, "intro", "tap", VelaMap::parse(R"({"extra": true})"));
    EXPECT_EQ(OnlyEvent().params["stepType"], "mandatory");
    EXPECT_EQ(OnlyEvent().params.size(), 5u);
}

TEST_F(AnalyticsTest, MainScreenAndStringMapEvents) {
    analytics->ReachedMainScreen(VelaMap::parse(R"({"from": "title"})"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targets, 4);
    EXPECT_EQ(sent[0].name, "mainScreen");
    EXPECT_TRUE(sent[0].velaEvent);
    EXPECT_EQ(sent[0].params, VelaMap::parse(R"({"from": "title"})"));

    // No target is passed here, so the service fills in its internal targets. Map values stay
    // text: "3" arrives as a JSON string, not a number.
    analytics->LogEvent(std::string("levelStart"), NullableStringMap(StringMap{{"level", "3"}}),
                        true);
    analytics->LogEvent(std::string("noParams"), NullableStringMap(), false);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].targets, AnalyticsTargets::ANALYTICS_Vela_INTERNAL_TARGETS);
    EXPECT_EQ(sent[1].params, VelaMap::parse(R"({"level": "3"})"));
    EXPECT_TRUE(sent[1].timed);
    EXPECT_TRUE(sent[2].params.is_null());
}

// Calls the editor implementation without the service, since its effect is a log line. Its
// generateItem returns null even for complete arguments, whereas the service builds that record
// itself.
TEST_F(AnalyticsTest, EditorImplementationLogsItsEvents) {
    HostEditorVelaAnalytics editor;
    editor.LogEvent(std::string("start"), NullableStringMap(StringMap{{"a", "b"}}), false);
    EXPECT_TRUE(log.Contains("Vela Analytic Event: start -> , timed:False"));
    editor.LogComplexEvent(std::string("complex"), VelaMap::parse(R"({"a": [1, 2]})"));
    EXPECT_TRUE(log.Contains(R"(Vela Analytic Log Complex Event: complex -> {"a":[1,2]})"));
    EXPECT_FALSE(editor.RequestEngagement(std::string("dp"), nullptr));
    EXPECT_TRUE(editor.generateItem(1, "a", "b").is_null());
    EXPECT_EQ(editor.GetImplementation(), &editor);
}

// The mission number is turned into text, "12", while the user level stays a number. The coins key
// is carried over, but isTutorial is false in both mission records even though the extra map says
// true.
TEST_F(AnalyticsTest, IphoneMissionAndLevelParameters) {
    VelaMap extra = VelaMap::parse(R"({"isTutorial": true, "coins": 5})");
    EXPECT_EQ(IphoneVelaAnalytics::MissionStartedParams(12, "Level 12", "level", extra),
              VelaMap::parse(R"({"missionID": "12", "missionName": "Level 12",
                  "missionType": "level", "isTutorial": false, "coins": 5})"));
    EXPECT_EQ(IphoneVelaAnalytics::MissionCompleteParams(extra),
              VelaMap::parse(R"({"isTutorial": false, "coins": 5})"));
    EXPECT_EQ(IphoneVelaAnalytics::LevelUpParams("gold", "up", 4, nullptr),
              VelaMap::parse(R"({"userLevel": 4, "levelUpName": "up", "skinName": "gold"})"));
    IphoneVelaAnalytics iphone;
    EXPECT_FALSE(iphone.RequestEngagement(std::string("dp"), VelaMap::object()));
}

TEST_F(AnalyticsTest, PlatformChoice) {
    struct Case {
        engine::RuntimePlatform platform;
        bool editor, iphone;
    } cases[] = {
        {engine::RuntimePlatform::OSXEditor, true, false},
        {engine::RuntimePlatform::WindowsEditor, true, false},
        {engine::RuntimePlatform::IPhonePlayer, false, true},
        {engine::RuntimePlatform::Android, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        engine::Application::platform = c.platform;
        // The cast selects the constructor that takes a service manager. It is given no finished
        // implementation, so it picks one from the platform, which therefore has to be set first.
        VelaAnalyticsService service(static_cast<IVelaServiceManager*>(nullptr));
        IVelaAnalytics* impl = service.GetImplementation();
        EXPECT_EQ(dynamic_cast<HostEditorVelaAnalytics*>(impl) != nullptr, c.editor);
        EXPECT_EQ(dynamic_cast<IphoneVelaAnalytics*>(impl) != nullptr, c.iphone);
        // Without an implementation everything is neutral, records are still built.
        EXPECT_FALSE(service.RequestEngagement(std::string("dp"), nullptr));
        service.LogTransaction(std::nullopt, nullptr, nullptr, nullptr);
        EXPECT_FALSE(service.generateItem(1, "a", "b").is_null());
    }
    engine::Application::platform = engine::RuntimePlatform::LinuxPlayer;
    try {
        VelaAnalyticsService service(static_cast<IVelaServiceManager*>(nullptr));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Platform not supported for Analytics.");
    }
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
