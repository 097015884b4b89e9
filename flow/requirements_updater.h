// RequirementsUpdater: the strip in front of a level group in the grid, reading the completed
// levels over the levels the group requires ("7/10"; not clamped, so it may read "12/10").
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class Text;
}
struct GroupData;

class RequirementsUpdater : public engine::Behaviour {
    ENGINE_COMPONENT(RequirementsUpdater)
  public:
    engine::ObjectPtr<engine::Text> reqText;

    void UpdateInfo(const GroupData& data, int levelPassed);
    void VisitFields(engine::FieldVisitor& v) override;
};
