// SimulatedAdOverlay: following the plugin's advert on screen.
#include "services/simulated_ad_overlay.h"

#include "cosmetics/back_button_service.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/simulated_ads_plugin.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Corvane {

// Mirrors the simulated ads plugin's current advert on a persistent panel. Install makes the
// object once; Update then asks the plugin for its advert, copies the texts and passes its
// presence to Show, which acts only on a change. Closing runs the other way: the close button and
// the back key tell the plugin through CloseAd, and the panel goes when an Update finds no advert.
SimulatedAdOverlay* SimulatedAdOverlay::Install() {
    if (auto* existing = engine::World::Get().FindObjectOfType<SimulatedAdOverlay>(true))
        return existing;
    auto prefab = engine::Prefab::Load(kPrefab);
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(*prefab);
    if (!go) return nullptr;
    go->name = "SimulatedAdOverlay";  // scripts tap "SimulatedAdOverlay/Panel"
    engine::Object::DontDestroyOnLoad(go);
    return go->GetComponent<SimulatedAdOverlay>();
}

void SimulatedAdOverlay::Awake() {
    if (engine::Button* b = closeButton.get()) b->onClick.AddListener([] { CloseAd(); });
    // Matches shown_, which starts false: Show would take a panel left visible here as already
    // hidden and skip it.
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

bool SimulatedAdOverlay::CloseAd() {
    auto plugin = engine::SimulatedAdsPlugin::Installed();
    return plugin && plugin->CloseCurrentAd();
}

void SimulatedAdOverlay::Update() {
    auto plugin = engine::SimulatedAdsPlugin::Installed();
    std::optional<engine::SimulatedAd> ad = plugin ? plugin->currentAd() : std::nullopt;
    if (ad) {
        if (engine::Text* t = kind.get()) t->text = ad->kind;
        if (engine::Text* t = label.get()) t->text = ad->label;
    }
    Show(ad.has_value());
}

void SimulatedAdOverlay::Show(bool shown) {
    // Update calls this repeatedly, so without the check the back-key handler would be registered
    // again each time.
    if (shown == shown_) return;
    shown_ = shown;
    if (engine::GameObject* p = panel.get()) p->SetActive(shown);
    // While the advert is up the back key belongs to it, as on the device.
    if (shown)
        BackButtonService::Register(this);
    else
        BackButtonService::Unregister(this);
}

void SimulatedAdOverlay::OnDestroy() {
    // Takes this object off the back-key service if it is destroyed while an advert is up.
    if (shown_) Show(false);
}

bool SimulatedAdOverlay::HandleBackButton() {
    CloseAd();
    // The result of CloseAd is ignored, so the answer is true even if nothing was closed.
    return true;
}

void SimulatedAdOverlay::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("panel", panel);
    v.Field("kind", kind);
    v.Field("label", label);
    v.Field("closeButton", closeButton);
}

ENGINE_REGISTER_COMPONENT(SimulatedAdOverlay);

}  // namespace Corvane
