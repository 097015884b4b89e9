// Transform poses and hierarchy.
#include "engine/core/transform.h"

#include <algorithm>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Keeps each pose relative to the parent and derives the world pose by walking up the parent
// chain. Points are composed afresh on each call, while world rotation and scale are cached
// against the process-wide change counter, so a write to a local pose field must go with Touch().
// World setters convert their argument into the parent's space before storing it. World does the
// relinking when the parent changes, and sibling order is simply the order of the parent's child
// list or, for a root, of the scene's root list.
ENGINE_REGISTER_COMPONENT(Transform);

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    Touch();
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

namespace {

// Most transforms (every upright UI element) are not rotated: the rotation of a vector by the
// identity is the vector itself, so it is skipped.
inline Vec3 RotateVector(const Quat& q, Vec3 v) {
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return v;
    return q * v;
}

}  // namespace

void Transform::RefreshWorld() const {
    // The counter is shared, so a change to any transform makes this cache stale; worldAt_ starts
    // at the maximum value so that the first read computes.
    if (worldAt_ == changeCount_) return;
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    worldScale_ = parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
    worldAt_ = changeCount_;
}

Quat Transform::rotation() const {
    RefreshWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quat q) {
    Touch();
    // Reading the parent's rotation refreshes only ancestors, so this transform's own cache stays
    // stale until its next read.
    localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
}

Vec3 Transform::lossyScale() const {
    RefreshWorld();
    return worldScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = RotateVector(localRotation_, Vec3::Scale(localScale_, local)) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::TransformVector(Vec3 local) const {
    // No translation is added, so positions along the chain do not affect the result.
    Vec3 v = RotateVector(localRotation_, Vec3::Scale(localScale_, local));
    return parent_ ? parent_->TransformVector(v) : v;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse, outermost parent first. Without a parent or rotation,
    // position 3 and scale 2 take world 7 to (7 - 3) / 2 = 2.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    // An axis scaled to zero yields 0 instead of dividing by zero.
    auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    return {p.x * inv(localScale_.x), p.y * inv(localScale_.y), p.z * inv(localScale_.z)};
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Read before relinking, because afterwards these would be composed through the new parent.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    World::Get().SetParent(this, parent);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // World scale 2 under a parent scaled 4 gives local 0.5; a zero parent axis keeps the
        // world value.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
        Touch();
    }
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        // Empty parts are skipped, so "/A//B" equals "A/B" and an empty path returns this
        // transform.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            // The first sibling with the name wins; later namesakes are not tried if the rest of
            // the path fails.
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = gameObject()->scene()) {
        for (GameObject* g : s->roots) roots.push_back(g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& vec, auto* item) {
        auto it = std::find(vec.begin(), vec.end(), item);
        if (it == vec.end()) return;
        vec.erase(it);
        // Clamped after the erase, so the size is the last slot: moving A to 5 in [A, B, C] clamps
        // to 2 and gives [B, C, A].
        index = std::clamp(index, 0, static_cast<int>(vec.size()));
        vec.insert(vec.begin() + index, item);
    };
    if (parent_) {
        move(parent_->children_, this);
    } else if (Scene* s = gameObject()->scene()) {
        move(s->roots, gameObject());
    }
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? parent_->childCount() : 1 << 30);
}

void Transform::VisitFields(FieldVisitor& v) {
    Vec3 euler = localRotation_.eulerAngles();
    v.Field("position", localPosition_);
    v.Field("rotation", euler);
    v.Field("scale", localScale_);
    // The visitor fills a Euler copy, so only loading converts it back; saving leaves the
    // quaternion untouched.
    if (v.loading()) {
        localRotation_ = Quat::Euler(euler);
        Touch();
    }
}

}  // namespace engine
