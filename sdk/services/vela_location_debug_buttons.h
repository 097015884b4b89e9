// VelaLocationDebugButtons: the editor's interstitial simulator: one full-screen button labelled
// with the location, which closes the interstitial when pressed. Banners hide while it shows.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/core/vela_singleton.h"

namespace engine {
struct GUIStyle;
}

namespace Corvane::Plugins::Vela {

// One per process (VelaSingleton), created on first use and kept across scenes. Main thread only.
class VelaLocationDebugButtons : public VelaSingleton<VelaLocationDebugButtons>,
                                 public IVelaLocationManagerService {
    ENGINE_COMPONENT(VelaLocationDebugButtons)

  public:
    static constexpr const char* kFullTypeName = "Corvane.Plugins.Vela.VelaLocationDebugButtons";
    static constexpr float kMargin = 50.0f;  // screen units around the button

    VelaLocationDebugButtons();
    ~VelaLocationDebugButtons() override;

    bool Setup() override { return true; }
    // Puts the simulator up for the location (hiding an active banner) and tells the event system
    // "OnShown" with attributes 2; answers 2.
    int64_t Show(const NullableString& location) override;
    int64_t LocationStatus(const NullableString&) override { return 2; }
    bool IsLocationReady(const NullableString&) override { return true; }
    bool IsViewVisible() override { return _visible; }
    void ReportLocation(const NullableString&) override {}
    IVelaLocationManagerService* GetImplementation() override { return this; }
    NullableString GetLocations() override { return std::string(); }
    void LevelOfFirstPopupStatus(bool) override {}
    void velaStartedEvent() override {}

    // Takes the simulator down and shows the banner again when it was active before.
    void Hide();

    const NullableString& location() const { return _location; }
    bool bannersWereActive() const { return _bannersWereActive; }

    void OnGUI() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void SendLocationMessage(const char* message);

    bool _visible = false;
    NullableString _location;
    bool _bannersWereActive = false;
    std::unique_ptr<engine::GUIStyle> currentStyle;  // made on the first draw
};

}  // namespace Corvane::Plugins::Vela
