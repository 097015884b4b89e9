// RequirementsUpdater: the separator text.
#include "flow/requirements_updater.h"

#include <string>

#include "engine/scene/component_registry.h"
#include "engine/ui/text.h"
#include "flow/level_data.h"

// Joins the passed count and the group's requiredLevels with a slash; the text changes only when
// UpdateInfo is called again, and without a reqText the call does nothing.
void RequirementsUpdater::UpdateInfo(const GroupData& data, int levelPassed) {
    if (engine::Text* text = reqText.get())
        text->text = std::to_string(levelPassed) + "/" + std::to_string(data.requiredLevels);
}

void RequirementsUpdater::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("reqText", reqText);
}

ENGINE_REGISTER_COMPONENT(RequirementsUpdater);
