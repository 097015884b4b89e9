// Illustration: hidden at creation unless already activated; its sprite made from its texture.
#include "flow/illustration.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/transform.h"
#include "engine/render/asset_fields.h"
#include "engine/render/sprite.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/content.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "flow/raster_fit.h"

// Keeps the level's picture hidden until it is revealed, and supplies its art and its name. Awake
// hides the object unless Activate came first; Start turns the whole texture into the Image's
// sprite and fits the rectangle to it. ArtForReveal builds the same sprite without assigning it to
// the Image, so it does not depend on Start having run. Title reads the art's text and leaves the
// parsing to TitleOf.
void Illustration::Awake() {
    if (!ignoreAwake) gameObject()->SetActive(false);
}

void Illustration::Activate() {
    // Set before SetActive, because showing the object may be what first runs Awake, which would
    // otherwise hide it again.
    ignoreAwake = true;
    gameObject()->SetActive(true);
}

void Illustration::FitToRaster() {
    if (engine::Image* picture = GetComponent<engine::Image>()) RasterFit::Apply(*picture);
}

engine::Texture Illustration::ArtForReveal() const {
    const engine::Image* picture = GetComponent<engine::Image>();
    if (!picture || !image.valid()) return {};
    engine::Sprite sprite = engine::Sprite::Create(
        image, engine::Rect{0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())}, {0, 0});
    sprite.path = image.name();
    // As the picture's image asks when it draws (see engine::Image::Draw).
    const engine::Rect& r = picture->rectTransform()->syncedRect();
    // The longer side after scaling: a 400 by 300 rectangle at scale 2 asks for 800. The next line
    // keeps an empty rectangle from asking for less than 1.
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
    // Needs the sprite in place, since the fit works on the Image.
    FitToRaster();
}

std::string Illustration::Title() const {
    if (!image.valid()) return {};
    std::string svg, error;
    if (!engine::Content::ReadText(image.name(), svg, error)) svg.clear();  // the file name serves
    return TitleOf(svg, image.name());
}

std::string Illustration::TitleOf(const std::string& svg, const std::string& path) {
    const size_t open = svg.find("<title>");
    // Without an opening tag close is npos too, which skips the parsing below.
    const size_t close = open == std::string::npos ? open : svg.find("</title>", open);
    std::string title;
    if (close != std::string::npos) {
        // Plain text with the five XML escapes; anything else is kept as written.
        static const std::pair<const char*, char> kEscapes[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        // Starts after the 7 characters of the tag. Each escape is decoded once and its result is
        // not read again, so "&amp;lt;" becomes "&lt;" and is not decoded further.
        for (size_t i = open + 7; i < close;) {
            bool replaced = false;
            for (auto [text, ch] : kEscapes) {
                const size_t n = std::char_traits<char>::length(text);
                if (svg.compare(i, n, text) == 0) {
                    title += ch;
                    i += n;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) title += svg[i++];
        }
        const size_t first = title.find_first_not_of(" \t\r\n");
        const size_t last = title.find_last_not_of(" \t\r\n");
        // A title of blanks only becomes empty and so falls back to the file name.
        title = first == std::string::npos ? std::string() : title.substr(first, last - first + 1);
    }
    if (!title.empty()) return title;
    std::string stem = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // Cuts at the first dot: "art/ice_cream.v2.svg" ends up as "Ice cream".
    stem = stem.substr(0, stem.find('.'));
    for (char& c : stem)
        if (c == '_' || c == '-') c = ' ';
    if (!stem.empty() && stem[0] >= 'a' && stem[0] <= 'z') stem[0] = static_cast<char>(stem[0] - 'a' + 'A');
    return stem;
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
