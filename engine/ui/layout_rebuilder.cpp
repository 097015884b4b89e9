// LayoutRebuilder: the two passes.
#include "engine/ui/layout_rebuilder.h"

#include "engine/core/frame_profile.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The object's own fitters and groups run before the recursion, so a child is laid out inside a
// size its parent has already settled. An inactive object ends its branch, while one without a
// RectTransform is passed through to its children.
void LayoutAxis(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    if (RectTransform* rt = RectTransform::Of(go)) {
        const UiParts& parts = rt->parts();
        for (ContentSizeFitter* f : parts.fitters)
            if (f->enabled()) f->SetLayout(axis);
        for (LayoutGroup* g : parts.layoutGroups)
            if (g->enabled()) g->SetLayout(axis);
    }
    for (Transform* child : t->children()) LayoutAxis(child, axis);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    FrameProfile::Scope timed(FrameProfile::Layout);
    // With a batch open, the RectTransform setters only store their values; the Transforms are
    // written once, by the syncs at the end.
    RectTransform::BeginLayoutBatch();
    try {
        LayoutAxis(root->transform(), 0);
        LayoutAxis(root->transform(), 1);
    } catch (const std::exception& e) {
        Log::Error("UI layout of '" + root->gameObject()->path() + "' failed: " + e.what());
    }
    // Outside the try, so it also runs after a caught exception: a count left above zero would
    // keep later setters from syncing.
    RectTransform::EndLayoutBatch();
    root->SyncTransform();
    root->SyncSubtree();
}

}  // namespace engine
