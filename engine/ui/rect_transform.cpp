// RectTransform layout from the parent rectangle and the two-way link with the Transform.
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/i_clipper.h"
#include "engine/ui/i_layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_types.h"

namespace engine {
namespace {
// Depth of open layout batches. It is a count rather than a flag, so an inner batch ending does
// not end the outer one.
int g_layoutBatch = 0;

// GameObject → its RectTransform. Entries are added on lookup and removed by the RectTransform's
// destructor, so they never outlive either side.
std::unordered_map<const GameObject*, RectTransform*>& Index() {
    static std::unordered_map<const GameObject*, RectTransform*> index;
    return index;
}

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

ENGINE_REGISTER_COMPONENT(RectTransform);

// Asking for the rectangle adds a RectTransform when the object has none.
RectTransform* UIBehaviour::rectTransform() const {
    return RectTransform::Ensure(gameObject());
}
void UIBehaviour::Awake() {
    RectTransform::Ensure(gameObject());
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = Of(go)) return rt;
    return go->AddComponent<RectTransform>();
}

// A miss is not remembered, so a RectTransform added later is found by the next lookup.
RectTransform* RectTransform::Of(const GameObject* go) {
    if (!go) return nullptr;
    auto& index = Index();
    if (auto it = index.find(go); it != index.end()) return it->second;
    auto* rt = go->GetComponent<RectTransform>();
    if (rt) index[go] = rt;
    return rt;
}

RectTransform::~RectTransform() {
    if (GameObject* go = gameObject()) {
        auto& index = Index();
        // The entry may belong to another RectTransform of the same object, so it is erased only
        // when it points at this one.
        if (auto it = index.find(go); it != index.end() && it->second == this) index.erase(it);
    }
}

void UiParts::Collect(const GameObject* go, UiParts& out) {
    // Starts from empty, because the kept scans are refilled in place and the lists would
    // otherwise grow duplicates.
    out = UiParts{};
    for (auto& c : go->components()) {
        Component* comp = c.get();
        auto* b = dynamic_cast<Behaviour*>(comp);
        if (!b) continue;  // every UI part is a behaviour
        // The first canvas, mask and scaler win; the other kinds are kept as lists in component
        // order.
        if (auto* canvas = dynamic_cast<Canvas*>(b); canvas && !out.canvas) out.canvas = canvas;
        if (auto* m = dynamic_cast<Mask*>(b); m && !out.mask) out.mask = m;
        if (auto* sc = dynamic_cast<CanvasScaler*>(b); sc && !out.scaler) out.scaler = sc;
        if (auto* g = dynamic_cast<CanvasGroup*>(b)) out.groups.push_back(g);
        if (auto* g = dynamic_cast<Graphic*>(b)) out.graphics.push_back(g);
        if (auto* cl = dynamic_cast<IClipper*>(b)) out.clippers.push_back({b, cl});
        if (auto* f = dynamic_cast<ContentSizeFitter*>(b)) out.fitters.push_back(f);
        if (auto* l = dynamic_cast<LayoutGroup*>(b)) out.layoutGroups.push_back(l);
        // The behaviour is stored beside the interface pointer because ILayoutElement has no
        // enabled() of its own.
        if (auto* e = dynamic_cast<ILayoutElement*>(b)) out.layoutElements.push_back({b, e});
        if (auto* i = dynamic_cast<ILayoutIgnorer*>(b)) out.ignorers.push_back({b, i});
    }
    const auto& list = go->components();
    // Count and last id together are the mark Scanned() compares. Removing one of three components
    // and adding another leaves the count at 3 but changes the last id.
    out.count_ = list.size();
    out.lastId_ = list.empty() ? 0 : list.back()->GetInstanceID();
}

bool UiParts::Scanned(const GameObject* go) const {
    const auto& list = go->components();
    return count_ == list.size() && lastId_ == (list.empty() ? 0 : list.back()->GetInstanceID());
}

// `scratch` is used only for a null object; otherwise the reference points into a kept scan, which
// a later rescan of that object overwrites.
const UiParts& UiParts::Of(const GameObject* go, UiParts& scratch) {
    if (!go) {
        scratch = UiParts{};
        return scratch;
    }
    auto& index = Index();
    if (auto it = index.find(go); it != index.end()) return it->second->parts();
    // An object without a RectTransform (a canvas's plain parents, walked up every frame): its
    // scan is kept too, and trusted while its component list is the one scanned (component ids
    // are never reused, so an object made later at the same address never matches).
    static std::unordered_map<const GameObject*, UiParts> plain;
    auto it = plain.find(go);
    if (it != plain.end() && it->second.Scanned(go)) return it->second;
    // Reached when the plain scan is absent or stale. Gaining a RectTransform changes the
    // component list, so such an object ends up here, and Of() indexes it for the next call.
    if (RectTransform* rt = RectTransform::Of(go)) return rt->parts();
    UiParts& kept = it != plain.end() ? it->second : plain[go];
    Collect(go, kept);
    return kept;
}

const UiParts& RectTransform::parts() const {
    if (!parts_.Scanned(gameObject())) UiParts::Collect(gameObject(), parts_);
    return parts_;
}

void RectTransform::BeginLayoutBatch() {
    ++g_layoutBatch;
}
void RectTransform::EndLayoutBatch() {
    // An unmatched end leaves the count at zero; below zero, the next batch would not hold back
    // any syncs.
    if (g_layoutBatch > 0) --g_layoutBatch;
}

void RectTransform::SetAnchorMin(Vec2 v) {
    AbsorbExternalMove();
    anchorMin_ = v;
    Changed();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    AbsorbExternalMove();
    anchorMax_ = v;
    Changed();
}
void RectTransform::SetPivot(Vec2 v) {
    AbsorbExternalMove();
    pivot_ = v;
    Changed();
}
Vec2 RectTransform::anchoredPosition() const {
    AbsorbExternalMove();
    return anchoredPosition_;
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    // A direct move of the Transform must be taken in before the value is replaced. With a pending
    // move of 5 and a new value of 10, the sync would otherwise add the 5 and land on 15.
    AbsorbExternalMove();
    anchoredPosition_ = v;
    Changed();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    AbsorbExternalMove();
    sizeDelta_ = v;
    Changed();
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - Mul(sizeDelta_, pivot_);
}
Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(sizeDelta_, Vec2{1, 1} - pivot_);
}
// Moves the lower-left corner and keeps the upper-right one. Taking offsetMin from -40 to -30 with
// pivot 0.5 shrinks sizeDelta from 100 to 90 and moves the position from 10 to 15, so offsetMax
// stays 15 + 45 = 60.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 offset = v - offsetMin();
    AbsorbExternalMove();
    sizeDelta_ -= offset;
    anchoredPosition_ += Mul(offset, Vec2{1, 1} - pivot_);
    Changed();
}
void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 offset = v - offsetMax();
    AbsorbExternalMove();
    sizeDelta_ += offset;
    // The pivot's share of the growth goes into the position, which keeps offsetMin where it was.
    anchoredPosition_ += Mul(offset, pivot_);
    Changed();
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* parent = transform()->parent();
    // Comparing the key with the current parent makes the cache miss after reparenting.
    if (parent && parent == parentKey_)
        if (RectTransform* cached = parentRt_.get()) return cached;
    for (Transform* t = parent; t; t = t->parent())
        if (auto* rt = Of(t->gameObject())) {
            // Remembered only when it sits on the direct parent, which the next call can check.
            if (t == parent) {
                parentKey_ = parent;
                parentRt_ = rt;
            }
            return rt;
        }
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    // The search begins at this object itself and passes over disabled canvases.
    for (const RectTransform* rt = this; rt; rt = rt->parentRectTransform())
        if (Canvas* c = rt->parts().canvas; c && c->enabled()) return c;
    return nullptr;
}

bool RectTransform::isRootCanvasRect() const {
    Canvas* c = parts().canvas;
    return c && c->enabled() && c->isRootCanvas();
}

Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform()) return p->rect();
    return {};
}

// A root canvas takes the screen in canvas units: 1920 pixels at scale 2 are 960. Otherwise
// sizeDelta is added to the anchored span: anchors 0 to 1 in a parent 800 wide with sizeDelta -20
// give 780. With equal anchors, sizeDelta is the size itself.
Vec2 RectTransform::SizeIn(const Rect& pr, bool rootCanvas) const {
    if (rootCanvas) {
        float s = parts().canvas->scaleFactor();
        return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
    }
    Vec2 span = Mul(anchorMax_ - anchorMin_, Vec2{pr.width, pr.height});
    return span + sizeDelta_;
}

Rect RectTransform::RectIn(const Rect& pr, bool rootCanvas) const {
    Vec2 s = SizeIn(pr, rootCanvas);
    // A root canvas is centred on the screen whatever its pivot says.
    Vec2 p = rootCanvas ? Vec2{0.5f, 0.5f} : pivot_;
    // Local coordinates have their origin at the pivot, so a width of 200 with pivot 0.25 starts
    // at x = -50.
    return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

Vec2 RectTransform::size() const {
    bool root = isRootCanvasRect();
    return SizeIn(root ? Rect{} : parentRect(), root);
}

// Worked out from the fields up through the parents, not from syncedRect_, so it is right even
// inside a layout batch, before any Transform is written.
Rect RectTransform::rect() const {
    bool root = isRootCanvasRect();
    return RectIn(root ? Rect{} : parentRect(), root);
}

// Where the pivot lies in the parent's local space. For a parent from -400 to 400, anchors 0 to 1,
// pivot 0.5 and anchored position 10, the result is -400 + 400 + 10 = 10.
Vec2 RectTransform::ComputedLocalPosition(const Rect& pr) const {
    Vec2 prMin{pr.x, pr.y}, prSize{pr.width, pr.height};
    Vec2 aMin = prMin + Mul(anchorMin_, prSize);
    Vec2 aMax = prMin + Mul(anchorMax_, prSize);
    return aMin + Mul(aMax - aMin, pivot_) + anchoredPosition_;
}

// Turns a direct write to the Transform into a change of anchoredPosition_: if 100 was written and
// the Transform now says 130, 30 is added. Before the first sync there is no written position to
// compare with, and a root canvas takes its place from the screen.
void RectTransform::AbsorbExternalMove() const {
    if (!synced_ || isRootCanvasRect()) return;
    Vec3 lp = transform()->localPosition();
    if (lp.x != written_.x || lp.y != written_.y) {
        anchoredPosition_ += Vec2{lp.x - written_.x, lp.y - written_.y};
        // Recording the new position keeps the next call from adding the same move again.
        written_ = {lp.x, lp.y};
    }
}

// Writes this rectangle's pose from the parent's rectangle and returns its own, which the callers
// hand down to the next level.
Rect RectTransform::SyncWith(const Rect& pr) const {
    Transform* t = transform();
    if (isRootCanvasRect()) {
        float s = parts().canvas->scaleFactor();
        Vec3 centre{Screen::width * 0.5f, Screen::height * 0.5f, t->position().z};
        if (!t->parent()) {
            t->SetLocalPosition(centre);
            t->SetLocalRotation(Quat::identity());
            t->SetLocalScale({s, s, 1});
        } else {
            Vec3 parentScale = t->parent()->lossyScale();
            t->SetPosition(centre);
            t->SetRotation(Quat::identity());
            // Divides out the parent's scale so the canvas ends at scale s in the world: s = 2
            // under a parent scale of 4 gives 0.5. A zero parent scale falls back to s instead of
            // dividing by zero.
            t->SetLocalScale({parentScale.x != 0 ? s / parentScale.x : s,
                              parentScale.y != 0 ? s / parentScale.y : s, 1});
        }
        synced_ = true;
        syncedRect_ = RectIn(pr, true);
        return syncedRect_;
    }
    // Must come before the position is computed, since the write below would erase a move not yet
    // taken in.
    AbsorbExternalMove();
    Vec2 lp = ComputedLocalPosition(pr);
    float z = t->localPosition().z;
    // Layout sets only x and y; the depth stays as the Transform has it.
    t->SetLocalPosition({lp.x, lp.y, z});
    written_ = lp;
    synced_ = true;
    syncedRect_ = RectIn(pr, false);
    return syncedRect_;
}

void RectTransform::SyncTransform() const {
    // Top-down: a Transform's world pose depends on its ancestors' local poses, and each rectangle
    // on its parent's.
    const RectTransform* chain[64];
    int n = 0;
    for (const RectTransform* rt = this; rt && n < 64; rt = rt->parentRectTransform())
        chain[n++] = rt;
    // The chain holds at least this rectangle, so the index is valid. Its topmost entry gets its
    // parent rectangle from the fields, and each lower one from the sync above it.
    Rect pr = chain[n - 1]->parentRect();
    for (int i = n - 1; i >= 0; --i) pr = chain[i]->SyncWith(pr);
}

void RectTransform::SyncSubtree() const {
    SyncTree(parentRect());
}

void RectTransform::SyncTree(const Rect& pr) const {
    // Handing the finished rectangle down spares each descendant a walk up its parents.
    Rect own = SyncWith(pr);
    for (Transform* child : transform()->children()) {
        if (auto* rt = Of(child->gameObject())) {
            rt->SyncTree(own);
        } else {
            // A plain object between rectangles: its children still lay out from the nearest
            // rectangle.
            for (Transform* grandChild : child->children())
                if (auto* g = Of(grandChild->gameObject())) g->SyncTree(own);
        }
    }
}

// Shared last step of the setters. Inside a batch nothing is synced, so whoever opened it must
// sync after closing it.
void RectTransform::Changed() {
    if (g_layoutBatch > 0) return;
    // Ancestors first: a rectangle made under a canvas that has not been laid out yet must still
    // land where it shows.
    if (RectTransform* parent = parentRectTransform()) parent->SyncTransform();
    SyncSubtree();
}

// Order is lower left, upper left, upper right, lower right; worldCenter() relies on 0 and 2 being
// opposite.
void RectTransform::GetLocalCorners(Vec3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.x, r.y, 0};
    corners[1] = {r.x, r.y + r.height, 0};
    corners[2] = {r.x + r.width, r.y + r.height, 0};
    corners[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    // TransformPoint reads the Transforms, so this rectangle and its ancestors are brought up to
    // date first.
    SyncTransform();
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = transform()->TransformPoint(corners[i]);
}

// The upright box around the four corners, so a rotated rectangle yields a larger area than its
// own.
Rect RectTransform::worldRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    Vec2 mn{c[0].x, c[0].y}, mx = mn;
    for (int i = 1; i < 4; ++i) {
        mn = {std::min(mn.x, c[i].x), std::min(mn.y, c[i].y)};
        mx = {std::max(mx.x, c[i].x), std::max(mx.y, c[i].y)};
    }
    return RectFromMinMax(mn, mx);
}

Vec2 RectTransform::worldCenter() const {
    Vec3 c[4];
    GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// Solves SizeIn for sizeDelta: a width of 300 with anchors 0 to 0.5 in a parent 800 wide needs 300
// - 400 = -100. The anchored position is untouched, so the size changes about the pivot.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float newSize) {
    int i = static_cast<int>(axis);
    Rect pr = parentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    Vec2 sd = sizeDelta_;
    float span = i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
    (i == 0 ? sd.x : sd.y) = newSize - parentSize * span;
    SetSizeDelta(sd);
}

// Pins both anchors of one axis to the chosen edge and leaves the other axis alone. With inset 10,
// size 100 and pivot 0.5 the position is 60 from the left edge, or -60 from the right.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float newSize) {
    AbsorbExternalMove();
    bool horizontal = edge == Edge::Left || edge == Edge::Right;
    bool fromFar = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromFar ? 1.0f : 0.0f;
    float& aMin = horizontal ? anchorMin_.x : anchorMin_.y;
    float& aMax = horizontal ? anchorMax_.x : anchorMax_.y;
    aMin = aMax = anchor;
    (horizontal ? sizeDelta_.x : sizeDelta_.y) = newSize;
    float p = horizontal ? pivot_.x : pivot_.y;
    (horizontal ? anchoredPosition_.x : anchoredPosition_.y) =
        fromFar ? -inset - newSize * (1 - p) : inset + newSize * p;
    Changed();
}

void RectTransform::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    // Takes in a pending move before loading, because clearing synced_ below makes later calls
    // ignore the difference.
    if (v.loading()) AbsorbExternalMove();
    v.Field("anchorMin", anchorMin_);
    v.Field("anchorMax", anchorMax_);
    v.Field("anchoredPosition", anchoredPosition_);
    v.Field("sizeDelta", sizeDelta_);
    v.Field("pivot", pivot_);
    // A loaded or cloned rectangle lays itself out afresh; its Transform follows at the next sync.
    if (v.loading()) synced_ = false;
}

}  // namespace engine
