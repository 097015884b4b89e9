// Camera: an orthographic view of the board, looking down +z from its transform. Converts
// between screen pixels (origin bottom-left), viewport units (0..1) and world units.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/platform/screen.h"

namespace engine {

class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera)
  public:
    ~Camera() override;

    // Half the view's height in world units: the least the camera shows (see fitRect).
    float orthographicSize = 5;
    // A world rectangle (x, y = bottom-left corner, width, height) kept wholly in view: each
    // frame the view grows beyond orthographicSize as far as the screen's aspect needs for it to
    // fit, by width or by height, whichever binds. Width or height 0 turns it off. Written in
    // content as "fitRect": [x, y, width, height].
    Rect fitRect;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Layers drawn by this camera (bit 1 << layer).
    int cullingMask = ~0;
    // Layers whose colliders receive pointer events through this camera; 0 makes it deaf.
    int eventMask = ~0;
    // Cameras draw in increasing depth.
    int depth = 0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // Screen::width / Screen::height (1 when the screen has no height).
    float aspect() const;
    // Half the view's height actually shown at the current screen size: orthographicSize, or
    // more when fitRect needs it. Drawing and every conversion below use it.
    float effectiveOrthographicSize() const;
    // Pixels per world unit at the current screen size.
    float pixelsPerUnit() const;

    // pixel.z is the distance in front of the camera (along its forward axis) of the world point.
    Vec3 ScreenToWorldPoint(Vec3 pixel) const;
    // The result's z is the distance of the point in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 pixel) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // The first enabled camera (by creation) tagged "MainCamera", else the first enabled one;
    // null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, by depth, then creation.
    static std::vector<Camera*> allCameras();

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
