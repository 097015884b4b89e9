// The properties animators can drive on renderers and UI: "color" (r g b a) on a sprite, mesh or
// UI graphic, and "alpha" on a canvas group.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

Color ColorOf(const std::vector<float>& v, Color base) {
    return {v.size() > 0 ? v[0] : base.r, v.size() > 1 ? v[1] : base.g, v.size() > 2 ? v[2] : base.b,
            v.size() > 3 ? v[3] : base.a};
}

struct AnimatedProperties {
    AnimatedProperties() {
        Animator::RegisterProperty("color", [](GameObject* g, const std::vector<float>& v) {
            bool any = false;
            if (auto* s = g->GetComponent<SpriteRenderer>()) {
                s->color = ColorOf(v, s->color);
                any = true;
            }
            if (auto* m = g->GetComponent<MeshRenderer>()) {
                m->color = ColorOf(v, m->color);
                any = true;
            }
            if (auto* ui = g->GetComponent<Graphic>()) {
                ui->color = ColorOf(v, ui->color);
                any = true;
            }
            return any;
        });
        Animator::RegisterProperty("alpha", [](GameObject* g, const std::vector<float>& v) {
            auto* group = g->GetComponent<CanvasGroup>();
            if (!group || v.empty()) return false;
            group->alpha = v[0];
            return true;
        });
    }
};
AnimatedProperties g_animatedProperties;

}  // namespace
}  // namespace engine
