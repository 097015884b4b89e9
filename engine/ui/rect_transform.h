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

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"
#include "engine/platform/screen.h"

namespace engine {

class Canvas;
class CanvasGroup;
class CanvasScaler;
class ContentSizeFitter;
class GameObject;
class Graphic;
class IClipper;
class ILayoutElement;
class ILayoutIgnorer;
class LayoutGroup;
class Mask;

// The UI components of one object, found once and kept until its component list changes, so
// the per-frame walks (layout, drawing, the pointer) do not search every component every time.
struct UiParts {
    Canvas* canvas = nullptr;  // the first Canvas
    CanvasScaler* scaler = nullptr;
    Mask* mask = nullptr;
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
    std::vector<std::pair<Behaviour*, IClipper*>> clippers;
    std::vector<ContentSizeFitter*> fitters;
    std::vector<LayoutGroup*> layoutGroups;
    std::vector<std::pair<Behaviour*, ILayoutElement*>>
        layoutElements;  // behaviour null: always on
    std::vector<std::pair<Behaviour*, ILayoutIgnorer*>> ignorers;

    // Scans `go` (objects without a RectTransform use this directly).
    static void Collect(const GameObject* go, UiParts& out);
    // The cached parts of an object with a RectTransform, else a scan into `scratch`.
    static const UiParts& Of(const GameObject* go, UiParts& scratch);

  private:
    friend class RectTransform;
    // True when `go`'s component list is still the one scanned.
    bool Scanned(const GameObject* go) const;
    // What the list looked like when scanned: its length and the id of its last component. Ids
    // are never reused, so any removal or addition changes one of them.
    size_t count_ = static_cast<size_t>(-1);
    uint64_t lastId_ = 0;
};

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
    // The parent's rectangle in the parent's local space (the root canvas: the screen in canvas
    // units).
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
    // Anchors the rectangle to one edge of the parent, `inset` from it, with `size` along that
    // axis.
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
    // The rectangle as of the last sync (what is on screen): the draw and pointer walks use it.
    const Rect& syncedRect() const { return syncedRect_; }

    // The object's RectTransform, added when it has none.
    static RectTransform* Ensure(GameObject* go);
    // The object's RectTransform or null (a quick lookup: the walks call it for every object).
    static RectTransform* Of(const GameObject* go);
    // The UI components on this object (see UiParts).
    const UiParts& parts() const;
    ~RectTransform() override;

    // While a layout batch is open, setters do not sync the subtree at once; the layout pass
    // syncs everything when it ends.
    static void BeginLayoutBatch();
    static void EndLayoutBatch();

    void VisitFields(FieldVisitor& visitor) override;

  private:
    void Changed();
    // Sync steps given the parent's rectangle (so a subtree sync computes each rectangle once).
    Rect SyncWith(const Rect& parentRect) const;
    void SyncTree(const Rect& parentRect) const;
    Vec2 SizeIn(const Rect& parentRect, bool rootCanvas) const;
    Rect RectIn(const Rect& parentRect, bool rootCanvas) const;
    void AbsorbExternalMove() const;
    Vec2 ComputedLocalPosition(const Rect& parentRect) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    mutable Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    // What the last sync wrote into localPosition, to tell outside moves apart.
    mutable Vec2 written_{};
    mutable bool synced_ = false;
    mutable UiParts parts_;
    mutable Rect syncedRect_{};
    mutable const Transform* parentKey_ = nullptr;
    mutable ObjectPtr<RectTransform> parentRt_;
};

}  // namespace engine
