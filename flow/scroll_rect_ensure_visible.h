// ScrollRectEnsureVisible: scrolls a scroll view at once so that an item's centre lies on the
// centre of the visible window (the mask). It sits on the scroll view's object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class ScrollRectEnsureVisible : public engine::Behaviour {
    ENGINE_COMPONENT(ScrollRectEnsureVisible)
  public:
    // The visible window the item is centred on. When not authored: the rectangle of the first
    // graphic mask among this object and its descendants (inactive ones too), else of the first
    // rectangular clip mask found the same way.
    engine::ObjectPtr<engine::RectTransform> maskTransform;
    engine::ObjectPtr<engine::ScrollRect> mScrollRect;          // the scroll view on this object
    engine::ObjectPtr<engine::RectTransform> mScrollTransform;  // its rectangle
    engine::ObjectPtr<engine::RectTransform> mContent;          // its content

    // World position of the centre of a rectangle (whatever its pivot).
    static engine::Vec3 GetWidgetWorldPoint(engine::RectTransform* target);
    // A world point in a rectangle's local space.
    static engine::Vec3 GetWorldPointInWidget(engine::RectTransform* target,
                                              engine::Vec3 worldPoint);
    // Scrolls so that target's centre lies on the mask's centre, clamped to the content's range
    // unless the scroll view is Unrestricted. Along an axis where the content is no larger than
    // the view there is nothing to scroll, and that axis stays as it is.
    void CenterOnItem(engine::RectTransform* target);
    // The mask lookup above (creation runs it).
    void FindMask();

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    // The scroll view, its rectangle and content from this object, then the mask lookup.
    void Bind();
};
