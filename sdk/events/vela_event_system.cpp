// VelaEventSystem: the message handlers, queries, input blocking, music-pause arbitration,
// rewarded-result assembly and the native callback entries.
#include "sdk/events/vela_event_system.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "sdk/contracts/cdp_response.h"
#include "sdk/contracts/i_vela_app_life_cycle_manager.h"
#include "sdk/contracts/i_vela_cross_device_persistency.h"
#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/contracts/location_mgr_attributes.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/native/vela_event_system_native.h"

namespace Corvane::Plugins::Vela {

// Turns messages from the native SDK into events the game subscribes to, and keeps the state some
// of them need: the input block, the music holders, the rewarded-ad flags and the cached sound.
// Native threads put messages into a locked inbox, and Update empties it on the main thread, where
// a handler is found by name, parses its argument if it has one and invokes its event. Four
// queries are the exception and answer on the calling thread. While input is blocked, Update also
// repeats the block when cameras, canvases or the active scene change.
ENGINE_REGISTER_COMPONENT(VelaEventSystem);

namespace {

// Set by a query that has no answer, read back by InvokeHandler on the same thread.
thread_local bool t_noAnswer = false;

// Managed callbacks by native message name. Registration normally happens once, right after the
// SDK started and before the native side calls; the lock makes a late registration harmless.
struct NativeEventsDict {
    // Native threads copy a callback list under a shared lock; registering, unregistering and
    // clearing take the lock exclusively.
    std::shared_mutex mutex;
    std::map<std::string, std::vector<VelaNativeStringCallback>> callbacks;
};
// The function-local static is built on first use, and the language makes that thread-safe, so the
// table exists however early a native thread or a static initializer asks for it.
NativeEventsDict& _nativeEventsDict() {
    static NativeEventsDict dict;
    return dict;
}

// Messages handed over to the main thread by the native entries, in arrival order.
struct InboxItem {
    std::string name;
    // None and an empty text are kept apart here. Delivery by name turns none into "", while the
    // bridge route hands the value on unchanged.
    NullableString param;
    VelaEventSystem::InboxRoute route;
};
struct Inbox {
    std::mutex mutex;
    std::vector<InboxItem> items;
};
Inbox& _inbox() {
    static Inbox inbox;
    return inbox;
}

// Tells in advance whether InvokeHandler would accept the message, by the same test but without
// the exception. "x" fits a handler that takes an argument; none and "" both fit one that takes
// none.
bool FitsArgumentForm(const engine::MessageEntry& entry, const NullableString& message) {
    return (message && !message->empty()) == entry.takesArgument;
}

// The SDK manager, or null where it cannot exist (an unsupported platform): the event system
// then sees neither debug mode nor services.
VelaMgr* VelaMgrOrNull() {
    try {
        return VelaMgr::Instance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// False when there is no manager, so callers need no check of their own. The mode is asked again
// on each call, so a change shows at the next message.
bool VelaDebugMode() {
    VelaMgr* mgr = VelaMgrOrNull();
    return mgr && mgr->DebugMode();
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// The member's value when it is text, none otherwise (also when it is missing).
NullableString TextMember(const engine::Json& payload, const char* key) {
    auto it = payload.find(key);
    // A number does not count as text: {"amount": 5} gives none, {"amount": "5"} gives "5".
    if (it == payload.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A whole JSON number that fits 64 bits.
std::optional<int64_t> Int64Value(const engine::Json& value) {
    // The unsigned case comes first so that a value above the signed maximum is refused instead of
    // converted: 9223372036854775807 passes, 9223372036854775808 gives none.
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

// A 32-bit integer written as text: optional surrounding white space, an optional sign, digits.
std::optional<int> ParseInt32(const std::string& text) {
    // begin and end close in on the text between the white space: for " 12 " they move to 1 and 3,
    // and only that range is read.
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // One sign at most: from_chars would take the '-' of "+-3" after the skipped '+'.
    if (begin < end && text[begin] == '+') {
        ++begin;
        if (begin < end && text[begin] == '-') return std::nullopt;
    }
    // Nothing is left to read when the text was empty, all white space or a lone '+'.
    if (begin == end) return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    // Both tests are needed. from_chars stops at the first character it cannot use, so "12x" gives
    // 12 without an error but with ptr short of the end, while 2147483648 does not fit an int and
    // sets ec.
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    return value;
}

// Splits at every separator, keeping empty parts: "a;;b" gives three parts, "" gives one.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        // After a closing separator start equals the text's size; find then gives npos and substr
        // an empty text, so "a;" ends as "a" and "".
        start = at + 1;
    }
}

// Accepts "true" in whatever mix of upper and lower case. Everything else is false, also "1" or "
// true" with a space. The cast to unsigned char matters because tolower is undefined for negative
// values other than EOF.
bool IsTrueText(const std::string& text) {
    if (text.size() != 4) return false;
    const char* word = "true";
    for (size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

std::string InstanceText(VelaEventSystem* instance) {
    if (!instance) return {};
    return instance->gameObject()->name + " (" + VelaEventSystem::kFullTypeName + ")";
}

}  // namespace

// --- message table ----------------------------------------------------------------------------

void VelaEventSystem::RegisterMessages(engine::MessageTable& t) {
    using V = VelaEventSystem;
    // Visibility decides what the bridge may reach: FindNonPublicHandler answers NonPublic entries
    // only. The names given below are the texts the lookup compares, so a handler renamed in C++
    // must keep its old text here as long as the native side sends it.
    constexpr auto kNonPublic = engine::MessageVisibility::NonPublic;
    constexpr auto kPublic = engine::MessageVisibility::Public;
    // What the native side sends; the synchronous bridge may reach these.
    t.Add("OnVelaReady", &V::OnVelaReady, kNonPublic)
        .Add("OnConfigurationReady", &V::OnConfigurationReady, kNonPublic)
        .Add("OnConfigurationLoaded", &V::OnConfigurationLoaded, kNonPublic)
        .Add("OnLocMgrConfigurationLoaded", &V::OnLocMgrConfigurationLoaded, kNonPublic)
        .Add("OnLocationLoaded", &V::OnLocationLoaded, kNonPublic)
        .Add("OnLocationFailed", &V::OnLocationFailed, kNonPublic)
        .Add("OnShown", &V::OnShown, kNonPublic)
        .Add("OnShownFailed", &V::OnShownFailed, kNonPublic)
        .Add("OnClosed", &V::OnClosed, kNonPublic)
        .Add("onBannerShown", &V::onBannerShown, kNonPublic)
        .Add("onBannerFailed", &V::onBannerFailed, kNonPublic)
        .Add("onBannerConfigurationUpdate", &V::onBannerConfigurationUpdate, kNonPublic)
        .Add("onBannerWillDisplay", &V::onBannerWillDisplay, kNonPublic)
        .Add("onBannerClose", &V::onBannerClose, kNonPublic)
        .Add("onBannerHidden", &V::onBannerHidden, kNonPublic)
        .Add("OnRewardedAdIsReady", &V::OnRewardedAdIsReady, kNonPublic)
        .Add("OnRewardedAdIsNotReady", &V::OnRewardedAdIsNotReady, kNonPublic)
        .Add("OnRewardedAdWillShow", &V::OnRewardedAdWillShow, kNonPublic)
        .Add("OnRewardedAdDidClose", &V::OnRewardedAdDidClose, kNonPublic)
        .Add("OnRewardedAdShouldReward", &V::OnRewardedAdShouldReward, kNonPublic)
        .Add("OnRewardedAdShouldNotReward", &V::OnRewardedAdShouldNotReward, kNonPublic)
        .Add("OnSplashAdded", &V::OnSplashAdded, kNonPublic)
        .Add("OnSplashRemoved", &V::OnSplashRemoved, kNonPublic)
        .Add("onPlaySound", &V::onPlaySound, kNonPublic)
        .Add("onStartAnimationEnded", &V::onStartAnimationEnded, kNonPublic)
        .Add("OnRemoteConsentModeReady", &V::OnRemoteConsentModeReady, kNonPublic)
        .Add("OnCDPStoreChange", &V::OnCDPStoreChange, kNonPublic)
        .Add("OnCDPUpdate", &V::OnCDPUpdate, kNonPublic)
        .Add("OnPermissionsRequestResult", &V::OnPermissionsRequestResult, kNonPublic)
        .Add("OnRequestEngagementComplete", &V::OnRequestEngagementComplete, kNonPublic)
        .Add("OnPurchase", &V::OnPurchase, kNonPublic)
        .Add("onPaused", &V::onPaused, kNonPublic)
        .Add("onResumed", &V::onResumed, kNonPublic)
        .Add("onStop", &V::onStop, kNonPublic)
        .Add("onStart", &V::onStart, kNonPublic)
        .Add("didFinishLaunchingWithOptions", &V::didFinishLaunchingWithOptions, kNonPublic)
        .Add("applicationWillEnterForeground", &V::applicationWillEnterForeground, kNonPublic)
        .Add("applicationDidFinishLaunching", &V::applicationDidFinishLaunching, kNonPublic)
        .Add("willFinishLaunchingWithOptions", &V::willFinishLaunchingWithOptions, kNonPublic)
        .Add("applicationDidEnterBackground", &V::applicationDidEnterBackground, kNonPublic)
        .Add("applicationDidBecomeActive", &V::applicationDidBecomeActive, kNonPublic)
        .Add("applicationWillResignActive", &V::applicationWillResignActive, kNonPublic)
        .Add("OnNativeAndroidStart", &V::OnNativeAndroidStart, kNonPublic)
        .Add("OnNativeAndroidStop", &V::OnNativeAndroidStop, kNonPublic)
        .Add("OnNativeAndroidResume", &V::OnNativeAndroidResume, kNonPublic)
        .Add("OnNativeAndroidDestroy", &V::OnNativeAndroidDestroy, kNonPublic)
        .Add("OnNativeAndroidBackPressed", &V::OnNativeAndroidBackPressed, kNonPublic)
        .Add("OnGetSceneName", &V::OnGetSceneName, kNonPublic)
        .Add("OnGetPriceString", &V::OnGetPriceString, kNonPublic)
        .Add("OnGetCurrencyBalance", &V::OnGetCurrencyBalance, kNonPublic)
        .Add("OnIsReadyForSale", &V::OnIsReadyForSale, kNonPublic)
        // Sent by the editor's rewarded-ad simulator while its placeholder is up.
        .Add("BlockTouches", &V::BlockTouches, kNonPublic)
        .Add("UnblockTouches", &V::UnblockTouches, kNonPublic);
    // The game's own operations that fit a message: reachable by name, never by the bridge.
    t.Add("Init", &V::Init, kPublic)
        .Add("CallSocialSignOutEvent", &V::CallSocialSignOutEvent, kPublic)
        .Add("Name", &V::Name, kPublic);
}

// Names the handlers that may run on the native thread. A new query must be added here, or the
// native entries queue it and answer none. A handler that changes game state must stay out, since
// it would then run beside the main thread.
bool VelaEventSystem::IsSynchronousQuery(const std::string& name) {
    return name == "OnGetSceneName" || name == "OnGetPriceString" ||
           name == "OnGetCurrencyBalance" || name == "OnIsReadyForSale";
}

// Null has three causes the caller cannot tell apart: no message table, an unknown name, or a
// public entry such as "Init".
const engine::MessageEntry* VelaEventSystem::FindNonPublicHandler(const std::string& name) const {
    const engine::MessageTable* table = messages();
    if (!table) return nullptr;
    const engine::MessageEntry* entry = table->Find(name);
    if (!entry || entry->visibility != engine::MessageVisibility::NonPublic) return nullptr;
    return entry;
}

// Runs a handler on the calling thread and gives its text as an optional answer. It throws
// invalid_argument when the message does not fit the handler's form and lets the handler's own
// exceptions through; DrainInbox and VelaEventCallbackFromNativeWithReturn catch what derives from
// std::exception.
std::optional<std::string> VelaEventSystem::InvokeHandler(const engine::MessageEntry& entry,
                                                          const NullableString& message) {
    bool withArgument = message && !message->empty();
    if (withArgument != entry.takesArgument)
        throw std::invalid_argument("Parameter count mismatch.");
    // Cleared before the call as well as after it: a handler that sets the flag and then throws
    // skips the reset below, and the next query on this thread would lose its answer.
    t_noAnswer = false;
    std::optional<std::string> answer = entry.call(*this, withArgument ? *message : std::string());
    if (t_noAnswer) answer.reset();
    t_noAnswer = false;
    return answer;
}

// Handlers return plain text, which cannot tell "no answer" from an empty one. For none this sets
// the thread's flag and returns "", and InvokeHandler turns that back into nullopt. An empty text
// that is a real answer leaves the flag alone and gets through.
std::string VelaEventSystem::Answer(const NullableString& answer) {
    if (!answer) {
        t_noAnswer = true;
        return {};
    }
    return *answer;
}

std::string VelaEventSystem::AnswerJson(const char* key, const std::string& value) {
    // Building an object leaves quoting and escaping to the JSON writer. The value is written as
    // text whatever it holds, so a balance of 250 goes out as "250" in quotes.
    engine::Json answer = engine::Json::object();
    answer[key] = value;
    return engine::DumpJson(answer);
}

// --- engine life cycle ------------------------------------------------------------------------

void VelaEventSystem::Awake() {
    VelaSingleton<VelaEventSystem>::Awake();
    // A duplicate leaves before it subscribes, and Update skips it too, so it neither counts scene
    // loads nor takes messages from the inbox.
    if (isDuplicate()) return;
    engine::SceneManager::sceneLoaded().AddListener(this, &VelaEventSystem::OnSceneLoaded);
    _sceneLoadedSubscribed = true;
}

void VelaEventSystem::Update() {
    if (isDuplicate()) return;
    // The inbox comes first: an OnShown waiting in it sets _touchesBlocked, and the check below
    // then already runs in the same frame.
    DrainInbox();
    if (_touchesBlocked) BlockTouchesIfNeeded();
}

void VelaEventSystem::OnDestroy() {
    VelaSingleton<VelaEventSystem>::OnDestroy();
    // The flag is set only by an Awake that got as far as subscribing, so destroying a duplicate
    // removes nothing.
    if (_sceneLoadedSubscribed) {
        engine::SceneManager::sceneLoaded().RemoveListener(this, &VelaEventSystem::OnSceneLoaded);
        _sceneLoadedSubscribed = false;
    }
}

// Besides the base's state, this clears what is kept outside an instance: the native callbacks,
// the queued messages and the cached sound. Callbacks must be registered again afterwards. Each
// lock sits in its own block, so the two are not held together here.
void VelaEventSystem::ResetForTests() {
    VelaSingleton<VelaEventSystem>::ResetForTests();
    {
        NativeEventsDict& dict = _nativeEventsDict();
        std::unique_lock<std::shared_mutex> lock(dict.mutex);
        dict.callbacks.clear();
    }
    {
        Inbox& inbox = _inbox();
        std::lock_guard<std::mutex> lock(inbox.mutex);
        inbox.items.clear();
    }
    _appShelfAudioClipSourcePath.reset();
    _ac.reset();
}

void VelaEventSystem::OnSceneLoaded(engine::Scene*, engine::LoadSceneMode) {
    // Only notes the load; BlockTouchesIfNeeded counts it later. The flag stays set while input is
    // free, so the first check after a block may still see an older load, and two loads between
    // checks count as one.
    _sceneLoadSeen = true;
}

// --- simple messages --------------------------------------------------------------------------

void VelaEventSystem::OnVelaReady() {
    // Set before the event goes out, so subscribers already find it true.
    _velaReadyReceived = true;
    onVelaReady.Invoke();
}

// One native message raises two events; the subscribers of the first have run before OnGLDReady
// goes out.
void VelaEventSystem::OnConfigurationReady() {
    onConfigurationReady.Invoke();
    OnGLDReady.Invoke();
}

void VelaEventSystem::OnConfigurationLoaded() {
    onConfigurationLoaded.Invoke();
}

void VelaEventSystem::OnLocMgrConfigurationLoaded() {
    if (VelaDebugMode())
        engine::Log::Info("VelaEventSystem : HostLocationMgrDelegate::OnConfigurationLoaded ");
    onConfigurationLoadedEvent.Invoke();
}

void VelaEventSystem::onBannerShown() {
    onBannerShownEvent.Invoke();
}
void VelaEventSystem::onBannerFailed() {
    engine::Log::Info("VelaEventSystem: Banners failed !!");
    onBannerFailedEvent.Invoke();
}
void VelaEventSystem::onBannerConfigurationUpdate() {
    onBannerConfigurationUpdateEvent.Invoke();
}
void VelaEventSystem::onBannerWillDisplay() {
    onBannerWillDisplayEvent.Invoke();
}
void VelaEventSystem::onBannerClose() {
    onBannerCloseEvent.Invoke();
}
void VelaEventSystem::onBannerHidden() {
    onBannerHiddenEvent.Invoke();
}

void VelaEventSystem::OnRewardedAdIsReady() {
    onRewardedAdIsReadyEvent.Invoke();
}
void VelaEventSystem::OnRewardedAdIsNotReady() {
    onRewardedAdIsNotReadyEvent.Invoke();
}

// Input is blocked before subscribers hear of the splash, and the music pause is asked for last.
// The playing-music attribute is passed as a constant because this message carries no attributes,
// and without that bit no pause event would go out.
void VelaEventSystem::OnSplashAdded() {
    BlockTouches();
    onSplashAdded.Invoke();
    PauseGameMusicEventNotification(LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC, true,
                                    MUSIC_PAUSE_CALLER_SPLASH);
}

// Releases the music under the same caller name that OnSplashAdded held it with; another name
// would leave the splash's hold in place. The music resumes only if no other caller still holds
// it.
void VelaEventSystem::OnSplashRemoved() {
    UnblockTouches();
    onSplashRemoved.Invoke();
    PauseGameMusicEventNotification(LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC, false,
                                    MUSIC_PAUSE_CALLER_SPLASH);
}

void VelaEventSystem::onStartAnimationEnded() {
    onStartAnimationEndedEvent.Invoke();
}

// --- JSON arguments ---------------------------------------------------------------------------

engine::Json VelaEventSystem::DeserializedJsonMessage(const std::string& message) {
    engine::Json payload;
    std::string error;
    // The reader never throws and refuses deep nesting and oversized text before building; what
    // it could not read is reported the way a reader's exception would be, before the line
    // the native side's developers look for.
    if (engine::ParseJson(message, payload, error)) {
        // Callers need only test is_object(), since anything else comes back as a null value.
        // Valid JSON of another kind, such as [1], logs only the last line below; text that cannot
        // be parsed logs both.
        if (payload.is_object()) return payload;
    } else {
        engine::Log::Error("VelaEventSystem::DeserializedJsonMessage: " + error);
    }
    engine::Log::Error("Didn't manage to convert from json string " + message);
    return engine::Json();
}

// --- location messages ------------------------------------------------------------------------

void VelaEventSystem::HandleLocationMessage(LocationMessage kind, const char* handlerName,
                                            const std::string& message) {
    if (VelaDebugMode())
        engine::Log::Info(std::string("VelaEventSystem : HostLocationMgrDelegate::") + handlerName +
                          " " + message);
    // The location has three outcomes: "ErrorLocation" stays when the message is unreadable or
    // lacks the key, a text replaces it, and a key that holds something else, null included, gives
    // none.
    NullableString location = "ErrorLocation";
    // Zero carries no music bit, so a message without attributes cannot raise a music event.
    int64_t attributes = 0;
    engine::Json payload = DeserializedJsonMessage(message);
    if (payload.is_object()) {
        if (payload.contains("location")) location = TextMember(payload, "location");
        auto it = payload.find("attributes");
        if (it != payload.end()) {
            std::optional<int64_t> value = Int64Value(*it);
            // A fraction such as 2.5, a text or null ends the method before the switch, so input,
            // music and subscribers are all left as they were.
            if (!value) {
                engine::Log::Error(
                    std::string("VelaEventSystem::") + handlerName +
                    " - \"attributes\" is not an integer, message dropped: " + message);
                return;
            }
            attributes = *value;
        }
    }
    // Shown blocks input and Closed frees it, in both cases before subscribers are told.
    // ShownFailed does not touch the block, as no Shown came before it to set one; it only gives
    // up the music hold. Loaded changes no state.
    switch (kind) {
        case LocationMessage::Loaded:
            onLocationLoadedEvent.Invoke(location, attributes);
            break;
        case LocationMessage::Shown:
            BlockTouches();
            onShownEvent.Invoke(location, attributes);
            break;
        case LocationMessage::ShownFailed:
            PauseGameMusicEventNotification(attributes, false, MUSIC_PAUSE_CALLER_LOC_MGR);
            onShownFailedEvent.Invoke(location, attributes);
            break;
        case LocationMessage::Closed:
            UnblockTouches();
            PauseGameMusicEventNotification(attributes, false, MUSIC_PAUSE_CALLER_LOC_MGR);
            onClosedEvent.Invoke(location, attributes);
            break;
    }
}

void VelaEventSystem::OnLocationLoaded(const std::string& message) {
    HandleLocationMessage(LocationMessage::Loaded, "OnLocationLoaded", message);
}
void VelaEventSystem::OnShown(const std::string& message) {
    HandleLocationMessage(LocationMessage::Shown, "OnShown", message);
}
void VelaEventSystem::OnShownFailed(const std::string& message) {
    HandleLocationMessage(LocationMessage::ShownFailed, "OnShownFailed", message);
}
void VelaEventSystem::OnClosed(const std::string& message) {
    HandleLocationMessage(LocationMessage::Closed, "OnClosed", message);
}

// The defaults differ from those of the other location messages: a missing key gives "" here, not
// "ErrorLocation", and a key that holds no text gives none. The event goes out even when the
// message cannot be read, so subscribers still learn that a location failed.
void VelaEventSystem::OnLocationFailed(const std::string& message) {
    if (VelaDebugMode())
        engine::Log::Info("VelaEventSystem : HostLocationMgrDelegate::OnLocationFailed " + message);
    NullableString location = std::string();
    NullableString error = std::string();
    engine::Json payload = DeserializedJsonMessage(message);
    if (payload.is_object()) {
        if (payload.contains("location")) location = TextMember(payload, "location");
        if (payload.contains("velaError")) error = TextMember(payload, "velaError");
    }
    onLocationFailedEvent.Invoke(location, error);
}

// --- music pause ------------------------------------------------------------------------------

void VelaEventSystem::PauseGameMusicEventNotification(int64_t attributes, bool pause,
                                                      const std::string& caller) {
    if (VelaMgr* mgr = VelaMgrOrNull()) {
        // An interstitial on screen owns the music state.
        IVelaLocationManagerService* locations = mgr->GetLocationManagerService();
        // Leaves before the table below is touched, so a call made while that view is visible
        // changes neither the caller's entry nor the music.
        if (locations && locations->IsViewVisible()) return;
    }
    // Each caller has one entry, found by name. Pausing twice under one name therefore counts
    // once, and a single release is enough. A released entry stays in the table with the value
    // false.
    auto entry = std::find_if(_musicPauseDic.begin(), _musicPauseDic.end(),
                              [&](const auto& e) { return e.first == caller; });
    if (entry == _musicPauseDic.end()) {
        _musicPauseDic.emplace_back(caller, pause);
    } else {
        entry->second = pause;
    }
    bool debug = VelaDebugMode();
    // Decided over all callers after this one's entry was updated. If A and B both hold the music
    // and A releases it, B's entry is still true and noneHeld ends false; when B releases it too,
    // noneHeld stays true and the resume may go out.
    bool noneHeld = true;
    for (const auto& [name, held] : _musicPauseDic) {
        if (debug)
            engine::Log::Info("Current music pause dictionary entry :: " + name + ", " +
                              BoolText(held));
        if (held) noneHeld = false;
    }
    // A pause is sent on each call, so subscribers can get true twice in a row, while a resume
    // waits until nobody holds the music. The bit is read from this call's attributes: without it
    // the table has changed but no event is sent.
    if ((attributes & LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC) != 0 &&
        (pause || noneHeld))
        pauseGameMusicEvent.Invoke(pause);
}

// --- rewarded ads -----------------------------------------------------------------------------

void VelaEventSystem::OnRewardedAdWillShow() {
    engine::Log::Info("VelaEventSystem::OnRewardedAdWillShow.");
    // What an earlier ad left half finished is wiped, so its close or result cannot complete this
    // one. rwDidShow is what later allows MissingCloseRecovery to act.
    rwClosed = false;
    rwGotResult = false;
    rewardedResult = false;
    rwDidShow = true;
    onRewardedAdWillShowEvent.Invoke();
}

// The result and the close may arrive in either order. Each handler notes its part and calls
// RewardedAdCompletionCheck, and whichever comes second gets through. With the reward first, that
// check stops at rwClosed; the close then passes both tests and subscribers get true.
void VelaEventSystem::OnRewardedAdShouldReward() {
    engine::Log::Info("VelaEventSystem::OnRewardedAdShouldReward.");
    rwGotResult = true;
    rewardedResult = true;
    RewardedAdCompletionCheck();
}

void VelaEventSystem::OnRewardedAdShouldNotReward() {
    engine::Log::Info("VelaEventSystem::OnRewardedAdShouldNotReward.");
    rwGotResult = true;
    rewardedResult = false;
    RewardedAdCompletionCheck();
}

void VelaEventSystem::OnRewardedAdDidClose() {
    engine::Log::Info("VelaEventSystem::OnRewardedAdDidClose.");
    rwClosed = true;
    // The music is released at the close without waiting for the result, which may come later.
    PauseGameMusicEventNotification(LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC, false,
                                    MUSIC_PAUSE_CALLER_REWARDED_ADS);
    RewardedAdCompletionCheck();
}

void VelaEventSystem::RewardedAdCompletionCheck() {
    if (!rwClosed) {
        engine::Log::Info("VelaEventSystem::OnRewardedAdDidCloseWithResult did not get close yet.");
        return;
    }
    if (!rwGotResult) {
        engine::Log::Info(
            "VelaEventSystem::OnRewardedAdDidCloseWithResult did not get result yet.");
        return;
    }
    engine::Log::Info("VelaEventSystem::OnRewardedAdDidCloseWithResult got result and close.");
    // Kept in a local because the reset below clears the member before the event is raised.
    bool result = rewardedResult;
    // Reset first: a subscriber may start the next rewarded ad from inside the event.
    rwClosed = false;
    rwGotResult = false;
    rewardedResult = false;
    rwDidShow = false;
    // The flags are reset even when nobody listens, so an unheard result is not carried over to
    // the next ad.
    if (onRewardedAdDidClosedWithResultEvent.listenerCount() > 0) {
        engine::Log::Info(
            "VelaEventSystem::OnRewardedAdDidCloseWithResult sent "
            "onRewardedAdDidClosedWithResultEvent");
        onRewardedAdDidClosedWithResultEvent.Invoke(result);
    }
}

void VelaEventSystem::HandleAdColonyMissingDidCloseEventWhenComingFromBackgroud(bool paused) {
    // Nothing happens on the way into the background; the recovery starts only on the return, when
    // paused is false.
    if (paused) return;
    StartCoroutine(MissingCloseRecovery());
}

engine::Coroutine VelaEventSystem::MissingCloseRecovery() {
    // Seven frame ends pass first, which gives close and result messages that are still on their
    // way time to be drained by Update. Only what is missing after that is made up.
    for (int frame = 0; frame < 7; ++frame) co_await engine::EndOfFrame();
    // RewardedAdCompletionCheck clears rwDidShow once both parts have arrived, so an ad that
    // finished normally during the wait ends here.
    if (!rwDidShow || (rwClosed && rwGotResult)) co_return;
    // A result that did not come counts as no reward, while one that did come is kept: with the
    // reward noted and the close missing, only the close is made up and subscribers get true.
    if (!rwGotResult) OnRewardedAdShouldNotReward();
    if (!rwClosed) OnRewardedAdDidClose();
}

// --- resume -----------------------------------------------------------------------------------

void VelaEventSystem::OnResumeEvent(AppLifeCycleResumeState state) {
    engine::Log::Info("VelaEventSystem: OnResumeEvent - " + EnumName(state));
    // The listeners are counted twice: here, so that no coroutine starts for nobody, and again in
    // RaiseResumeAtEndOfFrame, because they may have unsubscribed by the end of the frame.
    if (onResumeEvent.listenerCount() > 0) StartCoroutine(RaiseResumeAtEndOfFrame(state));
}

engine::Coroutine VelaEventSystem::RaiseResumeAtEndOfFrame(AppLifeCycleResumeState state) {
    co_await engine::EndOfFrame();
    if (onResumeEvent.listenerCount() > 0) onResumeEvent.Invoke(state);
}

// --- app-shelf sound --------------------------------------------------------------------------

void VelaEventSystem::onPlaySound(const std::string& path) {
    // Only the last loaded sound is kept. The same path plays from memory at once, without a look
    // at the file, so bytes changed on disk under that path go unnoticed until another sound has
    // taken its place. Another path starts a load.
    if (_appShelfAudioClipSourcePath && *_appShelfAudioClipSourcePath == path && _ac) {
        onPlaySoundEvent.Invoke(_ac);
        return;
    }
    StartCoroutine(LoadAppShelfSound(path));
}

// The path is taken by value because the coroutine outlives the caller's message; a reference
// would dangle after the first suspension.
engine::Coroutine VelaEventSystem::LoadAppShelfSound(std::string path) {
    std::shared_ptr<VelaAudioClipRequest> request = VelaAudioClipRequest::Load("file://" + path);
    // The lambda holds its own reference to the request, so the poll stays valid while the
    // coroutine is suspended. isDone() must be true before FinishAppShelfSound reads the error and
    // the clip.
    std::function<bool()> loaded = [request] { return request->isDone(); };
    co_await engine::Until(loaded);
    // Locals declared after a suspension point are fragile under GCC 12's coroutines; the rest
    // is a plain function.
    FinishAppShelfSound(path, *request);
}

void VelaEventSystem::FinishAppShelfSound(const std::string& path,
                                          const VelaAudioClipRequest& request) {
    std::string error = request.error();
    // A failed load returns before the cache is touched, so the earlier sound and its path stay
    // paired and can still be replayed.
    if (!error.empty()) {
        engine::Log::Warning("VelaEventSystem::onPlaySound: " + error);
        return;
    }
    _ac = request.clip();
    if (_ac) {
        // Set only together with a clip, since onPlaySound trusts the two to match. When loads
        // overlap, the one that finishes last stays in the cache, whichever was asked for first.
        _appShelfAudioClipSourcePath = path;
        onPlaySoundEvent.Invoke(_ac);
    }
}

// --- consent, cross-device store, permissions, engagement, purchases ---------------------------

void VelaEventSystem::OnRemoteConsentModeReady(const std::string& message) {
    engine::Log::Info("VelaEventSystem::OnRemoteConsentModeReady jsonMessage: " + message);
    // NONE stands for an unreadable message, a missing or non-text member and a name that is not
    // in the enum. The event goes out in those cases as well.
    ConsentFormType form = ConsentFormType::NONE;
    engine::Json payload = DeserializedJsonMessage(message);
    if (payload.is_object()) {
        if (NullableString name = TextMember(payload, "consentFormType"))
            form = ParseEnum<ConsentFormType>(*name, true).value_or(ConsentFormType::NONE);
    }
    if (OnRemoteConsentModeReadyEvent.listenerCount() > 0) {
        OnRemoteConsentModeReadyEvent.Invoke(form);
    } else {
        engine::Log::Info("VelaEventSystem::OnRemoteConsentModeReadyEvent is null");
    }
}

void VelaEventSystem::OnCDPStoreChange(const std::string& message) {
    if (OnCDPStoreChangeEvent.listenerCount() == 0) {
        // Nobody in the game decides: the SDK keeps its own handling.
        if (VelaMgr* mgr = VelaMgrOrNull()) {
            if (IVelaCrossDevicePersistency* store = mgr->GetCrossDevicePersistency())
                store->OnStoreChangeResponse(CDPResponse::INTERNAL_Vela);
        }
        return;
    }
    engine::Json payload = DeserializedJsonMessage(message);
    if (!payload.is_object()) return;
    NullableString keysChanged = TextMember(payload, "keysChanged");
    if (!keysChanged) return;
    // Only the whole number 1 selects ACCOUNT_CHANGE. A missing reason, another number or the text
    // "1" keeps this default, and the message is still delivered.
    CDPReason reason = CDPReason::SERVER_CHANGE;
    auto it = payload.find("reason");
    if (it != payload.end()) {
        std::optional<int64_t> value = Int64Value(*it);
        if (value && *value == 1) reason = CDPReason::ACCOUNT_CHANGE;
    }
    // "gold;level" reaches subscribers as two keys; an empty text gives one empty key, not an
    // empty list.
    OnCDPStoreChangeEvent.Invoke(Split(*keysChanged, ';'), reason);
}

// Reads the keys as OnCDPStoreChange does, but without a reason, and gives the store no answer
// when nobody listens: the message is then dropped unread.
void VelaEventSystem::OnCDPUpdate(const std::string& message) {
    if (OnCDPUpdateEvent.listenerCount() == 0) return;
    engine::Json payload = DeserializedJsonMessage(message);
    if (!payload.is_object()) return;
    NullableString keysChanged = TextMember(payload, "keysChanged");
    if (!keysChanged) return;
    OnCDPUpdateEvent.Invoke(Split(*keysChanged, ';'));
}

void VelaEventSystem::OnPermissionsRequestResult(const std::string& message) {
    engine::Log::Info("VelaEventSystem::OnPermissionsRequestResult jsonMessage: " + message);
    std::vector<std::string> parts = Split(message, ';');
    // The message is plain text with names and states in turn. "A;true;B;false" splits into four
    // parts, so pairs is 2, with the names at 0 and 2 and their states at 1 and 3. The division
    // drops an odd last part, such as the empty one after a closing ';'.
    size_t pairs = parts.size() / 2;
    std::vector<std::string> permissions;
    std::vector<bool> granted;
    permissions.reserve(pairs);
    granted.reserve(pairs);
    for (size_t k = 0; k < pairs; ++k) {
        permissions.push_back(parts[2 * k]);
        granted.push_back(IsTrueText(parts[2 * k + 1]));
    }
    // The app has no permission component to hand the answer to.
    OnRequestPermissionsResultEvent.Invoke(permissions, granted);
}

void VelaEventSystem::OnRequestEngagementComplete(const std::string& message) {
    if (OnRequestEngagementCompleteEvent.listenerCount() == 0) return;
    engine::Json payload = DeserializedJsonMessage(message);
    if (!payload.is_object()) return;
    NullableString decisionPoint = TextMember(payload, "decisionPoint");
    // Only the message itself has to be an object. Without a text decisionPoint subscribers get
    // none, and without an object under "parameters" they get this map as it was constructed.
    VelaMap parameters;
    auto it = payload.find("parameters");
    if (it != payload.end() && it->is_object()) parameters = *it;
    OnRequestEngagementCompleteEvent.Invoke(decisionPoint, parameters);
}

void VelaEventSystem::OnPurchase(const std::string& message) {
    engine::Json payload = DeserializedJsonMessage(message);
    if (!payload.is_object()) {
        engine::Log::Error("OnPurchase:: internal error: failed to parse action - " + message);
        return;
    }
    // The number of members picks the kind of purchase, not their names. {"productId":"p1"} has
    // one and goes to onStorePurchase; {"itemId":"hat","currencyId":"gem","amount":"30"} has three
    // and goes to onVCPurchase as "hat", 30, "gem". An extra member next to productId would move a
    // store purchase to the second path.
    if (payload.size() == 1) {
        if (onStorePurchase.listenerCount() == 0) return;
        NullableString productId = TextMember(payload, "productId");
        if (productId) onStorePurchase.Invoke(*productId);
        return;
    }
    if (onVCPurchase.listenerCount() == 0) return;
    NullableString itemId = TextMember(payload, "itemId");
    NullableString currencyId = TextMember(payload, "currencyId");
    NullableString amountText = TextMember(payload, "amount");
    // All three must be text, the amount included: 30 without quotes comes back from TextMember as
    // none, and no event is raised.
    if (!itemId || !currencyId || !amountText) return;
    std::optional<int> amount = ParseInt32(*amountText);
    if (!amount) return;
    onVCPurchase.Invoke(*itemId, *amount, *currencyId);
}

// --- platform life cycle ----------------------------------------------------------------------

IVelaAppLifeCycleManager* VelaEventSystem::AppLifeCycleManager() {
    VelaMgr* mgr = VelaMgrOrNull();
    // Null both when the SDK manager cannot exist and when it has no life-cycle manager, so each
    // caller tests the result.
    return mgr ? mgr->GetAppLifecycleManager() : nullptr;
}

void VelaEventSystem::onPaused() {
    if (IVelaAppLifeCycleManager* alm = AppLifeCycleManager()) alm->OnPaused();
}

void VelaEventSystem::onResumed() {
    IVelaAppLifeCycleManager* alm = AppLifeCycleManager();
    if (!alm) return;
    AppLifeCycleResumeState state = alm->OnResume();
    engine::Log::Info("velaService resume with state:" + EnumName(state));
    // ALCRS_NONE is logged but not passed on. Other states reach subscribers at once, not at the
    // end of the frame as through OnResumeEvent.
    if (state != AppLifeCycleResumeState::ALCRS_NONE) onResumeEvent.Invoke(state);
}

void VelaEventSystem::onStop() {
    if (IVelaAppLifeCycleManager* alm = AppLifeCycleManager()) alm->OnStop();
}

void VelaEventSystem::onStart() {
    if (IVelaAppLifeCycleManager* alm = AppLifeCycleManager()) alm->OnStart();
}

// This message and the three after it are only logged; their table entries give delivery by name a
// handler to find.
void VelaEventSystem::didFinishLaunchingWithOptions() {
    engine::Log::Info("NATIVE CALL didFinishLaunchingWithOptions");
}
void VelaEventSystem::applicationWillEnterForeground() {
    engine::Log::Info("NATIVE CALL applicationWillEnterForeground");
}
void VelaEventSystem::applicationDidFinishLaunching() {
    engine::Log::Info("NATIVE CALL applicationDidFinishLaunching");
}
void VelaEventSystem::willFinishLaunchingWithOptions() {
    engine::Log::Info("NATIVE CALL willFinishLaunchingWithOptions");
}
// The platform names lead to the same few handlers: entering the background ends in onPaused and
// becoming active in onResumed, while the Android messages further down use onStart, onStop and
// onResumed. A change to one of these therefore reaches both platforms.
void VelaEventSystem::applicationDidEnterBackground() {
    engine::Log::Info("NATIVE CALL applicationDidEnterBackground");
    onPaused();
}
void VelaEventSystem::applicationDidBecomeActive() {
    engine::Log::Info("NATIVE CALL applicationDidBecomeActive");
    onResumed();
}
void VelaEventSystem::applicationWillResignActive() {
    engine::Log::Info("NATIVE CALL applicationWillResignActive");
    if (IVelaAppLifeCycleManager* alm = AppLifeCycleManager()) alm->ApplicationWillResignActive();
}
void VelaEventSystem::OnNativeAndroidStart() {
    engine::Log::Info("NATIVE CALL OnNativeAndroidStart");
    onStart();
}
void VelaEventSystem::OnNativeAndroidStop() {
    engine::Log::Info("NATIVE CALL OnNativeAndroidStop");
    onStop();
}
void VelaEventSystem::OnNativeAndroidResume() {
    engine::Log::Info("NATIVE CALL OnNativeAndroidResume");
    onResumed();
}
void VelaEventSystem::OnNativeAndroidDestroy() {
    engine::Log::Info("NATIVE CALL OnNativeAndroidDestroy");
    // The native activity is going away: from now on Instance() answers none.
    MarkApplicationQuitting();
}
void VelaEventSystem::OnNativeAndroidBackPressed() {
    engine::Log::Info("NATIVE CALL OnNativeAndroidBackPressed");
}

// --- synchronous queries ----------------------------------------------------------------------

std::string VelaEventSystem::OnGetSceneName() {
    // This query and the three after it run on the thread that asks, so a function subscribed to
    // them must be able to run off the main thread and should only read.
    if (onGetSceneName.empty()) return Answer(std::nullopt);
    // There are two levels of none: the outer one when no live handler ran, the inner one when the
    // handler gave no name. Both end as no answer, while an empty name is a real answer.
    std::optional<NullableString> name = onGetSceneName.Invoke();
    if (!name || !*name) return Answer(std::nullopt);
    return AnswerJson("sceneName", **name);
}

// Needs an object with a text productId: for {"productId":"p1"} and a subscriber that gives "1.99"
// the answer holds priceString "1.99". Each step that fails gives no answer at all, so the native
// side does not mistake a failure for an empty price.
std::string VelaEventSystem::OnGetPriceString(const std::string& message) {
    if (onGetPriceString.empty()) return Answer(std::nullopt);
    engine::Json payload = DeserializedJsonMessage(message);
    if (!payload.is_object()) return Answer(std::nullopt);
    NullableString productId = TextMember(payload, "productId");
    if (!productId) return Answer(std::nullopt);
    std::optional<NullableString> price = onGetPriceString.Invoke(*productId);
    if (!price || !*price) return Answer(std::nullopt);
    return AnswerJson("priceString", **price);
}

std::string VelaEventSystem::OnGetCurrencyBalance(const std::string& message) {
    if (onGetCurrencyBalance.empty()) return Answer(std::nullopt);
    engine::Json payload = DeserializedJsonMessage(message);
    if (!payload.is_object()) return Answer(std::nullopt);
    NullableString currencyId = TextMember(payload, "currencyId");
    if (!currencyId) return Answer(std::nullopt);
    std::optional<int> balance = onGetCurrencyBalance.Invoke(*currencyId);
    // The optional keeps a balance of 0, which is a real answer, apart from the case where no live
    // handler ran.
    if (!balance) return Answer(std::nullopt);
    // The native side reads the balance as text.
    return AnswerJson("currencyBalance", std::to_string(*balance));
}

std::string VelaEventSystem::OnIsReadyForSale(const std::string& message) {
    if (onIsReadyForStoreSale.empty()) return Answer(std::nullopt);
    engine::Json payload = DeserializedJsonMessage(message);
    bool parsed = false;
    bool ready = false;
    // The same rule as in OnPurchase: exactly one member means a store sale, and any other object
    // is read as an item sale.
    if (payload.is_object() && payload.size() == 1) {
        if (NullableString productId = TextMember(payload, "productId")) {
            parsed = true;
            std::optional<bool> answer = onIsReadyForStoreSale.Invoke(*productId);
            // Once the message is understood, a missing handler counts as "not ready" and the
            // answer is "False". A message that is not understood leaves parsed false and gets no
            // answer.
            ready = answer.value_or(false);
        } else {
            engine::Log::Error(
                "VelaEventSystem:: OnIsReadyForSale, could not parse productId for store sale.");
        }
    } else {
        // An unreadable message lands here too; the three texts then stay none and the error
        // branch below reports it.
        NullableString itemId, currencyId, amountText;
        if (payload.is_object()) {
            itemId = TextMember(payload, "itemId");
            currencyId = TextMember(payload, "currencyId");
            amountText = TextMember(payload, "amount");
        }
        std::optional<int> amount = amountText ? ParseInt32(*amountText) : std::nullopt;
        if (itemId && currencyId && amount) {
            parsed = true;
            std::optional<bool> answer = onIsReadyForVCSale.Invoke(*itemId, *amount, *currencyId);
            ready = answer.value_or(false);
        } else {
            engine::Log::Error(
                "VelaEventSystem:: OnIsReadyForSale, could not parse itemId, amount or currencyId "
                "for vc sale.");
        }
    }
    if (!parsed) {
        engine::Log::Error("OnIsReadyForSale:: internal error: failed to parse action - " +
                           message);
        return Answer(std::nullopt);
    }
    return AnswerJson("result", ready ? "True" : "False");
}

// --- managed-side operations ------------------------------------------------------------------

engine::CoroutineHandle VelaEventSystem::ExecCoroutine(engine::Coroutine routine) {
    return StartCoroutine(std::move(routine));
}

void VelaEventSystem::NotifyOnSocialAuthenticate(bool success) {
    onSocialAuthenticate.Invoke(success);
}
void VelaEventSystem::NotifyOnBillingInit(BillerErrors error) {
    onBillingInit.Invoke(error);
}
void VelaEventSystem::NotifyOnBillingPurchased(const PurchaseIAPResult& result) {
    onBillingPurchased.Invoke(result);
}
void VelaEventSystem::NotifyOnBillingPurchaseRestored(bool restored) {
    onBillingPurchaseRestored.Invoke(restored);
}

int VelaEventSystem::CallGetPlayerScore() {
    // -1 stands for "no live handler". With several handlers the last one's score counts.
    return OnGetPlayerScore.Invoke().value_or(-1);
}

void VelaEventSystem::CallSocialSignOutEvent() {
    onSocialSignOut.Invoke();
}

std::string VelaEventSystem::Name() {
    return gameObject() ? gameObject()->name : std::string();
}

// --- native callbacks -------------------------------------------------------------------------

void VelaEventSystem::RegisterNativeCallback(const std::string& message,
                                             VelaNativeStringCallback cb) {
    if (!cb) return;
    NativeEventsDict& dict = _nativeEventsDict();
    std::unique_lock<std::shared_mutex> lock(dict.mutex);
    std::vector<VelaNativeStringCallback>& list = dict.callbacks[message];
    // A callback already in the list is not added again, so registering twice does not queue each
    // of its messages twice.
    if (std::find(list.begin(), list.end(), cb) == list.end()) list.push_back(cb);
}

void VelaEventSystem::UnregisterNativeCallback(const std::string& message,
                                               VelaNativeStringCallback cb) {
    NativeEventsDict& dict = _nativeEventsDict();
    std::unique_lock<std::shared_mutex> lock(dict.mutex);
    auto it = dict.callbacks.find(message);
    if (it == dict.callbacks.end()) return;
    auto& list = it->second;
    // The list may end up empty but keeps its place in the map. VelaEventCallbackFromNative treats
    // an empty list like a missing one and delivers by name.
    list.erase(std::remove(list.begin(), list.end(), cb), list.end());
}

// The native side calls these on its own thread; the handlers they stand for change the game's
// state, so they run on the main thread like any message by name.
void VelaEventSystem::CallbackApplicationWillResignActive(const std::string& param) {
    PostToMainThread("applicationWillResignActive", param, InboxRoute::ByName);
}
void VelaEventSystem::CallbackApplicationDidEnterBackground(const std::string& param) {
    PostToMainThread("applicationDidEnterBackground", param, InboxRoute::ByName);
}
void VelaEventSystem::CallbackOnRewardedAdWillShow(const std::string& param) {
    PostToMainThread("OnRewardedAdWillShow", param, InboxRoute::ByName);
}

void VelaEventSystem::RegisterNativeCallbacksAfterVelaInitialization() {
    // The native entries are hooked up before the callbacks are registered. A message that arrives
    // in between finds no callback and is posted by name, which is also what the three callbacks
    // do, so it reaches the same handler.
    native::velaRegisterEventSystemCallbacks(
        &VelaEventSystem::VelaEventCallbackFromNative,
        &VelaEventSystem::VelaEventCallbackFromNativeWithReturn);
    RegisterNativeCallback("applicationWillResignActive",
                           &VelaEventSystem::CallbackApplicationWillResignActive);
    RegisterNativeCallback("applicationDidEnterBackground",
                           &VelaEventSystem::CallbackApplicationDidEnterBackground);
    RegisterNativeCallback("OnRewardedAdWillShow", &VelaEventSystem::CallbackOnRewardedAdWillShow);
}

void VelaEventSystem::VelaEventCallbackFromNative(const NullableString& message,
                                                  const NullableString& param) {
    // From here on none and an empty parameter are the same thing.
    std::string parameter = param.value_or(std::string());
    if (!message) {
        engine::Log::Error("VelaEventSystem::VelaEventCallbackFromNative( NULL , " + parameter +
                           " )");
        return;
    }
    engine::Log::Info("VelaEventSystem::VelaEventCallbackFromNative( " + *message + " , " +
                      parameter + " )");
    std::vector<VelaNativeStringCallback> callbacks;
    {
        NativeEventsDict& dict = _nativeEventsDict();
        std::shared_lock<std::shared_mutex> lock(dict.mutex);
        auto it = dict.callbacks.find(*message);
        // The list is copied, so a change made while the callbacks run does not disturb the loop;
        // one that is unregistered meanwhile may still be called this once.
        if (it != dict.callbacks.end()) callbacks = it->second;
    }
    // Called outside the lock, so a callback may register or unregister.
    for (VelaNativeStringCallback cb : callbacks) cb(parameter);
    // Registered callbacks take the place of delivery by name. The three above post their message
    // themselves, so posting it here as well would run their handler twice.
    if (!callbacks.empty()) return;
    // The native side calls from a thread of its own: the message is delivered by name on the
    // main thread, at the next frame.
    PostToMainThread(*message, parameter, InboxRoute::ByName);
}

bool VelaEventSystem::PostToMainThread(const std::string& name, const NullableString& param,
                                       InboxRoute route) {
    // False means the message was dropped because no instance is live. True only means it is
    // queued: the instance can still go away before Update drains the inbox.
    if (!LiveInstance()) return false;
    Inbox& inbox = _inbox();
    std::lock_guard<std::mutex> lock(inbox.mutex);
    inbox.items.push_back({name, param, route});
    return true;
}

size_t VelaEventSystem::PendingInboxCount() {
    Inbox& inbox = _inbox();
    std::lock_guard<std::mutex> lock(inbox.mutex);
    return inbox.items.size();
}

void VelaEventSystem::DrainInbox() {
    std::vector<InboxItem> items;
    {
        Inbox& inbox = _inbox();
        std::lock_guard<std::mutex> lock(inbox.mutex);
        // The whole inbox is taken in one swap, so the lock is free while handlers run. A handler
        // may post again without blocking on the mutex, and what it posts waits for the next
        // frame, so a message that posts itself cannot keep this loop going.
        items.swap(inbox.items);
    }
    for (const InboxItem& item : items) {
        // A handler may tear the SDK down (OnNativeAndroidDestroy): what follows is dropped, as
        // the native entries drop messages once the instance is gone.
        if (LiveInstance() != this) return;
        try {
            // Delivery by name passes "" for none. The bridge route looks the handler up again and
            // passes over a name it does not find; its message form was tested before queueing,
            // and InvokeHandler tests it once more.
            if (item.route == InboxRoute::ByName) {
                gameObject()->SendMessage(item.name, item.param.value_or(std::string()));
            } else if (const engine::MessageEntry* entry = FindNonPublicHandler(item.name)) {
                InvokeHandler(*entry, item.param);
            }
        } catch (const std::exception& e) {
            // One bad message must not cost the others waiting behind it.
            engine::Log::Error("VelaEventSystem: message " + item.name + " failed: " + e.what());
        }
    }
}

// Answers a native query on the calling thread. It gives none, with a log line, when the message
// is none, the instance or the name is missing, the handler is not found or is not a query, the
// handler has no answer, or a std::exception is thrown.
NullableString VelaEventSystem::VelaEventCallbackFromNativeWithReturn(
    const NullableString& methodName, const NullableString& message) {
    VelaEventSystem* instance = LiveInstance();
    std::string name = methodName.value_or(std::string());
    engine::Log::Info("VelaEventCallbackFromNativeWithReturn:: " + name + ", " +
                      message.value_or(std::string()) + ". Instance = " + InstanceText(instance));
    const std::string notString = "VelaEventCallbackFromNativeWithReturn:: " + name +
                                  " - return object is null or not string.";
    // Only a none message stops here. An empty one goes on, because that is how a query without an
    // argument, such as OnGetSceneName, is called.
    if (!message) {
        engine::Log::Info(notString);
        return std::nullopt;
    }
    const engine::MessageEntry* entry =
        instance && methodName ? instance->FindNonPublicHandler(*methodName) : nullptr;
    if (!entry) {
        engine::Log::Info("VelaEventCallbackFromNativeWithReturn:: " + name + " - not found.");
        return std::nullopt;
    }
    // Only a query answers on the caller's thread; a handler that changes the game runs on the
    // main thread, later, and so has no answer to give now. A message of the wrong form fails
    // below as it would have run.
    if (!IsSynchronousQuery(name) && FitsArgumentForm(*entry, message)) {
        PostToMainThread(name, message, InboxRoute::Bridge);
        engine::Log::Info("VelaEventCallbackFromNativeWithReturn:: " + name +
                          " - not a query: handed to the main thread, no answer.");
        return std::nullopt;
    }
    try {
        std::optional<std::string> answer = instance->InvokeHandler(*entry, message);
        if (answer) return answer;
        engine::Log::Info(notString);
        return std::nullopt;
    } catch (const std::exception& e) {
        engine::Log::Error("VelaEventCallbackFromNativeWithReturn:: " + name +
                           " - invocation failed: " + e.what());
        return std::nullopt;
    }
}

// --- input blocking ---------------------------------------------------------------------------

void VelaEventSystem::BlockTouches() {
    // May run again while input is already blocked, as BlockTouchesIfNeeded does, to cover new
    // cameras and canvases. Earlier records must survive such a pass, or the blocked values would
    // later be restored as the originals. Blocks are not counted: one UnblockTouches ends them
    // all. Subscribers are told true on each pass.
    OnBlockTouchesEvent.Invoke(true);
    _touchesBlocked = true;
    onBlockTouches.Invoke(true);

    for (engine::Camera* camera : engine::Camera::allCameras()) {
        uint64_t id = camera->GetInstanceID();
        // The id must match and the recorded pointer must still be set, so a record whose camera
        // is gone does not stand in for another. A camera with mask 5 is recorded with 5 and set
        // to 0; the next pass finds that record and does not save the 0.
        bool recorded =
            std::any_of(_cameraEventMasks.begin(), _cameraEventMasks.end(),
                        [&](const RecordedCamera& r) { return r.id == id && r.camera; });
        if (!recorded) _cameraEventMasks.push_back({camera, id, camera->eventMask});
        camera->eventMask = 0;
    }

    std::vector<engine::Canvas*> canvases = engine::FindObjectsOfType<engine::Canvas>();
    // BlockTouchesIfNeeded compares this count with the current one to notice canvases that came
    // or went.
    _numOfCanvases = static_cast<int>(canvases.size());
    for (engine::Canvas* canvas : canvases) {
        // A group the blocker added and an unblock earlier in this frame destroyed is still
        // attached until the frame ends; taking it would leave the canvas live once it goes.
        engine::CanvasGroup* group = nullptr;
        for (engine::CanvasGroup* candidate :
             canvas->gameObject()->GetComponents<engine::CanvasGroup>()) {
            if (!candidate->destroyRequested()) {
                group = candidate;
                break;
            }
        }
        if (!group) {
            group = canvas->gameObject()->AddComponent<engine::CanvasGroup>();
            // Groups added here are listed apart from those that were already there, because
            // UnblockTouches destroys them instead of restoring recorded values.
            _addedCanvasGroupsComponenets.emplace_back(group);
        } else {
            // A group handled in an earlier pass already holds false in both fields; the two
            // searches keep that from being recorded as its original state.
            bool added = std::any_of(
                _addedCanvasGroupsComponenets.begin(), _addedCanvasGroupsComponenets.end(),
                [&](const engine::ObjectPtr<engine::CanvasGroup>& g) { return g.get() == group; });
            bool recorded = std::any_of(
                _existedCanvasGroupsComponenets.begin(), _existedCanvasGroupsComponenets.end(),
                [&](const RecordedCanvasGroup& r) { return r.group.get() == group; });
            // Every group the blocker changes is recorded as it was, so unblocking restores it
            // exactly (a non-interactive group that blocked raycasts keeps blocking them).
            if (!added && !recorded)
                _existedCanvasGroupsComponenets.push_back(
                    {group, group->interactable, group->blocksRaycasts});
        }
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

// Undoes the block in one go, however often it was applied: groups that existed get their recorded
// values, added ones are destroyed, and cameras get their masks back. Each list is then cleared,
// so the next block records afresh. A pointer whose object is gone reads as null and is skipped.
void VelaEventSystem::UnblockTouches() {
    OnBlockTouchesEvent.Invoke(false);
    _touchesBlocked = false;
    onBlockTouches.Invoke(false);

    for (RecordedCanvasGroup& r : _existedCanvasGroupsComponenets) {
        if (engine::CanvasGroup* group = r.group) {
            group->interactable = r.interactable;
            group->blocksRaycasts = r.blocksRaycasts;
        }
    }
    _existedCanvasGroupsComponenets.clear();

    for (engine::ObjectPtr<engine::CanvasGroup>& g : _addedCanvasGroupsComponenets) {
        if (engine::CanvasGroup* group = g) {
            // The group stays attached until the frame ends, so it is opened first; otherwise its
            // canvas would refuse input for the rest of this frame.
            group->interactable = true;
            group->blocksRaycasts = true;
            engine::Object::Destroy(group);
        }
    }
    _addedCanvasGroupsComponenets.clear();

    for (RecordedCamera& r : _cameraEventMasks) {
        if (engine::Camera* camera = r.camera) camera->eventMask = r.eventMask;
    }
    _cameraEventMasks.clear();
}

// Called by Update on each frame while input is blocked, to catch what appeared since the last
// pass. It compares the active scene, the number of cameras, the last camera and the number of
// canvases with the remembered values, and runs BlockTouches again on a difference.
void VelaEventSystem::BlockTouchesIfNeeded() {
    std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
    // Each use tests for an empty list first, since back() on an empty vector is undefined.
    auto lastCameraId = [&cameras]() -> int64_t {
        return static_cast<int64_t>(cameras.back()->GetInstanceID());
    };
    auto cameraCount = static_cast<int>(cameras.size());

    // Repeats the block two checks after a scene load was noticed. The check that sees the load
    // sets the counter to 1 further down, the next raises it to 2, and the third lands here and
    // resets it. A second load during the count can make it 3, hence ">=".
    if (_levelWasLoaded >= 2) {
        _levelWasLoaded = 0;
        _numOfCameras = cameraCount;
        // Whatever the member's name says, it holds the id of the last camera in the list, the one
        // compared further down.
        if (!cameras.empty()) _firstCameraId = lastCameraId();
        BlockTouches();
    } else if (_levelWasLoaded > 0) {
        ++_levelWasLoaded;
    }
    if (_sceneLoadSeen) {
        _sceneLoadSeen = false;
        ++_levelWasLoaded;
    }

    engine::Scene* active = engine::SceneManager::GetActiveScene();
    // Without an active scene the index is -1, which is then compared like any other.
    int activeIndex = active ? active->buildIndex : -1;
    if (activeIndex == _prevLevelIndex) {
        if (cameraCount != _numOfCameras) {
            _numOfCameras = cameraCount;
            if (!cameras.empty()) _firstCameraId = lastCameraId();
            BlockTouches();
        } else if (!cameras.empty()) {
            _cid = lastCameraId();
            // With an unchanged count, a different last camera shows that one was replaced: going
            // from cameras 1 and 2 to 1 and 3 keeps the count at 2 and only the id differs.
            if (_cid != _firstCameraId) {
                _firstCameraId = _cid;
                BlockTouches();
            }
        }
    } else {
        // The remembered values are brought up to the new scene before blocking, so the next check
        // compares against it and does not block again for the same change.
        _prevLevelIndex = activeIndex;
        _numOfCameras = cameraCount;
        if (!cameras.empty()) _firstCameraId = lastCameraId();
        BlockTouches();
    }

    // A canvas that appeared while blocked (a popup opened under the overlay) would otherwise
    // take pointer input until the next camera or scene change.
    if (_touchesBlocked &&
        static_cast<int>(engine::FindObjectsOfType<engine::Canvas>().size()) != _numOfCanvases)
        BlockTouches();
}

}  // namespace Corvane::Plugins::Vela
