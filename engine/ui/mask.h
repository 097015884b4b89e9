// Mask: clips the object's descendants to its rectangle, the shape given by the graphic on the
// same object (drawn only with showMaskGraphic).
#pragma once

#include "engine/ui/i_clipper.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Mask : public UIBehaviour, public IClipper {
    ENGINE_COMPONENT(Mask)
  public:
    bool showMaskGraphic = true;

    bool clipping() const override { return enabled(); }
    Rect clipScreenRect() const override;
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
