// VelaBannersDebug: the editor's banner simulator: a half-transparent green " Banner !" box across
// the bottom of the screen while a banner is shown.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_banners.h"
#include "sdk/core/vela_singleton.h"

namespace engine {
struct GUIStyle;
}

namespace Corvane::Plugins::Vela {

// One per process (VelaSingleton), created on first use and kept across scenes. Main thread only.
class VelaBannersDebug : public VelaSingleton<VelaBannersDebug>, public IVelaBanners {
    ENGINE_COMPONENT(VelaBannersDebug)

  public:
    static constexpr const char* kFullTypeName = "Corvane.Plugins.Vela.VelaBannersDebug";

    VelaBannersDebug();
    ~VelaBannersDebug() override;

    float _AdHeight = 60.0f;  // screen units
    bool _active = false;

    // Clears _active and tells the event system "onBannerHidden".
    void Hide() override;
    // Sets _active and tells the event system "onBannerShown"; true.
    bool Show() override;
    float GetAdHeight() override { return _AdHeight; }
    bool IsBlockingViewNeeded() override { return true; }
    bool IsActive() override { return _active; }
    bool IsAlignedToTop() override { return false; }
    bool Setup() override { return true; }
    IVelaBanners* GetImplementation() override { return this; }
    void velaStartedEvent() override {}

    void OnGUI() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    std::unique_ptr<engine::GUIStyle> currentStyle;  // made on the first draw
};

}  // namespace Corvane::Plugins::Vela
