// SkinsWindow: filling the list from the root's catalogs and switching tabs.
#include "cosmetics/skins_window.h"

#include <charconv>

#include "cosmetics/accessibility.h"
#include "cosmetics/material_skin.h"
#include "cosmetics/prefab_skin.h"
#include "cosmetics/skin_button.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/core/transform.h"
#include "engine/platform/preferences.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_system.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_manager.h"

// Fills one shared list of buttons from whichever catalog the current tab names. ShowData picks
// the catalog and its key, PopulateData sizes the list through PrepareButtons, and each button
// then loads the skin of its own index. The count and key of the catalog on show are remembered,
// so SelectedSkin can check a stored choice against them. Child order in the list must therefore
// stay equal to skin order.
void SkinsWindow::TabData::VisitFields(engine::FieldVisitor& v) {
    v.Field("icon", icon);
    v.Field("onIcon", onIcon);
    v.Field("offIcon", offIcon);
}

void SkinsWindow::Awake() {
    GameManager* root = GameManager::Instance();
    PopulateData(root ? root->boardSkins.get() : nullptr, "BoardSkin");
}

void SkinsWindow::OnEnable() {
    RefreshUI();
    // Opened: the window shows once workers have rasterised what of its art is not ready.
    engine::RenderSystem::HoldUntilArtReady();
}

void SkinsWindow::ShowData(int index) {
    GameManager* root = GameManager::Instance();
    switch (index) {
        // The conditional takes its type from get(), so even a null root selects the right
        // PopulateData overload, which warns and shows an empty list.
        case 0: PopulateData(root ? root->boardSkins.get() : nullptr, "BoardSkin"); break;
        case 1: PopulateData(root ? root->stringSkins.get() : nullptr, "StringSkin"); break;
        case 2: PopulateData(root ? root->pinSkins.get() : nullptr, "PinSkin"); break;
        default: engine::Log::Warning("Skins window: there is no tab " + std::to_string(index));
    }
    // Every header goes to its off picture first, so the previous tab needs no tracking.
    for (TabData& tab : tabs)
        if (engine::Image* icon = tab.icon.get()) icon->sprite = tab.offIcon;
    // The tabs come from content and may number fewer than the catalogs, hence the check against
    // their size.
    if (index >= 0 && index < static_cast<int>(tabs.size()))
        if (engine::Image* icon = tabs[static_cast<size_t>(index)].icon.get())
            icon->sprite = tabs[static_cast<size_t>(index)].onIcon;
    currentIndex = index;
}

// Null when there is no list, when child i does not exist or when it carries no SkinButton; the
// fill loops skip such an entry. The index must not be negative.
SkinButton* SkinsWindow::ButtonAt(int i) const {
    engine::RectTransform* list = content.get();
    if (!list || i >= list->transform()->childCount()) return nullptr;
    return list->transform()->GetChild(i)->gameObject()->GetComponent<SkinButton>();
}

// With 5 buttons in the list, a count of 8 creates children 5, 6 and 7, and a count of 3 hides
// children 3 and 4. Surplus buttons are kept for a longer catalog instead of being destroyed.
void SkinsWindow::PrepareButtons(int count) {
    engine::RectTransform* list = content.get();
    if (!list) {
        engine::Log::Warning("Skins window: no content list to fill");
        return;
    }
    engine::Transform* parent = list->transform();
    const int existing = parent->childCount();
    if (existing < count) {
        for (int i = existing; i < count; ++i) {
            engine::GameObject* copy = engine::Instantiate(skinPrefab, parent);
            if (!copy) {
                engine::Log::Error("Skins window: cannot create a skin button from '" + skinPrefab.path + "'");
                // Stops at the first failure, since the remaining copies would use the same
                // template. The buttons already made are still filled.
                return;
            }
            // Only a fresh copy is scaled here; reused buttons do not pass through again.
            Accessibility::ScaleNewText(copy);
        }
    } else {
        for (int i = count; i < existing; ++i) parent->GetChild(i)->gameObject()->SetActive(false);
    }
}

void SkinsWindow::PopulateData(const MaterialSkin* skins, const std::string& key) {
    if (!skins) engine::Log::Warning("Skins window: no catalog for '" + key + "'");
    const int n = skins ? skins->count() : 0;
    // Count and key are set before any button loads, so a SelectedSkin call made during the fill
    // is answered for this catalog and not the previous one.
    _shownCount = n;
    _shownKey = key;
    PrepareButtons(n);
    for (int i = 0; i < n; ++i) {
        const MaterialSkin::SkinData& skin = skins->Skins()[static_cast<size_t>(i)];
        if (SkinButton* b = ButtonAt(i)) b->LoadData(skin.skinColor, skin.price, key, i, skin.image, this);
    }
}

void SkinsWindow::PopulateData(const PrefabSkin* skins, const std::string& key) {
    if (!skins) engine::Log::Warning("Skins window: no catalog for '" + key + "'");
    const int n = skins ? skins->count() : 0;
    _shownCount = n;
    _shownKey = key;
    PrepareButtons(n);
    for (int i = 0; i < n; ++i) {
        const PrefabSkin::SkinData& skin = skins->Skins()[static_cast<size_t>(i)];
        // Pin skins carry a colour but no picture, so an empty sprite is passed.
        if (SkinButton* b = ButtonAt(i)) b->LoadData(skin.color, skin.price, key, i, engine::Sprite{}, this);
    }
}

int SkinsWindow::SelectedSkin(const std::string& key) const {
    const int stored = engine::Preferences::GetInt(key, 0);
    // The size is known only for the catalog on show, so a choice under another key, or before the
    // first fill, is returned unchecked.
    if (key != _shownKey || _shownCount < 0) return stored;
    // With 4 skins shown, a stored 3 stays 3, while a stored 6 or -1 gives 0. The preference
    // itself is not rewritten.
    return stored >= 0 && stored < _shownCount ? stored : 0;
}

void SkinsWindow::ShowDataText(const std::string& index) {
    int value = 0;
    auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), value);
    // The whole text must be a number that fits an int: "2" passes, while "", "2x" and " 2" are
    // refused and the tab stays as it was. "-1" does parse, and ShowData then warns about it.
    if (ec != std::errc() || end != index.data() + index.size()) {
        engine::Log::Warning("Skins window: '" + index + "' is not a tab number");
        return;
    }
    ShowData(value);
}

void SkinsWindow::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("skinPrefab", skinPrefab);
    v.Field("tabs", tabs);
    v.Field("content", content);
    v.Field("skinKeys", skinKeys);
    v.Field("currentIndex", currentIndex);
}

void SkinsWindow::RegisterMessages(engine::MessageTable& table) {
    table.Add("ShowData", &SkinsWindow::ShowDataText, engine::MessageVisibility::Public);
    table.Add("RefreshUI", &SkinsWindow::RefreshUI, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(SkinsWindow);
