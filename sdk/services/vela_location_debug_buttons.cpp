// VelaLocationDebugButtons: show, the full-screen close button and hide.
#include "sdk/services/vela_location_debug_buttons.h"

#include "engine/core/transform.h"
#include "engine/platform/json.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/gui.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/vela_mgr_lookup.h"
#include "sdk/services/vela_simulator_style.h"

namespace Corvane::Plugins::Vela {

namespace {
// Plays an interstitial without a real one. Show records the location, hides the banners and sends
// "OnShown"; OnGUI then draws one large button while _visible is set, and pressing it runs Hide
// and sends "OnClosed". Both messages go by name to the event system's game object with the same
// JSON payload. _bannersWereActive carries the banner state from Show to Hide.
IVelaBanners* Banners() {
    VelaMgr* mgr = FindVelaMgr();
    return mgr ? mgr->GetBannersService() : nullptr;
}
}  // namespace

// Defined here because the header only forward-declares GUIStyle, and the unique_ptr member needs
// the complete type to destroy it.
VelaLocationDebugButtons::VelaLocationDebugButtons() = default;
VelaLocationDebugButtons::~VelaLocationDebugButtons() = default;

int64_t VelaLocationDebugButtons::Show(const NullableString& location) {
    if (engine::Camera* camera = engine::Camera::main())
        transform()->SetPosition(camera->transform()->position());
    _visible = true;
    _location = location;
    if (IVelaBanners* banners = Banners()) {
        // Has to be read before Hide changes the banner state, because Hide() below decides from
        // it whether a banner should come back.
        _bannersWereActive = banners->IsActive();
        banners->Hide();
    }
    SendLocationMessage("OnShown");
    return 2;
}

void VelaLocationDebugButtons::Hide() {
    _visible = false;
    if (_bannersWereActive) {
        if (IVelaBanners* banners = Banners()) banners->Show();
    }
    // Clearing the flag keeps a second Hide from showing the banners again.
    _bannersWereActive = false;
}

void VelaLocationDebugButtons::SendLocationMessage(const char* message) {
    VelaEventSystem* events = VelaEventSystem::Instance();
    if (!events) return;
    engine::Json payload = engine::Json::object();
    // A missing location travels as JSON null, which receivers can tell from an empty name.
    payload["location"] = _location ? engine::Json(*_location) : engine::Json(nullptr);
    payload["attributes"] = 2;
    events->gameObject()->SendMessage(message, engine::DumpJson(payload));
}

void VelaLocationDebugButtons::OnGUI() {
    if (!_visible) return;
    if (!currentStyle) currentStyle = VelaSimulatorStyle::MakeHalfTransparentGreen();
    float width = static_cast<float>(engine::Screen::width);
    float height = static_cast<float>(engine::Screen::height);
    // The margin counts on both sides: a 1920 x 1080 screen gives a button of 1820 x 980 placed at
    // (50, 50).
    engine::Rect rect{kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin};
    if (engine::GUI::Button(rect, _location.value_or(std::string()), *currentStyle)) {
        // Closing the stand-in interstitial also brings back the banner it hid.
        Hide();
        // Sent after Hide, so listeners find the view already down. Hide leaves _location alone,
        // so the payload still names the location that was closed.
        SendLocationMessage("OnClosed");
    }
}

void VelaLocationDebugButtons::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("_visible", _visible);
    v.Field("_bannersWereActive", _bannersWereActive);
}

ENGINE_REGISTER_COMPONENT(VelaLocationDebugButtons);

}  // namespace Corvane::Plugins::Vela
