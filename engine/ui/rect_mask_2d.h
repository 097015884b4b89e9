// RectMask2D: clips the object's descendants to its rectangle (no graphic needed).
#pragma once

#include "engine/ui/i_clipper.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class RectMask2D : public UIBehaviour, public IClipper {
    ENGINE_COMPONENT(RectMask2D)
  public:
    bool clipping() const override { return enabled(); }
    Rect clipScreenRect() const override;
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
