// Camera conversions and the registry of enabled cameras.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Keeps a list of enabled cameras and converts points between screen, viewport and world space for
// each. Cameras enter the list in OnEnable and leave it in OnDisable or the destructor, and main
// and allCameras choose from it. The conversions go through viewport space and take their scale
// from effectiveOrthographicSize, so they follow the current screen size and fitRect at each call
// and agree with one another.
ENGINE_REGISTER_COMPONENT(Camera);

namespace {
// Enabled cameras on active objects, in the order they were enabled.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
void Forget(Camera* camera) {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}
float ScreenW() {
    // At least 1, so the pixel conversions never divide by zero when the window has no size.
    return static_cast<float>(std::max(Screen::width, 1));
}
float ScreenH() {
    return static_cast<float>(std::max(Screen::height, 1));
}
}  // namespace

Camera::~Camera() {
    // The list holds raw pointers, so a camera destroyed without OnDisable must still be removed.
    Forget(this);
}

void Camera::OnEnable() {
    // The check keeps a camera from being listed twice, which would make allCameras return it
    // twice.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
        Enabled().push_back(this);
}

void Camera::OnDisable() {
    Forget(this);
}

float Camera::aspect() const {
    return Screen::height > 0
               ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height)
               : 1.0f;
}

float Camera::effectiveOrthographicSize() const {
    float size = orthographicSize;
    if (fitRect.width <= 0 || fitRect.height <= 0) return size;
    // The rectangle's corners in the camera's frame: the half extents the view must reach.
    const Transform* t = transform();
    Quat toLocal = t->rotation().Inverse();
    // The view is symmetric about this point, so an off-centre rectangle is measured by its
    // farther side, and the nearer side gains spare room.
    Vec3 eye = t->position();
    float reachX = 0, reachY = 0;
    const float xs[2] = {fitRect.x, fitRect.x + fitRect.width}, ys[2] = {fitRect.y, fitRect.y + fitRect.height};
    for (float x : xs)
        for (float y : ys) {
            Vec3 local = toLocal * (Vec3{x, y, eye.z} - eye);
            reachX = std::max(reachX, std::abs(local.x));
            reachY = std::max(reachY, std::abs(local.y));
        }
    float a = aspect();
    size = std::max(size, reachY);
    // Half the width shown is size * aspect, hence the division. With orthographicSize 5 and a
    // centred 10 x 16 rectangle, the reaches are 5 and 8: aspect 1 gives size 8, while aspect 0.5
    // gives 5 / 0.5 = 10. A screen of zero width has aspect 0 and skips this.
    if (a > 0) size = std::max(size, reachX / a);
    return size;
}

float Camera::pixelsPerUnit() const {
    float size = effectiveOrthographicSize();
    // The full height is twice the size: 1920 pixels at size 10 give 96 pixels per unit.
    return size > 0 ? ScreenH() / (2.0f * size) : 0.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform* t = transform();
    Vec3 local = t->rotation().Inverse() * (world - t->position());
    float halfH = effectiveOrthographicSize();
    float halfW = halfH * aspect();
    // Maps -half..half to 0..1: with size 5 and aspect 2, a point 5 units to the right gives 5 /
    // 10 * 0.5 + 0.5 = 0.75. A view without extent yields the centre instead of dividing by zero.
    return {halfW != 0 ? local.x / halfW * 0.5f + 0.5f : 0.5f,
            halfH != 0 ? local.y / halfH * 0.5f + 0.5f : 0.5f, local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Transform* t = transform();
    float size = effectiveOrthographicSize();
    // The exact inverse of WorldToViewportPoint: 0.75 gives (1.5 - 1) * 5 * 2 = 5 units to the
    // right. z is already a distance and is not scaled.
    Vec3 local{(viewport.x * 2 - 1) * size * aspect(), (viewport.y * 2 - 1) * size, viewport.z};
    return t->position() + t->rotation() * local;
}

Vec3 Camera::ScreenToViewportPoint(Vec3 pixel) const {
    return {pixel.x / ScreenW(), pixel.y / ScreenH(), pixel.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * ScreenW(), viewport.y * ScreenH(), viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 pixel) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(pixel));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Camera* Camera::main() {
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    for (Camera* c : Enabled()) {
        if (!c->isActiveAndEnabled()) continue;
        // The list is in enabling order, which changes when a camera is switched off and on, so
        // the lowest instance ID decides.
        if (!any || c->GetInstanceID() < any->GetInstanceID()) any = c;
        if (c->CompareTag("MainCamera") &&
            (!tagged || c->GetInstanceID() < tagged->GetInstanceID()))
            tagged = c;
    }
    return tagged ? tagged : any;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        // std::sort does not keep the order of equal elements, so the ID tie-break is what fixes
        // the draw order of cameras with the same depth.
        return a->depth != b->depth ? a->depth < b->depth : a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

void Camera::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("orthographicSize", orthographicSize);
    // [x, y, width, height]; a list of another length is an error and leaves the field as it was.
    std::vector<float> fit{fitRect.x, fitRect.y, fitRect.width, fitRect.height};
    // If Field itself rejects the value, the error count grows and the length check is skipped, so
    // one mistake is reported once.
    size_t errorsBefore = v.errors().size();
    v.Field("fitRect", fit);
    if (v.loading() && v.errors().size() == errorsBefore) {
        if (fit.size() == 4) fitRect = {fit[0], fit[1], fit[2], fit[3]};
        else v.AddError("field 'fitRect': expected [x, y, width, height]");
    }
    v.Field("backgroundColor", backgroundColor);
    v.Field("cullingMask", cullingMask);
    v.Field("eventMask", eventMask);
    v.Field("depth", depth);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
}

}  // namespace engine
