// VelaBannersDebug: show, hide and the banner box.
#include "sdk/services/vela_banners_debug.h"

#include "engine/platform/screen.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/gui.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/vela_simulator_style.h"

namespace Corvane::Plugins::Vela {

namespace {
// Simulates a banner with one flag: Show and Hide flip _active and then send a named message to
// the event system's object, and OnGUI draws the box while the flag is set. Without an event
// system the message is dropped, but the flag still changes.
void SendToEventSystem(const char* message) {
    if (VelaEventSystem* events = VelaEventSystem::Instance())
        events->gameObject()->SendMessage(message);
}
}  // namespace

VelaBannersDebug::VelaBannersDebug() = default;
// Defined here because the header only forward-declares GUIStyle, and the unique_ptr needs the
// full type to delete it.
VelaBannersDebug::~VelaBannersDebug() = default;

bool VelaBannersDebug::Show() {
    // Set before the message goes out, so a handler that asks IsActive already sees true.
    _active = true;
    SendToEventSystem("onBannerShown");
    return true;
}

void VelaBannersDebug::Hide() {
    _active = false;
    SendToEventSystem("onBannerHidden");
}

void VelaBannersDebug::OnGUI() {
    if (!_active) return;
    if (!currentStyle) currentStyle = VelaSimulatorStyle::MakeHalfTransparentGreen();
    float width = static_cast<float>(engine::Screen::width);
    float height = static_cast<float>(engine::Screen::height);
    // The box starts _AdHeight above the bottom edge: with a height of 1080 and the default 60, y
    // is 1020.
    engine::GUI::Box(engine::Rect{0, height - _AdHeight, width, _AdHeight}, " Banner !",
                     *currentStyle);
}

void VelaBannersDebug::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("_AdHeight", _AdHeight);
    v.Field("_active", _active);
}

ENGINE_REGISTER_COMPONENT(VelaBannersDebug);

}  // namespace Corvane::Plugins::Vela
