// LoadingCanvas: the overlay's single instance and its switch.
#include "services/loading_canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/prefab.h"
#include "engine/scene/resources.h"

namespace Corvane {

// Instance returns the live overlay or builds one from the template, and Toggle goes through it to
// switch root. Instance never stores the pointer itself: Awake does, and also keeps the object
// across scene loads, while OnDestroy clears it so that a later call can build a new overlay.
LoadingCanvas* LoadingCanvas::Instance() {
    if (LoadingCanvas* canvas = _instance.get()) return canvas;
    std::shared_ptr<const engine::Prefab> prefab = engine::Resources::Load(kResource);
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(*prefab);
    if (!go) return nullptr;
    LoadingCanvas* canvas = go->GetComponent<LoadingCanvas>();
    if (!canvas) {
        engine::Log::Error(std::string("The ") + kResource + " template carries no LoadingCanvas");
        // Without this, each call with such a template would leave one more useless copy in the
        // scene.
        engine::Object::Destroy(go);
        return nullptr;
    }
    return canvas;
}

void LoadingCanvas::Toggle(bool toggle) {
    LoadingCanvas* canvas = Instance();
    if (!canvas) return;
    if (engine::GameObject* r = canvas->root.get()) r->SetActive(toggle);
}

void LoadingCanvas::Awake() {
    _instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void LoadingCanvas::OnDestroy() {
    // A second overlay's Awake takes over _instance, so an older one being destroyed must not
    // clear the newer one's entry.
    if (_instance.get() == this) _instance = nullptr;
}

void LoadingCanvas::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("root", root);
}

ENGINE_REGISTER_COMPONENT(LoadingCanvas);

}  // namespace Corvane
