// IphoneVelaAnalytics: JSON texts for the native analytics functions.
#include "sdk/services/iphone_vela_analytics.h"

#include "engine/platform/json.h"
#include "sdk/native/iphone_vela_analytics_native.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

namespace {

// none travels as a null text, like a none name.
NullableString ToNativeJson(const VelaMap& map) {
    // A null map and an empty one stay distinct: null gives no text, while an empty object gives
    // the text {}.
    if (map.is_null()) return std::nullopt;
    return engine::DumpJson(map);
}

NullableString ToNativeJson(const NullableStringMap& map) {
    if (!map) return std::nullopt;
    // Starts as an object and not as null, so a map that is present but has no entries is written
    // as {} and is not mistaken for an absent one.
    VelaMap json = VelaMap::object();
    for (const auto& [key, value] : *map) json[key] = value;
    return engine::DumpJson(json);
}

// Keeps the key in the record with a JSON null when the text is absent, so an absent name can be
// told from an empty one.
VelaValue TextOrNull(const NullableString& text) {
    return text ? VelaValue(*text) : VelaValue(nullptr);
}

// Entries from additional replace entries of the same name already in params. The place of the
// call therefore decides who wins: keys set before it can be overridden by the caller, keys set
// after it cannot.
void MergeInto(VelaMap& params, const VelaMap& additional) {
    // A null map, or a value that is not an object, adds nothing; the loop below needs keys, which
    // only an object has.
    if (!additional.is_object()) return;
    for (auto it = additional.begin(); it != additional.end(); ++it) params[it.key()] = it.value();
}

}  // namespace

void IphoneVelaAnalytics::LogEvent(int64_t targets, const NullableString& eventName,
                                   const VelaMap& eventParams, bool timed) {
    NullableString json = ToNativeJson(eventParams);
    native::velaAnalyticsLogEvent(targets, NativeText(eventName), NativeText(json), timed);
}

// Differs from the four-argument overload in its native entry, which also receives velaEvent; the
// parameters are converted in the same way.
void IphoneVelaAnalytics::LogEvent(int64_t targets, const NullableString& eventName,
                                   const VelaMap& eventParams, bool timed, bool velaEvent) {
    NullableString json = ToNativeJson(eventParams);
    native::velaAnalyticsLogEventInternal(targets, NativeText(eventName), NativeText(json), timed,
                                          velaEvent);
}

void IphoneVelaAnalytics::EndLogEvent(const NullableString& eventName, const VelaMap& eventParams) {
    NullableString json = ToNativeJson(eventParams);
    native::velaAnalyticsEndLogEvent(NativeText(eventName), NativeText(json));
}

VelaMap IphoneVelaAnalytics::generateProductsReceived(const VelaMapList&, const VelaMap&,
                                                      const VelaMapList&) {
    // The arguments are not read. Passing this null on as parameters is accepted: ToNativeJson
    // turns it into an absent text and MergeInto skips it.
    return nullptr;
}
VelaMap IphoneVelaAnalytics::generateProductsSpent(const VelaMapList&, const VelaMap&,
                                                   const VelaMapList&) {
    return nullptr;
}
VelaMap IphoneVelaAnalytics::generateItem(int, const NullableString&, const NullableString&) {
    return nullptr;
}
VelaMap IphoneVelaAnalytics::generateVirtualCurrency(int, const NullableString&,
                                                     const NullableString&) {
    return nullptr;
}
VelaMap IphoneVelaAnalytics::generateRealCurrency(const NullableString&, const NullableString&) {
    return nullptr;
}

// Builds the record apart from LevelUp, which only serialises it, so the content can be checked
// without a native call.
VelaMap IphoneVelaAnalytics::LevelUpParams(const NullableString& skinName,
                                           const NullableString& levelUpName, int level,
                                           const VelaMap& additionalParams) {
    VelaMap params = VelaMap::object();
    params["userLevel"] = level;
    params["levelUpName"] = TextOrNull(levelUpName);
    params["skinName"] = TextOrNull(skinName);
    // Merged last, so the caller can replace the fixed fields: with level 5 and an additional
    // "userLevel" of 7, the result holds 7.
    MergeInto(params, additionalParams);
    return params;
}

VelaMap IphoneVelaAnalytics::MissionStartedParams(int id, const NullableString& name,
                                                  const NullableString& type,
                                                  const VelaMap& additionalParams) {
    VelaMap params = VelaMap::object();
    // Stored as text, so id 12 becomes "12"; the level in LevelUpParams stays a number.
    params["missionID"] = std::to_string(id);
    params["missionName"] = TextOrNull(name);
    params["missionType"] = TextOrNull(type);
    MergeInto(params, additionalParams);
    // Set after the merge, so an "isTutorial" of true in the additional parameters ends up false,
    // whereas a "missionName" given there does replace the one above.
    params["isTutorial"] = false;
    return params;
}

VelaMap IphoneVelaAnalytics::MissionCompleteParams(const VelaMap& additionalParams) {
    VelaMap params = VelaMap::object();
    // Merging into a fresh object leaves the caller's map unchanged and copes with a null one, for
    // which the result holds just "isTutorial".
    MergeInto(params, additionalParams);
    params["isTutorial"] = false;
    return params;
}

// The native library of this build has no entry for level-up and mission records: the
// parameters are prepared as the native side expects them, and nothing is sent.
void IphoneVelaAnalytics::LevelUp(const NullableString& skinName, const NullableString& levelUpName,
                                  int level, const VelaMap& additionalParams) {
    (void)engine::DumpJson(LevelUpParams(skinName, levelUpName, level, additionalParams));
}

void IphoneVelaAnalytics::MissionStarted(int id, const NullableString& name,
                                         const NullableString& type,
                                         const VelaMap& additionalParams) {
    (void)engine::DumpJson(MissionStartedParams(id, name, type, additionalParams));
}

void IphoneVelaAnalytics::MissionComplete(const VelaMap& additionalParams) {
    (void)engine::DumpJson(MissionCompleteParams(additionalParams));
}

// The string-map event and the complex event have no native entry on iPhone: their parameters
// are serialised as the native side would take them, and nothing is sent.
void IphoneVelaAnalytics::LogEvent(const NullableString&, const NullableStringMap& eventParams,
                                   bool) {
    (void)ToNativeJson(eventParams);
}

// Unlike the string-map LogEvent, this overload does call the native side, through the same entry
// as the VelaMap overload. Once converted, the two kinds of map look alike there.
void IphoneVelaAnalytics::EndLogEvent(const NullableString& eventName,
                                      const NullableStringMap& eventParams) {
    NullableString json = ToNativeJson(eventParams);
    native::velaAnalyticsEndLogEvent(NativeText(eventName), NativeText(json));
}

void IphoneVelaAnalytics::LogComplexEvent(const NullableString&, const VelaMap& eventParams) {
    (void)ToNativeJson(eventParams);
}

// The three texts are passed on unparsed and unchecked; the price stays a text and is not turned
// into a number.
void IphoneVelaAnalytics::ReportPurchase(const NullableString& price,
                                         const NullableString& currency,
                                         const NullableString& productId) {
    native::velaAnalyticsReportPurchase(NativeText(price), NativeText(currency),
                                        NativeText(productId));
}

// Hands the request over without reading any result, so the false returned here does not mean that
// the request failed.
bool IphoneVelaAnalytics::RequestEngagement(const NullableString& decisionPoint,
                                            const VelaMap& parameters) {
    NullableString json = ToNativeJson(parameters);
    native::velaRequestEngagement(NativeText(decisionPoint), NativeText(json));
    return false;  // the engagement answer arrives later as an event, never here
}

}  // namespace Corvane::Plugins::Vela
