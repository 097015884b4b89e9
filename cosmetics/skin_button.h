// SkinButton: one skin in the skins window's list. Shows the skin's picture for the tab it is
// on, its lock and unlock progress, and whether it is the skin in use; tapping an unlocked one
// chooses it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"
#include "engine/render/sprite.h"

namespace engine {
class Button;
class FieldVisitor;
class GameObject;
class Image;
class Text;
}  // namespace engine

class SkinsWindow;

class SkinButton : public engine::Behaviour {
    ENGINE_COMPONENT(SkinButton)
  public:
    engine::ObjectPtr<engine::Button> button;          // the tappable area
    engine::ObjectPtr<engine::GameObject> locked;      // shown while the skin is locked
    engine::ObjectPtr<engine::GameObject> selected;    // shown on the skin in use
    engine::ObjectPtr<engine::Text> price;             // "completed/price", shown while locked
    engine::ObjectPtr<engine::GameObject> boardShadow; // board visual (board tab)
    engine::ObjectPtr<engine::Image> boardImage;
    engine::ObjectPtr<engine::GameObject> pinShadow;   // pin visual (pin tab)
    engine::ObjectPtr<engine::Image> pinImage;
    engine::ObjectPtr<engine::GameObject> stringShadow;  // string visual (string tab)
    engine::ObjectPtr<engine::Image> stringImage;
    std::string key;   // preference key of the tab shown
    int index = 0;     // the skin's index in its catalog
    engine::ObjectPtr<SkinsWindow> skinWindow;

    // Fills the button for skin `index` of the catalog behind `key`. The skin is unlocked when
    // the completed-level count reaches `price`; only then does a tap choose it. The selection
    // marker shows when the stored choice under `key` is this index (a stored choice the window
    // does not hold counts as skin 0).
    void LoadData(engine::Color color, int price, const std::string& key, int index,
                  const engine::Sprite& image, SkinsWindow* skinWindow);
    // The click action of an unlocked skin (attached by LoadData, never from content, so a locked
    // skin cannot be chosen): stores the choice and refreshes the window.
    void Selected();

    void VisitFields(engine::FieldVisitor& v) override;
};
