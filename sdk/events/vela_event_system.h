// VelaEventSystem: the one receiver of everything the native half of the SDK tells the game —
// messages by name to the persistent object "VelaEventSystem", direct callbacks, and synchronous
// queries — turned into typed events and answers. It also blocks input while an SDK overlay is
// on screen, arbitrates the pausing of the game's music and assembles the rewarded-ad result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/message_table.h"
#include "engine/core/object_ptr.h"
#include "engine/platform/json.h"
#include "sdk/contracts/app_life_cycle_resume_state.h"
#include "sdk/contracts/biller_errors.h"
#include "sdk/contracts/cdp_reason.h"
#include "sdk/contracts/consent_form_type.h"
#include "sdk/contracts/i_vela_analytics.h"
#include "sdk/contracts/purchase_iap_result.h"
#include "sdk/contracts/vela_types.h"
#include "sdk/core/vela_singleton.h"
#include "sdk/events/vela_answer_handler.h"
#include "sdk/events/vela_audio_clip.h"
#include "sdk/events/vela_native_callback_types.h"

namespace engine {
class Camera;
class CanvasGroup;
struct Scene;
enum class LoadSceneMode;
}  // namespace engine

namespace Corvane::Plugins::Vela {

class IVelaAppLifeCycleManager;

// Answer handlers: every handler runs, the last one's result is the answer.
using GetStringAction = VelaAnswerHandler<NullableString()>;
using GetIntAction = VelaAnswerHandler<int(const std::string& currencyId)>;
using IsReadyForStoreSaleHandler = VelaAnswerHandler<bool(const std::string& productId)>;
using IsReadyForVCSaleHandler =
    VelaAnswerHandler<bool(const std::string& itemId, int amount, const std::string& currencyId)>;
using GetPriceStringHandler = VelaAnswerHandler<NullableString(const std::string& productId)>;
using OnGetPlayerScoreDelegate = VelaAnswerHandler<int()>;

// Messages by name, the per-frame check and timed routines run on the main thread. The static
// callback entries, the synchronous queries and event subscription may come from any thread: a
// message that arrives off the main thread waits in a locked inbox that Update drains, so only
// the queries (which read nothing but the answer handlers) ever run on the caller's thread.
// Every message argument is text from another process: malformed input is logged and dropped,
// never trusted.
class VelaEventSystem : public VelaSingleton<VelaEventSystem> {
    ENGINE_COMPONENT(VelaEventSystem)

  public:
    static constexpr const char* kFullTypeName = "Corvane.Plugins.Vela.VelaEventSystem";
    static constexpr const char* MUSIC_PAUSE_CALLER_LOC_MGR = "locMgr";
    static constexpr const char* MUSIC_PAUSE_CALLER_SPLASH = "splash";
    static constexpr const char* MUSIC_PAUSE_CALLER_REWARDED_ADS = "rewardedAds";

    // --- events (atomic subscribe and unsubscribe) ------------------------------------------
    engine::AtomicEvent<AppLifeCycleResumeState> onResumeEvent;
    engine::AtomicEvent<> onConfigurationReady;
    engine::AtomicEvent<> onVelaReady;
    engine::AtomicEvent<const std::shared_ptr<VelaAudioClip>&> onPlaySoundEvent;
    engine::AtomicEvent<> onStartAnimationEndedEvent;
    engine::AtomicEvent<> onBannerShownEvent;
    engine::AtomicEvent<> onBannerFailedEvent;
    engine::AtomicEvent<> onBannerConfigurationUpdateEvent;
    engine::AtomicEvent<> onBannerWillDisplayEvent;
    engine::AtomicEvent<> onBannerCloseEvent;
    engine::AtomicEvent<> onBannerHiddenEvent;
    engine::AtomicEvent<bool> pauseGameMusicEvent;
    // Location names may be none (a "location" that is not text).
    engine::AtomicEvent<const NullableString&, int64_t> onLocationLoadedEvent;
    engine::AtomicEvent<const NullableString&, const NullableString&> onLocationFailedEvent;
    engine::AtomicEvent<const NullableString&, int64_t> onShownEvent;
    engine::AtomicEvent<const NullableString&, int64_t> onShownFailedEvent;
    engine::AtomicEvent<const NullableString&, int64_t> onClosedEvent;
    engine::AtomicEvent<> onConfigurationLoadedEvent;
    engine::AtomicEvent<> onRewardedAdIsReadyEvent;
    engine::AtomicEvent<> onRewardedAdIsNotReadyEvent;
    engine::AtomicEvent<> onRewardedAdWillShowEvent;
    engine::AtomicEvent<bool> onRewardedAdDidClosedWithResultEvent;
    engine::AtomicEvent<> onSplashAdded;
    engine::AtomicEvent<> onSplashRemoved;
    engine::AtomicEvent<> onConfigurationLoaded;
    engine::AtomicEvent<const std::string&> onStorePurchase;
    engine::AtomicEvent<const std::string&, int, const std::string&> onVCPurchase;
    engine::AtomicEvent<bool> onSocialAuthenticate;
    engine::AtomicEvent<> onSocialSignOut;
    engine::AtomicEvent<const PurchaseIAPResult&> onBillingPurchased;
    engine::AtomicEvent<BillerErrors> onBillingInit;
    engine::AtomicEvent<bool> onBillingPurchaseRestored;
    engine::AtomicEvent<const std::vector<std::string>&, const std::vector<bool>&>
        OnRequestPermissionsResultEvent;
    engine::AtomicEvent<const std::vector<std::string>&, CDPReason> OnCDPStoreChangeEvent;
    engine::AtomicEvent<const std::vector<std::string>&> OnCDPUpdateEvent;
    // parameters: a JSON object, or null for none.
    engine::AtomicEvent<const NullableString&, const VelaMap&> OnRequestEngagementCompleteEvent;
    engine::AtomicEvent<> OnGLDReady;
    engine::AtomicEvent<ConsentFormType> OnRemoteConsentModeReadyEvent;
    engine::AtomicEvent<bool> OnBlockTouchesEvent;
    engine::AtomicEvent<bool> onBlockTouches;

    // --- answer handlers ----------------------------------------------------------------------
    GetStringAction onGetSceneName;
    GetIntAction onGetCurrencyBalance;
    IsReadyForStoreSaleHandler onIsReadyForStoreSale;
    IsReadyForVCSaleHandler onIsReadyForVCSale;
    GetPriceStringHandler onGetPriceString;
    OnGetPlayerScoreDelegate OnGetPlayerScore;

    // --- native callback registration (class-wide) --------------------------------------------
    // Adds cb under message (once: a callback already listed is not added again).
    static void RegisterNativeCallback(const std::string& message, VelaNativeStringCallback cb);
    static void UnregisterNativeCallback(const std::string& message, VelaNativeStringCallback cb);
    // Hands the two direct-callback entries to the native side, then routes
    // "applicationWillResignActive", "applicationDidEnterBackground" and "OnRewardedAdWillShow"
    // to the live instance's handlers of the same name.
    static void RegisterNativeCallbacksAfterVelaInitialization();
    // Runs the managed callbacks registered under message; when there are none, the message
    // goes by name to the event system's object on the main thread: it is queued in the inbox
    // and delivered by the next frame's Update, whichever thread called.
    static void VelaEventCallbackFromNative(const NullableString& message,
                                            const NullableString& param);
    // Runs the query handler named methodName and answers its text, or none. Only the
    // synchronous queries run here (IsSynchronousQuery); any other non-public handler changes
    // the world, so it is handed to the main thread through the inbox and answers none.
    static NullableString VelaEventCallbackFromNativeWithReturn(const NullableString& methodName,
                                                                const NullableString& message);

    // --- managed-side operations --------------------------------------------------------------
    // Records caller's pause; raises pauseGameMusicEvent when the attributes carry the music
    // bit and the pause starts, or the last pause held is released.
    void PauseGameMusicEventNotification(int64_t attributes, bool pause, const std::string& caller);
    void SetAnalyticsDelegate(IVelaAnalytics* analytics) { _analytics = analytics; }
    IVelaAnalytics* analyticsDelegate() const { return _analytics; }
    engine::CoroutineHandle ExecCoroutine(engine::Coroutine routine);
    void NotifyOnSocialAuthenticate(bool success);
    void NotifyOnBillingInit(BillerErrors error);
    void NotifyOnBillingPurchased(const PurchaseIAPResult& result);
    void NotifyOnBillingPurchaseRestored(bool restored);
    // The game's player score, or -1 without a handler.
    int CallGetPlayerScore();
    void CallSocialSignOutEvent();
    std::string Name();
    void Init() {}
    // After a return from the background: an ad network may have dropped its close callback, so
    // 7 frames later a shown rewarded ad without its result and close is completed as not
    // rewarded and closed.
    void HandleAdColonyMissingDidCloseEventWhenComingFromBackgroud(bool paused);
    // Raises onResumeEvent(state) at the end of this frame, when anyone is subscribed.
    void OnResumeEvent(AppLifeCycleResumeState state);

    bool touchesBlocked() const { return _touchesBlocked; }

    // Readiness is a state as well as an event: true once "OnVelaReady" was handled, so a
    // subscriber that comes after the message can still tell. Main thread.
    bool velaReadyReceived() const { return _velaReadyReceived; }

    // --- synchronous doors (the native bridge) ------------------------------------------------
    // The handler of that name that the native side may reach synchronously (non-public), or
    // null. Public handlers are reachable only by SendMessage.
    const engine::MessageEntry* FindNonPublicHandler(const std::string& name) const;
    // Runs a handler by the bridge's argument rule: with message as its argument when it has at
    // least one character, else without. Throws std::invalid_argument("Parameter count
    // mismatch.") when the handler takes the other form. Answers the handler's text, or none
    // (a handler without a result, or one that answered none).
    std::optional<std::string> InvokeHandler(const engine::MessageEntry& entry,
                                             const NullableString& message);
    // The handlers a synchronous call may run on the caller's thread: the four queries, which
    // read only the answer handlers ("OnGetSceneName", "OnGetPriceString",
    // "OnGetCurrencyBalance", "OnIsReadyForSale"). Every other handler touches objects.
    static bool IsSynchronousQuery(const std::string& name);

    // --- the inbox: messages handed over to the main thread -------------------------------------
    enum class InboxRoute {
        ByName,  // as a message by name to the object (public and non-public handlers)
        Bridge,  // a synchronous-bridge call: non-public handlers only, by the argument rule
    };
    // Queues a message for the main thread; any thread. Dropped (false) when there is no live
    // instance, as a message to a missing object would be.
    static bool PostToMainThread(const std::string& name, const NullableString& param,
                                 InboxRoute route);
    // Delivers what is waiting, in arrival order (Update does this every frame). Main thread.
    void DrainInbox();
    // Messages waiting now (tests).
    static size_t PendingInboxCount();

    // --- engine ------------------------------------------------------------------------------
    static void RegisterMessages(engine::MessageTable& table);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Tests: forgets the instance, the quitting mark, the native callbacks and the cached sound.
    static void ResetForTests();

  private:
    enum class LocationMessage { Loaded, Shown, ShownFailed, Closed };

    // Messages from the native side (the message name is the handler name).
    void OnVelaReady();
    void OnConfigurationReady();
    void OnConfigurationLoaded();
    void OnLocMgrConfigurationLoaded();
    void OnLocationLoaded(const std::string& message);
    void OnLocationFailed(const std::string& message);
    void OnShown(const std::string& message);
    void OnShownFailed(const std::string& message);
    void OnClosed(const std::string& message);
    void onBannerShown();
    void onBannerFailed();
    void onBannerConfigurationUpdate();
    void onBannerWillDisplay();
    void onBannerClose();
    void onBannerHidden();
    void OnRewardedAdIsReady();
    void OnRewardedAdIsNotReady();
    void OnRewardedAdWillShow();
    void OnRewardedAdDidClose();
    void OnRewardedAdShouldReward();
    void OnRewardedAdShouldNotReward();
    void OnSplashAdded();
    void OnSplashRemoved();
    void onPlaySound(const std::string& path);
    void onStartAnimationEnded();
    void OnRemoteConsentModeReady(const std::string& message);
    void OnCDPStoreChange(const std::string& message);
    void OnCDPUpdate(const std::string& message);
    void OnPermissionsRequestResult(const std::string& message);
    void OnRequestEngagementComplete(const std::string& message);
    void OnPurchase(const std::string& message);
    // Platform life cycle.
    void onPaused();
    void onResumed();
    void onStop();
    void onStart();
    void didFinishLaunchingWithOptions();
    void applicationWillEnterForeground();
    void applicationDidFinishLaunching();
    void willFinishLaunchingWithOptions();
    void applicationDidEnterBackground();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void OnNativeAndroidStart();
    void OnNativeAndroidStop();
    void OnNativeAndroidResume();
    void OnNativeAndroidDestroy();
    void OnNativeAndroidBackPressed();
    // Synchronous queries: compact JSON text, or none (see Answer).
    std::string OnGetSceneName();
    std::string OnGetPriceString(const std::string& message);
    std::string OnGetCurrencyBalance(const std::string& message);
    std::string OnIsReadyForSale(const std::string& message);

    // The message table carries text results only; a query without an answer marks "none" for
    // InvokeHandler on the calling thread and returns empty text.
    static std::string Answer(const NullableString& answer);
    static std::string AnswerJson(const char* key, const std::string& value);

    // A JSON object argument, or null (logged) for anything else.
    static engine::Json DeserializedJsonMessage(const std::string& message);
    void HandleLocationMessage(LocationMessage kind, const char* handlerName,
                               const std::string& message);
    void RewardedAdCompletionCheck();
    engine::Coroutine MissingCloseRecovery();
    engine::Coroutine RaiseResumeAtEndOfFrame(AppLifeCycleResumeState state);
    engine::Coroutine LoadAppShelfSound(std::string path);
    void FinishAppShelfSound(const std::string& path, const VelaAudioClipRequest& request);
    static IVelaAppLifeCycleManager* AppLifeCycleManager();

    void BlockTouches();
    void UnblockTouches();
    void BlockTouchesIfNeeded();
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);

    static void CallbackApplicationWillResignActive(const std::string& param);
    static void CallbackApplicationDidEnterBackground(const std::string& param);
    static void CallbackOnRewardedAdWillShow(const std::string& param);

    // Instance state, in declared order after the events.
    std::vector<std::pair<std::string, bool>> _musicPauseDic;  // caller → pause held, by first use
    IVelaAnalytics* _analytics = nullptr;
    struct RecordedCamera {
        engine::ObjectPtr<engine::Camera> camera;
        uint64_t id = 0;
        int eventMask = 0;
    };
    std::vector<RecordedCamera> _cameraEventMasks;
    std::vector<engine::ObjectPtr<engine::CanvasGroup>> _addedCanvasGroupsComponenets;
    struct RecordedCanvasGroup {
        engine::ObjectPtr<engine::CanvasGroup> group;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    std::vector<RecordedCanvasGroup> _existedCanvasGroupsComponenets;
    bool _touchesBlocked = false;
    int _numOfCameras = -1;
    int64_t _firstCameraId = -1;
    int64_t _cid = 0;
    int _prevLevelIndex = -1;
    int _levelWasLoaded = 0;
    int _numOfCanvases = -1;
    bool _sceneLoadSeen = false;
    bool _sceneLoadedSubscribed = false;
    bool _velaReadyReceived = false;

  public:
    // Rewarded-ad progress.
    bool rwClosed = false;
    bool rwGotResult = false;
    bool rewardedResult = false;
    bool rwDidShow = false;

  private:
    static inline NullableString _appShelfAudioClipSourcePath;
    static inline std::shared_ptr<VelaAudioClip> _ac;
};

}  // namespace Corvane::Plugins::Vela
