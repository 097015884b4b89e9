// BoxCollider2D: a rectangle of `size` centred on the collider's offset, turned and scaled with
// the transform.
#pragma once

#include "engine/physics/collider2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D)
  public:
    Vec2 size() const { return size_; }
    // Negative components are taken by magnitude; a box without area has no shape.
    void SetSize(Vec2 size);

    ColliderShape2D LocalShape() const override;
    void VisitFields(FieldVisitor& visitor) override;

  private:
    Vec2 size_{1, 1};
};

}  // namespace engine
