// VelaWrapper: the facade's operations, its promises and the SDK event handlers.
#include "services/vela_wrapper.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/scene/component_registry.h"
#include "sdk/contracts/i_vela_banners.h"
#include "sdk/contracts/i_vela_billing.h"
#include "sdk/contracts/i_vela_crash_tool.h"
#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/contracts/i_vela_rate_us.h"
#include "sdk/contracts/i_vela_rewarded_ads.h"
#include "sdk/events/vela_event_system.h"
#include "services/network_check.h"
#include "services/no_internet_hud.h"
#include "services/vela_service_source.h"

namespace Corvane {

using Plugins::Vela::NullableString;
using Plugins::Vela::VelaEventSystem;

namespace {

// Indexed by the numeric value of VelaLocation, so the order here must match the enum: replayLevel
// is 5 and so must be the sixth entry. A new location needs an entry in both places and a larger
// array size.
constexpr std::array<const char*, 12> kLocationNames = {"sceneTransitions",
                                                        "sessionStart",
                                                        "moreApps",
                                                        "moreAppsInThisSeries",
                                                        "backToMainMenu",
                                                        "replayLevel",
                                                        "preLevel",
                                                        "postLevel",
                                                        "fail",
                                                        "retry",
                                                        "inScene",
                                                        "achievementWon"};

// Asks for the current source on each call instead of keeping a reference, so a source put in
// place by VelaServiceSource::Set takes effect at the next use.
VelaServiceSource& Sdk() {
    return VelaServiceSource::Current();
}

// Setup registers this with the promise helpers. It only logs the exception's text, and nothing is
// rethrown.
void PromiseOnUnhandledException(std::exception_ptr error) {
    engine::Log::Error(engine::PromiseHelpers::ExceptionText(error));
}

// The events start with a handler that does nothing, so raising them never needs a check.
void AddNoOpHandlers() {
    VelaWrapper::BlockTouchesEvent.AddListener([](bool) {});
    VelaWrapper::OnBillingReady.AddListener([](bool) {});
}
// Its constructor runs during static initialisation and installs the handlers before main starts.
// The two events are inline members defined in the header above this object, so they are already
// constructed by then.
struct NoOpHandlers {
    NoOpHandlers() { AddNoOpHandlers(); }
} g_noOpHandlers;

// False both for a slot that was never filled and for one whose promise is already settled. The
// handlers rely on this to ignore events that answer no open request.
template <class T>
bool Pending(const std::optional<engine::Promise<T>>& slot) {
    return slot && slot->IsPending();
}

// Dereferences the slot without a check, so callers must first make sure it holds a promise, as
// the closed and failed handlers do.
template <class T>
std::string StateText(const std::optional<engine::Promise<T>>& slot) {
    return engine::PromiseStateName(slot->CurState());
}

}  // namespace

std::string VelaWrapper::LocationName(VelaLocation location) {
    const auto i = static_cast<int32_t>(location);
    // The value may be cast from any integer, so both ends are checked before indexing: 11 gives
    // "achievementWon", while 12 and -1 give "12" and "-1".
    if (i >= 0 && i < static_cast<int32_t>(kLocationNames.size()))
        return kLocationNames[static_cast<size_t>(i)];
    return std::to_string(i);
}

VelaWrapper* VelaWrapper::Instance() {
    if (VelaWrapper* wrapper = _instance.get()) return wrapper;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    return go->AddComponent<VelaWrapper>();  // Awake registers it and adds the NetworkCheck
}

void VelaWrapper::Awake() {
    if (VelaWrapper* first = _instance.get(); first && first != this) {
        // One facade per run: a second one would subscribe again and start a second ping loop.
        engine::Log::Error("VelaWrapper: a second facade on \"" + gameObject()->name +
                           "\" was refused; the one on \"" + first->gameObject()->name +
                           "\" stays");
        // Its connectivity checker goes with it, unless it is the first facade's own.
        NetworkCheck* check = GetComponent<NetworkCheck>();
        // When both facades sit on the same object, GetComponent can return the checker the first
        // one is using. Destroying that would leave the surviving facade without a connectivity
        // check.
        if (check && check != first->networkCheck()) engine::Object::Destroy(check);
        engine::Object::Destroy(this);
        return;
    }
    // Registered before the checker is added, so an Instance() call made in the meantime finds
    // this facade instead of creating another.
    _instance = this;
    networkCheck_ = GetComponent<NetworkCheck>();
    // A checker already placed on the object is reused, and one is added only when there is none,
    // so the facade does not start a second ping loop.
    if (!networkCheck_) networkCheck_ = gameObject()->AddComponent<NetworkCheck>();
    engine::Object::DontDestroyOnLoad(gameObject());
}

void VelaWrapper::NoInternetMessage() {
    if (NetworkCheck* check = networkCheck())
        check->ShowNoInternetConnectionMessage();
    else
        NoInternetHUD::Show();
}

void VelaWrapper::OnDestroy() {
    // A refused second facade is destroyed too. The comparison keeps its destruction from clearing
    // the pointer to the one that stays.
    if (_instance.get() == this) _instance = nullptr;
}

engine::Promise<> VelaWrapper::Setup() {
    engine::PromiseHelpers::UnhandledException.Add(&PromiseOnUnhandledException);
    engine::Promise<> promise;
    // The SDK starts before the listeners below are attached, so its ready message may already
    // have been received by then. The velaReadyReceived check further down covers that case.
    Sdk().Setup(std::nullopt, std::nullopt);

    VelaEventSystem* events = VelaEventSystem::Instance();
    VelaWrapper* wrapper = Instance();
    if (!events) return promise;  // the application is quitting

    // The flag goes true once; every Setup promise resolves when the SDK is ready, also one
    // asked for after the ready message (the main scene's second Setup, or a first Setup that
    // comes after the native side already spoke).
    auto onReady = [promise] {
        VelaWrapper* w = Instance();
        if (!w->IsVelaReady()) w->SetVelaReady();
        // The handler can run more than once, from the direct call below and again from the event.
        // The check keeps a settled promise from being resolved twice.
        if (promise.IsPending()) promise.Resolve();
    };
    events->onVelaReady.AddListener(onReady);
    // Subscribing first and then testing the flag covers both orders: a ready message that came
    // earlier is handled here, and one still to come reaches the listener.
    if (events->velaReadyReceived()) onReady();

    if (Plugins::Vela::IVelaBilling* billing = Sdk().GetBilling()) {
        // Not ready until onBillingInit reports success. The listeners are attached before
        // InitBilling so that an answer sent during that call is not missed.
        wrapper->_isBillingReady = false;
        events->onBillingPurchased.AddListener(wrapper,
                                               &VelaWrapper::VelaEvents_BillingPurchaseComplete);
        events->onBillingPurchaseRestored.AddListener(
            wrapper, &VelaWrapper::VelaEvents_BillingPurchaseRestored);
        events->onBillingInit.AddListener(wrapper, &VelaWrapper::VelaEvents_onBillingInit);
        billing->InitBilling();
    }

    events->onClosedEvent.AddListener(wrapper, &VelaWrapper::VelaEvents_onLocationClosed);
    events->onShownEvent.AddListener(wrapper, &VelaWrapper::VelaEvents_onLocationShown);
    events->onShownFailedEvent.AddListener(wrapper, &VelaWrapper::VelaEvents_onLocationFailedEvent);
    events->onRewardedAdDidClosedWithResultEvent.AddListener(wrapper, &VelaWrapper::HandleRvResult);
    events->onResumeEvent.AddListener(wrapper, &VelaWrapper::VelaEvent_onResumed);
    return promise;
}

void VelaWrapper::AppIsReady() {
    Sdk().AppIsReady();
}

void VelaWrapper::SetDebugMode(bool value) {
    // The switch is stored even when the SDK is not ready yet. Banners are touched only once it is
    // ready, and a switch made earlier is not applied to them afterwards.
    DebugDisableAd = value;
    if (!Instance()->IsVelaReady()) return;
    if (Plugins::Vela::IVelaBanners* banners = Sdk().GetBannersService()) {
        if (value)
            banners->Hide();
        else
            banners->Show();
    }
}

void VelaWrapper::AddBreadCrumb(const std::string& breadCrumb) {
    if (auto* crashTool = Sdk().GetCrashMonitoringToolService())
        crashTool->AddBreadCrumb(breadCrumb);
}

// ---- rewarded video ----

bool VelaWrapper::IsRVReady() {
    // The order decides the answer: the debug switch wins over everything, then an absent service
    // falls back to GrantRewardedWithoutNetwork, and only a present service is asked, which also
    // needs the SDK to be ready.
    if (DebugDisableAd) return true;
    auto* rewarded = Sdk().GetRewardedAdsService();
    if (!rewarded) return GrantRewardedWithoutNetwork;
    return IsVelaReady() && rewarded->IsAdReady();
}

engine::Promise<bool> VelaWrapper::ShowRV() {
    engine::Promise<bool> promise;
    // Stored before ShowAd is called, so that a result arriving during that call finds its
    // promise. The slot holds one request, the latest.
    _showRVPromise = promise;
    if (DebugDisableAd) {
        promise.Resolve(true);
    } else if (GrantRewardedWithoutNetwork && !Sdk().GetRewardedAdsService()) {
        engine::Log::Info("VelaWrapper ShowRV: no rewarded video network, granted at once");
        promise.Resolve(true);
    } else if (IsRVReady()) {
        // The service cannot be absent here. With the debug switch off and no service, IsRVReady
        // returns GrantRewardedWithoutNetwork, and the branch above has already taken the case
        // where that is true. HandleRvResult settles the promise later.
        Sdk().GetRewardedAdsService()->ShowAd();
    } else {
        promise.Resolve(false);
    }
    return promise;
}

void VelaWrapper::HandleRvResult(bool success) {
    // With every Setup call subscribing again, one video may report its result twice. The first
    // report settles the promise, and the second ends here with a warning.
    if (!Pending(_showRVPromise)) {
        engine::Log::Warning("get rv result, promise is null!");
        return;
    }
    // A local copy is resolved instead of the slot, because a continuation may call ShowRV again
    // and overwrite the slot while Resolve is still running.
    engine::Promise<bool> promise = *_showRVPromise;
    promise.Resolve(success);
}

// ---- rate us ----

void VelaWrapper::RequestRateUsNeverShow() {
    if (auto* rateUs = Sdk().GetRateUs()) rateUs->NeverShow();
}

void VelaWrapper::RequestRateUs(bool userAction) {
    if (auto* rateUs = Sdk().GetRateUs()) rateUs->Show(userAction);
}

bool VelaWrapper::RequestRateUsLargeSatisfactionPoint() {
    if (auto* rateUs = Sdk().GetRateUs()) return rateUs->LargeSatisfactionPointReached();
    // Without a rate-us service the point counts as reached only in the macOS editor, and on other
    // platforms the answer is false.
    return engine::Application::platform == engine::RuntimePlatform::OSXEditor;
}

// ---- purchases ----

engine::Promise<PurchaseResult> VelaWrapper::PurchaseItem(const std::string& itemId) {
    engine::Promise<PurchaseResult> promise;
    // Purchases and restores share this slot, so either billing event settles whichever request
    // was made last. It is filled before billing is called so that an immediate answer finds it.
    _purchasePromise = promise;
    NetworkCheck* check = networkCheck();
    // A missing checker counts as being offline. The request then fails at once and billing is not
    // asked.
    if (!check || !check->HasInternetConnection()) {
        NoInternetMessage();
        promise.Resolve(PurchaseResult(itemId, false));
    } else if (auto* billing = Sdk().GetBilling()) {
        // Nothing is resolved on this path. The promise stays pending until a billing event
        // arrives.
        billing->PurchaseItem(itemId);
    } else {
        promise.Resolve(PurchaseResult(itemId, false));
    }
    return promise;
}

engine::Promise<PurchaseResult> VelaWrapper::RequestRestorePurchases(
    bool raise_not_internet_event) {
    engine::Promise<PurchaseResult> promise;
    _purchasePromise = promise;
    NetworkCheck* check = networkCheck();
    if (!check || !check->HasInternetConnection()) {
        // A restore concerns no single product, so its results carry no item id, whether it fails
        // here or is answered by the restored event. The promise is settled before the overlay is
        // asked for, and the flag affects only the overlay.
        promise.Resolve(PurchaseResult(std::nullopt, false));
        if (raise_not_internet_event) NoInternetMessage();
        return promise;
    }
    engine::Log::Info("Vela Wrapper::Requesting Restore Purchase");
    if (auto* billing = Sdk().GetBilling()) {
        engine::Log::Info("Vela Wrapper::Restoring Purchases");
        billing->RestorePurchases();
    } else {
        engine::Log::Info("Vela Wrapper::Billing Services::Null");
        promise.Resolve(PurchaseResult(std::nullopt, false));
    }
    return promise;
}

void VelaWrapper::ForceRestore() {
    // Takes the path of a successful restore event without contacting billing. It settles an open
    // purchase or restore request as successful and does nothing when none is pending.
    VelaEvents_BillingPurchaseRestored(true);
}

void VelaWrapper::VelaEvents_BillingPurchaseComplete(const PurchaseIAPResult& result) {
    if (!Pending(_purchasePromise)) return;
    engine::Promise<PurchaseResult> promise = *_purchasePromise;
    // The item id comes from the SDK's answer, not from the request that is waiting. Any code
    // other than Success becomes an unsuccessful result.
    promise.Resolve(
        PurchaseResult(result.purchasedItem.id, result.result == PurchaseIAPResultCode::Success));
}

void VelaWrapper::VelaEvents_BillingPurchaseRestored(bool restoreResult) {
    if (!Pending(_purchasePromise)) return;
    engine::Promise<PurchaseResult> promise = *_purchasePromise;
    promise.Resolve(PurchaseResult(std::nullopt, restoreResult));
}

void VelaWrapper::VelaEvents_onBillingInit(BillerErrors error) {
    // The flag is stored before the event is raised, so a listener that calls IsBillingReady sees
    // the same value it was passed.
    _isBillingReady = error == BillerErrors::NO_ERROR;
    OnBillingReady.Invoke(_isBillingReady);
}

bool VelaWrapper::IsPurchased(const std::string& itemId) {
    auto* billing = Sdk().GetBilling();
    return billing && billing->IsPurchased(itemId);
}
bool VelaWrapper::IsPurchaseInProgress() {
    auto* billing = Sdk().GetBilling();
    return billing && billing->IsPurchaseInProgress();
}
bool VelaWrapper::IsRetoreInProgress() {
    auto* billing = Sdk().GetBilling();
    return billing && billing->IsRestoreInProgress();
}
bool VelaWrapper::IsConsumable(const std::string& itemId) {
    auto* billing = Sdk().GetBilling();
    return billing && billing->IsConsumable(itemId);
}
void VelaWrapper::ClearTransactions() {
    if (auto* billing = Sdk().GetBilling()) billing->ClearTransactions();
}
std::string VelaWrapper::GetLocalizedPriceString(const std::string& itemId) {
    // Two different fallbacks: billing that has no price for the item gives an empty string, while
    // absent billing gives "Unavailable". Callers that test for a missing price must handle both.
    if (auto* billing = Sdk().GetBilling())
        return billing->GetLocalizedPriceString(itemId).value_or("");
    return "Unavailable";
}
std::string VelaWrapper::GetISOCurrencySymbol(const std::string& itemId) {
    if (auto* billing = Sdk().GetBilling())
        return billing->GetISOCurrencySymbol(itemId).value_or("");
    return "";
}
double VelaWrapper::GetPriceInLocalCurrency(const std::string& itemId) {
    if (auto* billing = Sdk().GetBilling()) return billing->GetPriceInLocalCurrency(itemId);
    return 0;
}

// ---- interstitial locations ----

bool VelaWrapper::IsLocationReady(VelaLocation location) {
    if (!IsVelaReady()) return false;
    auto* locations = Sdk().GetLocationManagerService();
    if (!locations) return false;
    const std::string name = LocationName(location);
    // This query has a side effect: the location is reported to the SDK before its readiness is
    // asked. Polling it therefore sends one report per call once the SDK is ready and the service
    // exists.
    locations->ReportLocation(name);
    return locations->IsLocationReady(name);
}

bool VelaWrapper::IsInterstitialVisible() {
    if (!IsVelaReady()) return false;
    auto* locations = Sdk().GetLocationManagerService();
    return locations && locations->IsViewVisible();
}

engine::Promise<bool> VelaWrapper::ShowLocation(VelaLocation location, bool /*show_loader*/) {
    const std::string name = LocationName(location);
    engine::Log::Info("VelaWrapper ShowLocation " + name);
    engine::Promise<bool> promise;
    // Filled before any check runs, because ResolveShowLocationPromise works on the slot and the
    // failure paths below settle the promise through it.
    _showLocationPromise = promise;

    // Collects the reason of whichever check refuses the request. Only a successful Show returns
    // early, so reaching the end of the chain means failure with this text filled in.
    std::string failure;
    // The debug switch blocks interstitials only in debug builds. In a release build the request
    // goes on to the usual checks, although ShowRV honours the switch there too.
    if (engine::Application::isDebugBuild && DebugDisableAd) {
        failure = "VelaWrapper ShowLocation failed, debug disable ads flag is on";
    } else if (!IsVelaReady()) {
        failure = "VelaWrapper ShowLocation !IsVelaReady";
    } else if (!Sdk().GetLocationManagerService()) {
        failure = "VelaWrapper ShowLocation locationService is null";
    } else {
        engine::Log::Info("VelaLocationManagerProvider.Show for location " + name);
        if (!IsLocationReady(location)) {
            failure = "VelaWrapper ShowLocation !IsLocationReady";
        } else {
            // Asked again: a service may go away between calls.
            auto* locations = Sdk().GetLocationManagerService();
            if (!locations) {
                failure = "VelaWrapper ShowLocation locationService is null";
            } else {
                locations->ReportLocation(name);
                engine::Log::Info("VelaLocationManagerProvider : attempting to show " + name);
                AddBreadCrumb("Vela.LocationManager.ShowLocation: " + name);
                // Zero means the SDK had no source to show. Any other value means something is
                // being shown, so touches are blocked until the closed or failed event settles the
                // promise.
                if (locations->Show(name) != 0) {
                    BlockTouchesEvent.Invoke(true);
                    return promise;  // settled by the location's closed or failed event
                }
                failure = "VelaLocationManagerProvider - no source for location:" + name;
            }
        }
    }
    engine::Log::Info(failure);
    // Also raises BlockTouchesEvent with false, although no true was raised for this request.
    // Listeners must accept a release without a preceding block.
    ResolveShowLocationPromise(false);
    return promise;
}

engine::Promise<bool> VelaWrapper::ShowInterstitialSceneTransition() {
    return ShowLocation(VelaLocation::sceneTransitions, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialMoreApps() {
    return ShowLocation(VelaLocation::moreApps, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialMoreAppsInThisSeries() {
    return ShowLocation(VelaLocation::moreAppsInThisSeries, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialBackToMenu() {
    return ShowLocation(VelaLocation::backToMainMenu, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialReplayLevel() {
    return ShowLocation(VelaLocation::replayLevel, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialPreLevel() {
    return ShowLocation(VelaLocation::preLevel, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialPostLevel() {
    return ShowLocation(VelaLocation::postLevel, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialFail() {
    return ShowLocation(VelaLocation::fail, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialRetry() {
    return ShowLocation(VelaLocation::retry, false);
}
engine::Promise<bool> VelaWrapper::ShowInterstitialInScene() {
    return ShowLocation(VelaLocation::inScene, false);
}

void VelaWrapper::ResolveShowLocationPromise(bool result) {
    // A repeated closed or failed event stops here, so each promise is settled once and touches
    // are released once for it.
    if (!Pending(_showLocationPromise)) return;
    // Copied for the same reason as in HandleRvResult: a continuation may request another location
    // and replace the slot.
    engine::Promise<bool> promise = *_showLocationPromise;
    promise.Resolve(result);
    BlockTouchesEvent.Invoke(false);
}

void VelaWrapper::VelaEvents_onLocationClosed(const NullableString& /*location*/,
                                              int64_t /*attributes*/) {
    // The state is logged before anything is settled, so the line shows what the event found. The
    // test also guards StateText, which needs a filled slot.
    if (_showLocationPromise)
        engine::Log::Info("VelaEvents_onClosedEvent _showLocationPromise.CurState=" +
                          StateText(_showLocationPromise));
    else
        engine::Log::Info("VelaEvents_onClosedEvent _showLocationPromise=null");
    if (Pending(_showLocationPromise)) ResolveShowLocationPromise(true);
}

void VelaWrapper::VelaEvents_onLocationFailedEvent(const NullableString& /*location*/,
                                                   int64_t /*attributes*/) {
    if (_showLocationPromise)
        engine::Log::Info("VelaEvents_onLocationFailedEvent _showLocationPromise.CurState=" +
                          StateText(_showLocationPromise));
    else
        engine::Log::Info("VelaEvents_onLocationFailedEvent _showLocationPromise=null");
    // A failure after Show had accepted the request reaches the caller as false, just like a
    // request refused at once.
    if (Pending(_showLocationPromise)) ResolveShowLocationPromise(false);
}

void VelaWrapper::VelaEvents_onLocationShown(const NullableString& location,
                                             int64_t /*attributes*/) {
    engine::Log::Info("On Location Shown: " + location.value_or(""));
}

void VelaWrapper::VelaEvent_onResumed(Plugins::Vela::AppLifeCycleResumeState /*state*/) {
    // Each resume of the application repeats the app-ready signal to the SDK.
    AppIsReady();
}

// ---- banners ----

void VelaWrapper::ToggleBanners(bool toggle) {
    auto* banners = Sdk().GetBannersService();
    // Unlike SetDebugMode, this does not wait for the SDK to be ready. The presence of the banner
    // service is the only condition.
    if (!banners) return;
    if (toggle)
        banners->Show();
    else
        banners->Hide();
}

bool VelaWrapper::NoAdsOwned() {
    auto* billing = Sdk().GetBilling();
    return billing && billing->IsPurchased(std::string(kNoAdsItemId));
}

bool VelaWrapper::HasStore() {
    return Sdk().GetBilling() != nullptr;
}

void VelaWrapper::ResetForTests() {
    if (VelaWrapper* w = _instance.get()) engine::Object::Destroy(w->gameObject());
    // Cleared here as well, so the next Instance() call makes a new facade whether or not the
    // destruction above has run OnDestroy yet.
    _instance = nullptr;
    DebugDisableAd = false;
    GrantRewardedWithoutNetwork = false;
    BlockTouchesEvent.RemoveAllListeners();
    OnBillingReady.RemoveAllListeners();
    // Removing all listeners also took out the no-op handlers installed at start-up, so they are
    // put back.
    AddNoOpHandlers();
}

ENGINE_REGISTER_COMPONENT(VelaWrapper);

}  // namespace Corvane
