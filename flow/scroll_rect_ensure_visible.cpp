// ScrollRectEnsureVisible: the centring geometry.
#include "flow/scroll_rect_ensure_visible.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

// Centres an item by measuring its centre and the mask's centre in the scroll view's own local
// space and turning the gap between them into a change of normalized scroll position. Bind caches
// the scroll view, its rectangle, its content and the mask; CenterOnItem relies on those pointers
// and runs Bind itself if it is called before Awake.
void ScrollRectEnsureVisible::Awake() {
    Bind();
}

void ScrollRectEnsureVisible::Bind() {
    mScrollRect = GetComponent<engine::ScrollRect>();
    mScrollTransform = engine::RectTransform::Of(gameObject());
    mContent = mScrollRect ? mScrollRect->content.get() : nullptr;
    FindMask();
}

void ScrollRectEnsureVisible::FindMask() {
    // A mask that is already set wins, so running Bind again never replaces an authored one.
    if (maskTransform.get()) return;
    if (auto* mask = GetComponentInChildren<engine::Mask>(true)) {
        maskTransform = engine::RectTransform::Of(mask->gameObject());
    } else if (auto* clip = GetComponentInChildren<engine::RectMask2D>(true)) {
        maskTransform = engine::RectTransform::Of(clip->gameObject());
    }
}

engine::Vec3 ScrollRectEnsureVisible::GetWidgetWorldPoint(engine::RectTransform* target) {
    target->SyncTransform();
    const engine::Vec2 pivot = target->pivot();
    // Moves from the pivot to the centre: with pivot (0, 0) and size 200 x 100 the offset is (100,
    // 50), with pivot (0.5, 0.5) it is zero.
    const engine::Vec2 size = target->size();
    engine::Vec3 local = target->transform()->localPosition() +
                         engine::Vec3{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0};
    engine::Transform* parent = target->transform()->parent();
    // The local position is expressed in the parent's space, so the parent converts it; a root's
    // local position is already a world position.
    return parent ? parent->TransformPoint(local) : local;
}

engine::Vec3 ScrollRectEnsureVisible::GetWorldPointInWidget(engine::RectTransform* target,
                                                            engine::Vec3 worldPoint) {
    target->SyncTransform();
    return target->transform()->InverseTransformPoint(worldPoint);
}

void ScrollRectEnsureVisible::CenterOnItem(engine::RectTransform* target) {
    if (!mScrollRect.get()) Bind();  // not yet awake (created under an inactive parent)
    engine::ScrollRect* scroll = mScrollRect.get();
    engine::RectTransform* view = mScrollTransform.get();
    engine::RectTransform* mask = maskTransform.get();
    engine::RectTransform* content = mContent.get();
    if (!target || !scroll || !view || !content) return;
    if (!mask) {
        engine::Log::Warning("ScrollRectEnsureVisible on '" + gameObject()->path() +
                             "' has no mask to centre on; set maskTransform");
        return;
    }
    // The content's layout may be a frame behind the cells just filled.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);

    const engine::Vec3 itemPos = GetWorldPointInWidget(view, GetWidgetWorldPoint(target));
    const engine::Vec3 maskPos = GetWorldPointInWidget(view, GetWidgetWorldPoint(mask));
    // How far the content has to move: an item 150 to the right of the mask's centre gives d.x =
    // -150.
    engine::Vec2 d{maskPos.x - itemPos.x, maskPos.y - itemPos.y};
    if (!scroll->horizontal) d.x = 0;
    if (!scroll->vertical) d.y = 0;

    // The range the content moves over is its excess over the window the scroll view shows (its
    // viewport, or its own rectangle). With no excess there is nothing to scroll along that axis.
    const engine::Vec2 contentSize = content->size();
    const engine::Vec2 viewSize = scroll->viewRect()->size();
    const float hiddenX = contentSize.x - viewSize.x, hiddenY = contentSize.y - viewSize.y;
    // With content 1000 wide and a view of 400, 600 is hidden, so d.x = -150 becomes -0.25;
    // subtracting it below takes a position of 0.5 to 0.75. The test also avoids dividing by zero.
    const engine::Vec2 nd{hiddenX > 0 ? d.x / hiddenX : 0, hiddenY > 0 ? d.y / hiddenY : 0};

    engine::Vec2 p = scroll->normalizedPosition() - nd;
    if (scroll->movementType != engine::MovementType::Unrestricted) {
        p.x = std::clamp(p.x, 0.0f, 1.0f);
        p.y = std::clamp(p.y, 0.0f, 1.0f);
    }
    // Ends any running scroll motion first, which could otherwise carry the content away from the
    // new position.
    scroll->StopMovement();
    if (scroll->horizontal && hiddenX > 0) scroll->SetHorizontalNormalizedPosition(p.x);
    if (scroll->vertical && hiddenY > 0) scroll->SetVerticalNormalizedPosition(p.y);
}

void ScrollRectEnsureVisible::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("maskTransform", maskTransform);
    v.Field("mScrollRect", mScrollRect);
    v.Field("mScrollTransform", mScrollTransform);
    v.Field("mContent", mContent);
}

ENGINE_REGISTER_COMPONENT(ScrollRectEnsureVisible);
