// vfxController: the celebration effect switcher. Spawns one star effect (a picture style and a
// variant of it) and one background effect from authored templates, clearing the previous ones
// (every object tagged "Effects"), and tells the star reveal how many stars to show.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "engine/scene/prefab.h"

namespace engine {
class FieldVisitor;
class GameObject;
class MessageTable;
}  // namespace engine

class vfxController : public engine::Behaviour {
    ENGINE_COMPONENT(vfxController)
  public:
    static constexpr const char* kEffectsTag = "Effects";

    // Star effect variants, one list per star picture style 0..4. Their copies should carry the
    // "Effects" tag so that the next play removes them.
    std::vector<engine::PrefabRef> starFx01Prefabs;
    std::vector<engine::PrefabRef> starFx02Prefabs;
    std::vector<engine::PrefabRef> starFx03Prefabs;
    std::vector<engine::PrefabRef> starFx04Prefabs;
    std::vector<engine::PrefabRef> starFx05Prefabs;
    std::vector<engine::ObjectPtr<engine::GameObject>> DesStarFxObjs;  // cleared on the last play
    std::vector<engine::PrefabRef> bgFxPrefabs;  // background variants; 0 is none
    int currentStarImage = 0;
    int currentStarFx = 0;
    int currentLevel = 3;  // stars to reveal
    int currentBgFx = 1;

    void Start() override;

    void ChangedStarImage(int i);
    void ChangedStarFX(int i);
    void ChangedLevel(int i);
    void ChangedBgFx(int i);
    // Destroys every object tagged "Effects", then spawns the chosen background (none for 0) and
    // the chosen star effect, and sets the newest star reveal's count. A variant the lists do not
    // hold spawns nothing, with a warning.
    void PlayStarFX();

    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);

  private:
    const std::vector<engine::PrefabRef>* StarList(int style) const;
    static void Spawn(const std::vector<engine::PrefabRef>& list, int i, const char* what);
    // Button bindings pass the number as text.
    void ChangedStarImageText(const std::string& i);
    void ChangedStarFXText(const std::string& i);
    void ChangedLevelText(const std::string& i);
    void ChangedBgFxText(const std::string& i);
};
