// SkinsWindow: the skins window's controller. Shows one catalog at a time (board, strings, pins)
// as a list of skin buttons, reusing the buttons across tabs, and marks the tab shown.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "engine/render/sprite.h"
#include "engine/scene/prefab.h"

namespace engine {
class FieldVisitor;
class Image;
class MessageTable;
class RectTransform;
}  // namespace engine

class MaterialSkin;
class PrefabSkin;
class SkinButton;

class SkinsWindow : public engine::Behaviour {
    ENGINE_COMPONENT(SkinsWindow)
  public:
    // One tab header: its image shows onIcon while its tab is shown, offIcon otherwise.
    struct TabData {
        engine::ObjectPtr<engine::Image> icon;
        engine::Sprite onIcon;
        engine::Sprite offIcon;
        void VisitFields(engine::FieldVisitor& v);
    };

    engine::PrefabRef skinPrefab;  // the SkinButton template copied for each skin
    std::vector<TabData> tabs;     // the three tab headers, in tab order
    // The list container: child i is the button of skin i.
    engine::ObjectPtr<engine::RectTransform> content;
    // Tab index → preference key of its catalog.
    std::vector<std::string> skinKeys{"BoardSkin", "StringSkin", "PinSkin"};
    int currentIndex = 0;  // the tab shown

    // Created: fills the list with the board skins (tab headers untouched).
    void Awake() override;
    // Each time the window is shown it shows its current tab again, so the locks follow the
    // completed-level count and the selection follows the stored choices.
    void OnEnable() override;

    // Shows tab `index` (0 board, 1 strings, 2 pins): fills the list, marks the header.
    void ShowData(int index);
    void RefreshUI() { ShowData(currentIndex); }
    // Fills the list from a catalog: creates only the missing buttons, hides the surplus ones,
    // loads every skin into the button of its index. A missing catalog fills nothing.
    void PopulateData(const MaterialSkin* skins, const std::string& key);
    void PopulateData(const PrefabSkin* skins, const std::string& key);

    // The skin the list marks as chosen under `key`: the stored index (default 0), or skin 0
    // when the catalog being shown does not hold that index (it shrank since the choice).
    int SelectedSkin(const std::string& key) const;

    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);

  private:
    // Creates the buttons the list lacks for `count` skins, or hides the ones past `count`.
    void PrepareButtons(int count);
    SkinButton* ButtonAt(int i) const;
    void ShowDataText(const std::string& index);

    int _shownCount = -1;   // skins in the catalog being shown; -1 before the first fill
    std::string _shownKey;  // its preference key
};
