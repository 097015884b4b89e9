// VelaAnalyticsService: platform choice, forwarding, and the SDK's record builders.
#include "sdk/services/vela_analytics_service.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "sdk/contracts/analytics_targets.h"
#include "sdk/core/vela_type_registry.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/host_editor_vela_analytics.h"
#include "sdk/services/iphone_vela_analytics.h"
#include "sdk/services/vela_iso4217_table.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

namespace {

// Builds analytics records as maps and forwards events to the one implementation held in _impl;
// without one, forwarded events are dropped. The generate functions only build data and send
// nothing: a caller makes items and currencies, groups them with generateProductsReceived or
// generateProductsSpent, then hands the groups to LogTransaction. Real-money amounts go through
// ConvertCurrency, which parses the text into digits, looks up the currency's digit count and
// shifts the digits without floating point. No event or record is kept between calls.
constexpr int64_t kDeltaDna = AnalyticsTargets::ANALYTICS_TARGET_DELTA_DNA;

// Missing text becomes an explicit null value, so the key is still in the record and StrictAdd
// also refuses a caller's key of that name.
VelaValue TextOrNull(const NullableString& text) {
    return text ? VelaValue(*text) : VelaValue(nullptr);
}

// Adds every pair of `extra` to `record`, refusing keys the record already has (the record is
// then not sent at all).
void StrictAdd(VelaMap& record, const VelaMap& extra) {
    // Null means no extra parameters and is accepted; a list, number or text is refused below,
    // because only a map has keys to merge.
    if (extra.is_null()) return;
    if (!extra.is_object()) throw std::invalid_argument("event parameters must be a map");
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        // Pairs ahead of the duplicate are already in the record when this throws, so the caller
        // must discard the record, as LogTransaction and TutorialStep do by letting the exception
        // pass.
        if (record.contains(it.key()))
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        it.key());
        record[it.key()] = it.value();
    }
}

// Null arguments leave their key out, while an empty list is kept as an empty list. With all three
// null the result is an empty map, not null.
VelaMap ProductsRecord(const VelaMapList& items, const VelaMap& realCurrency,
                       const VelaMapList& virtualCurrencies) {
    VelaMap record = VelaMap::object();
    if (!items.is_null()) record["items"] = items;
    if (!realCurrency.is_null()) record["realCurrency"] = realCurrency;
    if (!virtualCurrencies.is_null()) record["virtualCurrencies"] = virtualCurrencies;
    return record;
}

// A decimal number as its digits: what the text says, with nothing rounded yet.
struct DecimalText {
    // For "-1,299.50" negative is true, whole is "1299" and fraction is "50"; source keeps the
    // text as given for the overflow message.
    bool negative = false;
    std::string whole;     // digits before the point
    std::string fraction;  // digits after it
    std::string source;
};

// Optional white space, an optional sign, digits with optional thousands separators in the whole
// part ("1,299.00"), an optional point and fraction digits. Throws std::invalid_argument else.
DecimalText ParseDecimal(const std::string& value) {
    // Only builds the exception; each place that finds bad text throws it.
    auto bad = [&]() { return std::invalid_argument("'" + value + "' is not a decimal number"); };
    DecimalText out;
    out.source = value;
    // i and n bracket the text left after trimming both ends. Text of white space alone ends with
    // i equal to n and fails the digit check at the end.
    std::size_t i = 0, n = value.size();
    while (i < n && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    while (n > i && std::isspace(static_cast<unsigned char>(value[n - 1]))) --n;
    // The sign is read and stepped over in one go. A second sign, or a space after the sign, then
    // fails the digit test.
    if (i < n && (value[i] == '+' || value[i] == '-')) out.negative = value[i++] == '-';
    bool anyDigit = false, lastWasGroup = false;
    for (; i < n && value[i] != '.'; ++i) {
        char c = value[i];
        // A comma must follow a digit, so ",5" and "1,,000" are refused. Group sizes are not
        // checked: "1,50" reads as 150.
        if (c == ',' && !out.whole.empty() && !lastWasGroup) {
            lastWasGroup = true;
            continue;
        }
        // The cast matters because isdigit is undefined for negative char values, which bytes
        // outside ASCII can have.
        if (!std::isdigit(static_cast<unsigned char>(c))) throw bad();
        out.whole.push_back(c);
        anyDigit = true;
        lastWasGroup = false;
    }
    // Catches a comma with no digit after it, at the end of the text or just before the point, as
    // in "1,299," or "1,.5".
    if (lastWasGroup) throw bad();
    if (i < n) {  // the decimal point
        // Only digits may follow the point, so a comma or a second point is refused here.
        for (++i; i < n; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(value[i]))) throw bad();
            out.fraction.push_back(value[i]);
            anyDigit = true;
        }
    }
    // Either side of the point may be empty: ".5" and "5." both pass, but a lone "." or a lone
    // sign has no digit and fails.
    if (!anyDigit) throw bad();
    return out;
}

// The number times 10^digits, truncated toward zero, computed on the decimal digits themselves so
// no binary rounding can move the result ("0.29" stays 29 cents, never 28).
// A negative digit count (a list that gives one) shifts the other way: whole digits are dropped.
int32_t ShiftDecimal(const DecimalText& number, int digits) {
    // Holds the digits of the shifted number. "1.5" with 2 digits keeps the "5", giving "15", then
    // gets one zero for the missing place: "150".
    std::string minor;
    if (digits >= 0) {
        const std::string& fraction = number.fraction;
        std::size_t shift = static_cast<std::size_t>(digits);
        std::size_t kept = std::min(fraction.size(), shift);
        minor = number.whole + fraction.substr(0, kept);
        // Eleven zeros already put any non-zero number past 32 bits: a huge digit count from a
        // damaged list costs no more than that.
        minor.append(std::min<std::size_t>(shift - kept, 11), '0');
    } else {
        // Widened to 64 bits before the sign change, since the lowest int has no positive
        // counterpart. "1299" with -2 drops two digits and gives "12"; dropping as many digits as
        // there are, or more, leaves minor empty.
        std::size_t dropped = static_cast<std::size_t>(-static_cast<int64_t>(digits));
        if (dropped < number.whole.size())
            minor = number.whole.substr(0, number.whole.size() - dropped);
    }
    // An empty string and one of zeros both end here as 0, so "-0.004" with 2 digits gives plain
    // 0.
    std::size_t firstNonZero = minor.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return 0;
    minor.erase(0, firstNonZero);
    // The negative side reaches one further: 2147483648 against 2147483647. The minimum is widened
    // before it is negated because its positive value does not fit 32 bits.
    const int64_t limit = number.negative
                              ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                              : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    for (char c : minor) {
        // Checking after every digit keeps magnitude below about 21.5 billion, so the 64-bit sum
        // cannot overflow however long the text is.
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            throw std::overflow_error("Value was either too large or too small for an Int32: " +
                                      number.source);
    }
    return static_cast<int32_t>(number.negative ? -magnitude : magnitude);
}

}  // namespace

// The SDK manager finds the analytics service by its class name.
VELA_REGISTER_SERVICE_TYPE(VelaAnalyticsService);

// The manager argument is ignored. An unsupported platform throws here, so no service object comes
// into being.
VelaAnalyticsService::VelaAnalyticsService(IVelaServiceManager*) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostEditorVelaAnalytics>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaAnalytics>();
            break;
        // _impl stays null, which the forwarding methods test for; GetImplementation then returns
        // null too.
        case VelaPlatformFamily::Android:
            break;
        case VelaPlatformFamily::Unsupported:
            throw std::runtime_error("Platform not supported for Analytics.");
    }
}

// Takes ownership of the implementation and does not look at the platform.
VelaAnalyticsService::VelaAnalyticsService(std::unique_ptr<IVelaAnalytics> implementation)
    : _impl(std::move(implementation)) {}

VelaAnalyticsService::~VelaAnalyticsService() = default;

// Uses the implementation's overload without velaEvent, so how such an event is treated is left to
// the implementation.
void VelaAnalyticsService::LogEvent(int64_t targets, const NullableString& eventName,
                                    const VelaMap& eventParams, bool timed) {
    if (_impl) _impl->LogEvent(targets, eventName, eventParams, timed);
}

void VelaAnalyticsService::LogEvent(int64_t targets, const NullableString& eventName,
                                    const VelaMap& eventParams, bool timed, bool velaEvent) {
    if (_impl) _impl->LogEvent(targets, eventName, eventParams, timed, velaEvent);
}

void VelaAnalyticsService::EndLogEvent(const NullableString& eventName,
                                       const VelaMap& eventParams) {
    if (_impl) _impl->EndLogEvent(eventName, eventParams);
}

// The record is completed before _impl is tested, so a clashing key throws even where there is no
// implementation to send to.
void VelaAnalyticsService::LogTransaction(const NullableString& transactionName,
                                          const VelaMap& productsReceived,
                                          const VelaMap& productsSpent,
                                          const VelaMap& otherEventParams) {
    engine::Log::Info("VelaAnalyticsService::LogTransaction was called");
    VelaMap record = VelaMap::object();
    record["transactionName"] = transactionName.value_or("transaction");
    record["transactionType"] = "PURCHASE";
    record["productsReceived"] = productsReceived.is_null() ? VelaMap::object() : productsReceived;
    record["productsSpent"] = productsSpent.is_null() ? VelaMap::object() : productsSpent;
    // Without an event system, or with a negative score, "userScore" is left out rather than sent
    // as 0.
    if (VelaEventSystem* events = VelaEventSystem::Instance()) {
        int score = events->CallGetPlayerScore();
        if (score >= 0) record["userScore"] = score;
    }
    // Merged last, so a caller's "userScore" is accepted when no score was added above but refused
    // when one was.
    StrictAdd(record, otherEventParams);
    // Calls the implementation directly, not this class's LogEvent as TutorialStep does, so a
    // subclass that overrides LogEvent does not see transactions.
    if (_impl) _impl->LogEvent(kDeltaDna, std::string("transaction"), record, false, true);
}

// Has the same shape as generateProductsSpent; only the LogTransaction argument it is passed as
// tells received from spent.
VelaMap VelaAnalyticsService::generateProductsReceived(const VelaMapList& items,
                                                       const VelaMap& realCurrency,
                                                       const VelaMapList& virtualCurrencies) {
    return ProductsRecord(items, realCurrency, virtualCurrencies);
}

VelaMap VelaAnalyticsService::generateProductsSpent(const VelaMapList& items,
                                                    const VelaMap& realCurrency,
                                                    const VelaMapList& virtualCurrencies) {
    return ProductsRecord(items, realCurrency, virtualCurrencies);
}

// Only a missing name or type is refused; empty text and zero or negative amounts pass.
// ProductsRecord does not inspect list entries, so a null result put into a list stays there.
VelaMap VelaAnalyticsService::generateItem(int itemAmount, const NullableString& itemName,
                                           const NullableString& itemType) {
    if (!itemName || !itemType) {
        engine::Log::Error("no itemName or itemType");
        return nullptr;
    }
    VelaMap item = VelaMap::object();
    item["itemAmount"] = itemAmount;
    item["itemName"] = *itemName;
    item["itemType"] = *itemType;
    // The outer map's single key names the kind of entry: {"item": {...}}.
    VelaMap record = VelaMap::object();
    record["item"] = std::move(item);
    return record;
}

// Follows generateItem's rules, with the entry wrapped under "virtualCurrency" instead.
VelaMap VelaAnalyticsService::generateVirtualCurrency(int virtualCurrencyAmount,
                                                      const NullableString& virtualCurrencyName,
                                                      const NullableString& virtualCurrencyType) {
    if (!virtualCurrencyName || !virtualCurrencyType) {
        engine::Log::Error("no virtualCurrencyName or virtualCurrencyType");
        return nullptr;
    }
    VelaMap currency = VelaMap::object();
    currency["virtualCurrencyAmount"] = virtualCurrencyAmount;
    currency["virtualCurrencyName"] = *virtualCurrencyName;
    currency["virtualCurrencyType"] = *virtualCurrencyType;
    VelaMap record = VelaMap::object();
    record["virtualCurrency"] = std::move(currency);
    return record;
}

// A missing code is logged and gives null, but a missing amount throws. The code is tested first,
// so with both missing the result is null. The record is flat, without an outer key.
VelaMap VelaAnalyticsService::generateRealCurrency(const NullableString& realCurrencyAmount,
                                                   const NullableString& realCurrencyType) {
    if (!realCurrencyType) {
        engine::Log::Error("no realCurrencyType");
        return nullptr;
    }
    if (!realCurrencyAmount) throw std::invalid_argument("realCurrencyAmount is none");
    VelaMap record = VelaMap::object();
    record["realCurrencyAmount"] = ConvertCurrency(*realCurrencyType, *realCurrencyAmount);
    record["realCurrencyType"] = *realCurrencyType;
    return record;
}

int32_t VelaAnalyticsService::ConvertCurrency(const std::string& code, const std::string& value) {
    DecimalText number = ParseDecimal(value);  // bad text fails before any lookup
    // Read afresh each time: conversions are rare (one per real-money transaction).
    VelaIso4217Table::Table table = VelaIso4217Table::Load();
    auto it = table.find(code);
    // The result is the same 0 as for a true zero amount; only the warning tells them apart.
    if (it == table.end()) {
        engine::Log::Warning("Failed to find currency for: " + code);
        return 0;
    }
    return ShiftDecimal(number, it->second);
}

void VelaAnalyticsService::TutorialStep(bool isMandatory, int tutorialStepID,
                                        const NullableString& tutorialName,
                                        const NullableString& tutorialStepName,
                                        const VelaMap& additionalParams) {
    VelaMap record = VelaMap::object();
    record["stepType"] = isMandatory ? "mandatory" : "optional";
    record["tutorialStepID"] = tutorialStepID;
    record["tutorialName"] = TextOrNull(tutorialName);
    record["tutorialStepName"] = TextOrNull(tutorialStepName);
    StrictAdd(record, additionalParams);
    LogEvent(kDeltaDna, std::string("tutorialStep"), record, false, true);
}

// Nothing is merged, so the caller's map goes out as it is, null included, with no duplicate
// check.
void VelaAnalyticsService::ReachedMainScreen(const VelaMap& additionalParams) {
    LogEvent(kDeltaDna, std::string("mainScreen"), additionalParams, false, true);
}

// Unlike TutorialStep, builds no record here; the implementation receives the separate values.
void VelaAnalyticsService::LevelUp(const NullableString& skinName,
                                   const NullableString& levelUpName, int level,
                                   const VelaMap& additionalParams) {
    if (_impl) _impl->LevelUp(skinName, levelUpName, level, additionalParams);
}

void VelaAnalyticsService::LogEvent(const NullableString& eventName,
                                    const NullableStringMap& eventParams, bool timed) {
    // Stays null when the caller gave no map, while an empty map becomes an empty object, so the
    // implementation can tell the two apart.
    VelaMap copy = nullptr;
    if (eventParams) {
        copy = VelaMap::object();
        for (const auto& [key, value] : *eventParams) copy[key] = value;
    }
    if (_impl)
        _impl->LogEvent(AnalyticsTargets::ANALYTICS_Vela_INTERNAL_TARGETS, eventName, copy, timed);
}

// Hands the string map over without copying it into a VelaMap, since the implementation has its
// own overload for it.
void VelaAnalyticsService::EndLogEvent(const NullableString& eventName,
                                       const NullableStringMap& eventParams) {
    if (_impl) _impl->EndLogEvent(eventName, eventParams);
}

void VelaAnalyticsService::LogComplexEvent(const NullableString& eventName,
                                           const VelaMap& eventParams) {
    if (_impl) _impl->LogComplexEvent(eventName, eventParams);
}

// The price goes on as text; ConvertCurrency is not applied to it.
void VelaAnalyticsService::ReportPurchase(const NullableString& price,
                                          const NullableString& currency,
                                          const NullableString& productId) {
    if (_impl) _impl->ReportPurchase(price, currency, productId);
}

// False can mean that there is no implementation or that the implementation said no.
bool VelaAnalyticsService::RequestEngagement(const NullableString& decisionPoint,
                                             const VelaMap& parameters) {
    return _impl && _impl->RequestEngagement(decisionPoint, parameters);
}

void VelaAnalyticsService::MissionStarted(int id, const NullableString& name,
                                          const NullableString& type,
                                          const VelaMap& additionalParams) {
    if (_impl) _impl->MissionStarted(id, name, type, additionalParams);
}

// Carries no mission id, and this class does not remember the one given to MissionStarted, so
// matching the two is up to the implementation.
void VelaAnalyticsService::MissionComplete(const VelaMap& additionalParams) {
    if (_impl) _impl->MissionComplete(additionalParams);
}

void VelaAnalyticsService::velaStartedEvent() {
    if (_impl) _impl->velaStartedEvent();
}

}  // namespace Corvane::Plugins::Vela
