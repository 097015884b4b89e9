// CircleCollider2D: a circle around the collider's offset; the radius scales with the larger of
// the transform's |lossyScale.x| and |lossyScale.y|.
#pragma once

#include "engine/physics/collider2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
    ENGINE_COMPONENT(CircleCollider2D)
  public:
    float radius() const { return radius_; }
    // Negative radii are taken as 0; a zero circle has no shape and is never hit.
    void SetRadius(float radius);

    ColliderShape2D LocalShape() const override;
    void VisitFields(FieldVisitor& visitor) override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
