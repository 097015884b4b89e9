// BoxCollider: a 3D box for ray probes (the win check): `size` around `center` in the object's
// local space, turned, scaled and placed by its transform.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A Behaviour so it follows activation: only enabled boxes on active objects are hit.
class BoxCollider : public Behaviour {
    ENGINE_COMPONENT(BoxCollider)
  public:
    ~BoxCollider() override;

    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};  // a zero component makes a flat box that is still hit when crossed

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
