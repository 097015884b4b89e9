// ContentSizeFitter: sizes its own rectangle to what its content wants (the preferred or min
// size of the layout elements on the object: a layout group's children, a text's lines).
#pragma once

#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class FitMode { Unconstrained, MinSize, PreferredSize };
ENGINE_UI_ENUM_JSON(FitMode, {{FitMode::Unconstrained, "Unconstrained"},
                              {FitMode::MinSize, "MinSize"},
                              {FitMode::PreferredSize, "PreferredSize"}})

class ContentSizeFitter : public UIBehaviour {
    ENGINE_COMPONENT(ContentSizeFitter)
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis);
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
