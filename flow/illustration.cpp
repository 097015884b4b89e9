// Illustration: hidden at creation unless already activated; its sprite made from its texture.
#include "flow/illustration.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

#include "engine/render/asset_fields.h"
#include "engine/render/sprite.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"

void Illustration::Awake() {
    if (!ignoreAwake) gameObject()->SetActive(false);
}

void Illustration::Activate() {
    ignoreAwake = true;
    gameObject()->SetActive(true);
}

engine::Texture Illustration::ArtForReveal() const {
    const engine::Image* picture = GetComponent<engine::Image>();
    if (!picture || !image.valid()) return {};
    engine::Sprite sprite = engine::Sprite::Create(
        image, engine::Rect{0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())}, {0, 0});
    sprite.path = image.name();
    // As the picture's image asks when it draws (see engine::Image::Draw).
    const engine::Rect& r = picture->rectTransform()->syncedRect();
    float pixels = std::max(r.width, r.height) * transform()->lossyScale().x;
    return sprite.TextureForPixels(std::max(1.0f, pixels));
}

void Illustration::Start() {
    engine::Image* picture = GetComponent<engine::Image>();
    if (!picture || !image.valid()) return;
    engine::Sprite sprite = engine::Sprite::Create(
        image, engine::Rect{0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())}, {0, 0});
    sprite.path = image.name();  // vector art is drawn again at the size the screen needs
    picture->sprite = sprite;
}

void Illustration::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("image", image);
    v.Field("imageColor", imageColor);
    v.Field("imageEmision", imageEmision);
    v.Field("mat", mat);
    v.Field("ignoreAwake", ignoreAwake);
}

ENGINE_REGISTER_COMPONENT(Illustration);
