// VelaRewardedAdsButtons: show, close and the button row.
#include "sdk/services/vela_rewarded_ads_buttons.h"

#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/gui.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Lets a person play through a rewarded ad by hand. Show raises the button panel, subscribes to
// the closed-with-result event and blocks touches; the buttons send the event system the messages
// a real ad would cause, and OnAdClosed takes the panel down, unsubscribes and unblocks touches.
// _events doubles as the record of the subscription: it is set while subscribed and emptied on
// close, and the destructor relies on it to remove a listener still registered.
VelaRewardedAdsButtons::~VelaRewardedAdsButtons() {
    // The event system may outlive this object; a subscription left behind would call into it.
    if (VelaEventSystem* events = _events.get())
        events->onRewardedAdDidClosedWithResultEvent.RemoveListener(
            this, &VelaRewardedAdsButtons::OnAdClosed);
}

void VelaRewardedAdsButtons::Show() {
    _visible = true;
    _adIsPlaying = true;
    // A live handle means the listener is already registered, so a repeated Show does not add it
    // twice. If that event system has since been destroyed, the handle is dead and the current one
    // is subscribed to instead.
    if (!_events.alive()) {
        if (VelaEventSystem* events = VelaEventSystem::Instance()) {
            events->onRewardedAdDidClosedWithResultEvent.AddListener(
                this, &VelaRewardedAdsButtons::OnAdClosed);
            _events = events;
        }
    }
    SendToEventSystem("BlockTouches");
}

// Reached from the closed event or directly from the "X" button. Emptying _events lets the next
// Show subscribe again, and "UnblockTouches" balances the "BlockTouches" sent by Show, so a new
// way of closing the panel should also end here.
void VelaRewardedAdsButtons::OnAdClosed(bool rewarded) {
    engine::Log::Info(std::string("Rewarded:") + BoolText(rewarded));
    if (VelaEventSystem* events = _events.get())
        events->onRewardedAdDidClosedWithResultEvent.RemoveListener(
            this, &VelaRewardedAdsButtons::OnAdClosed);
    _events = nullptr;
    _adIsPlaying = false;
    _visible = false;
    SendToEventSystem("UnblockTouches");
}

void VelaRewardedAdsButtons::SendToEventSystem(const char* message) {
    if (VelaEventSystem* events = VelaEventSystem::Instance())
        events->gameObject()->SendMessage(message);
}

void VelaRewardedAdsButtons::OnGUI() {
    if (!_visible) return;
    using engine::GUI;
    using engine::Rect;
    GUI::Label(Rect{5, 10, 340, 40}, "Should Show -> Should Reward / Should Not Reward -> Close");
    // Toggle returns the new state, which has to be stored back or the click would be lost.
    // VelaRewardedAds::IsAdReady reads this value in debug mode.
    _adIsReady = GUI::Toggle(Rect{350, 10, 80, 20}, _adIsReady, "AdIsReady");
    if (GUI::Button(Rect{440, 10, 20, 20}, "X")) {
        // Closes the panel without sending any rewarded-ad message, and counts as not rewarded.
        // The return skips the remaining buttons, since the panel is already down.
        OnAdClosed(false);
        return;
    }
    if (GUI::Button(Rect{5, 60, 100, 40}, "Will Show")) SendToEventSystem("OnRewardedAdWillShow");
    if (GUI::Button(Rect{110, 60, 100, 40}, "Should Reward"))
        SendToEventSystem("OnRewardedAdShouldReward");
    if (GUI::Button(Rect{5, 110, 130, 40}, "Should Not Reward"))
        SendToEventSystem("OnRewardedAdShouldNotReward");
    if (GUI::Button(Rect{140, 110, 70, 40}, "Close")) {
        // Only the playing flag drops here, ahead of the message, so listeners already see it
        // cleared. The panel stays up until the closed-with-result event reaches OnAdClosed.
        _adIsPlaying = false;
        SendToEventSystem("OnRewardedAdDidClose");
    }
}

void VelaRewardedAdsButtons::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("_visible", _visible);
    v.Field("_adIsReady", _adIsReady);
    v.Field("_adIsPlaying", _adIsPlaying);
}

ENGINE_REGISTER_COMPONENT(VelaRewardedAdsButtons);

}  // namespace Corvane::Plugins::Vela
