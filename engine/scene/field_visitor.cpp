// Reference helpers of the field visitor.
#include "engine/scene/field_visitor.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
GameObject* ObjectOfReference(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) return go;
    if (auto* c = dynamic_cast<Component*>(target)) return c->gameObject();
    return nullptr;
}

}  // namespace engine
