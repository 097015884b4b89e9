// Transform: position, rotation and scale of a game object, and its place among its siblings.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform : public Component {
    ENGINE_COMPONENT(Transform)
public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = q; Touch(); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); Touch(); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; Touch(); }

    // World space.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
    Vec3 TransformVector(Vec3 local) const;
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDeg) { localRotation_ = localRotation_ * Quat::Euler(eulerDeg); Touch(); }

    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
    // A null parent makes the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* other) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a path of child names ("Handle/Tail"); null when absent.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    void VisitFields(FieldVisitor& visitor) override;

    // Counts every change of any transform's pose or parent in the process, so a system that
    // mirrors poses (physics) can skip its comparison walk when nothing has moved since it looked.
    static uint64_t changeCount() { return changeCount_; }
    static void Touch() { ++changeCount_; }

private:
    static inline uint64_t changeCount_ = 0;
    friend class GameObject;
    friend class World;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // World rotation and scale, composed through the parents as rotation() and lossyScale()
    // define them, kept until any transform changes (changeCount).
    void RefreshWorld() const;
    mutable uint64_t worldAt_ = ~uint64_t{0};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace engine
