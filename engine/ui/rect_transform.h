// RectTransform: the rectangle of a UI object, laid out from its parent's rectangle by anchors,
// pivot, anchored position and size delta.
//
// Design: a RectTransform is a component beside the object's engine::Transform, not a subclass of
// it, because every GameObject is born with exactly one Transform. The Transform stays the truth
// for where the object is: each sync writes the pivot's position in the parent's rectangle into
// the Transform's localPosition (x, y; z is left alone), so TransformPoint, InverseTransformPoint
// and world positions work on UI objects as on any other. The link goes both ways: a change made
// to localPosition through the Transform (a tween, SetParent keeping the world position) is taken
// into anchoredPosition at the next sync or read.
//
// Spaces: rect() is in the object's own local space, relative to its pivot. The world space of a
// screen-space canvas is screen pixels with the origin at the bottom-left corner (the root canvas's
// Transform sits at the screen centre, scaled by the canvas scale factor), so world corners are
// screen pixels — the space of Input::mousePosition() and the render device.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/platform/screen.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    // Anchors are fractions of the parent's rectangle; the pivot is a fraction of this one.
    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 v);
    Vec2 pivot() const { return pivot_; }
    // Keeps the anchored position, so the rectangle moves around the new pivot.
    void SetPivot(Vec2 v);
    // The pivot relative to the anchor reference point (the anchors' rectangle at the pivot).
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    // The size minus the size of the anchors' rectangle.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 v);
    // Corner offsets from the anchors: lower-left and upper-right.
    Vec2 offsetMin() const;
    void SetOffsetMin(Vec2 v);
    Vec2 offsetMax() const;
    void SetOffsetMax(Vec2 v);

    // The rectangle in local space: x, y = its lower-left corner relative to the pivot.
    Rect rect() const;
    Vec2 size() const;
    // The parent's rectangle in the parent's local space (the root canvas: the screen in canvas units).
    Rect parentRect() const;
    // Corners in world space (screen pixels under an overlay canvas): bottom-left, top-left,
    // top-right, bottom-right. Brings the Transforms of this object and its ancestors up to date.
    void GetWorldCorners(Vec3 corners[4]) const;
    void GetLocalCorners(Vec3 corners[4]) const;
    // The screen-axis bounding box of the world corners.
    Rect worldRect() const;
    Vec2 worldCenter() const;

    // Keeps the anchors and sets the size along one axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one edge of the parent, `inset` from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The nearest RectTransform up the hierarchy (null at the top).
    RectTransform* parentRectTransform() const;
    // The nearest enabled Canvas on this object or above it.
    Canvas* canvas() const;
    // Whether this is the rectangle of a root canvas (its size comes from the screen).
    bool isRootCanvasRect() const;

    // Writes the pivot positions of this object and its ancestors into their Transforms.
    void SyncTransform() const;
    // Writes this object's and every descendant's pivot position into their Transforms.
    void SyncSubtree() const;

    // The object's RectTransform, added when it has none.
    static RectTransform* Ensure(GameObject* go);

    // While a layout batch is open, setters do not sync the subtree at once; the layout pass
    // syncs everything when it ends.
    static void BeginLayoutBatch();
    static void EndLayoutBatch();

    void VisitFields(FieldVisitor& visitor) override;

private:
    void Changed();
    void SyncSelf() const;
    void AbsorbExternalMove() const;
    Vec2 ComputedLocalPosition() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    mutable Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    // What the last sync wrote into localPosition, to tell outside moves apart.
    mutable Vec2 written_{};
    mutable bool synced_ = false;
};

}  // namespace engine
