// vfxController: clearing and spawning the chosen effects.
#include "cosmetics/vfx_controller.h"

#include <charconv>

#include "cosmetics/star_fx_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace {
// The number a button binding passes; false (with a warning) for anything else.
bool ParseIndex(const std::string& text, int& out) {
    // The whole text must be consumed, so "3a" is refused although 3 was read; a number too large
    // for int is refused through ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc() && end == text.data() + text.size()) return true;
    engine::Log::Warning("vfxController: '" + text + "' is not a number");
    return false;
}
}  // namespace

// Overwrites all four choices, including values loaded through VisitFields. Nothing is spawned
// here; the first effect waits for a change or a PlayStarFX message.
void vfxController::Start() {
    currentStarImage = 0;
    currentStarFx = 0;
    currentLevel = 3;
    currentBgFx = 1;
}

// Like the other setters, stores the value unchecked and leaves unknown ones to PlayStarFX. Each
// setter replays everything, so changing one choice also respawns the other effect.
void vfxController::ChangedStarImage(int i) {
    currentStarImage = i;
    PlayStarFX();
}
void vfxController::ChangedStarFX(int i) {
    currentStarFx = i;
    PlayStarFX();
}
// The new count reaches the reveal only through PlayStarFX, which passes it on when the picture
// style is known.
void vfxController::ChangedLevel(int i) {
    currentLevel = i;
    PlayStarFX();
}
void vfxController::ChangedBgFx(int i) {
    currentBgFx = i;
    PlayStarFX();
}

// Returns a pointer to the member list, so nothing is copied. Null for an unknown style makes
// PlayStarFX skip both the star effect and the reveal count, without a warning.
const std::vector<engine::PrefabRef>* vfxController::StarList(int style) const {
    switch (style) {
        case 0: return &starFx01Prefabs;
        case 1: return &starFx02Prefabs;
        case 2: return &starFx03Prefabs;
        case 3: return &starFx04Prefabs;
        case 4: return &starFx05Prefabs;
        default: return nullptr;
    }
}

void vfxController::Spawn(const std::vector<engine::PrefabRef>& list, int i, const char* what) {
    // The range tests must stay ahead of the element access. An unset template in a valid slot is
    // treated like a missing variant.
    if (i < 0 || i >= static_cast<int>(list.size()) || !list[static_cast<size_t>(i)]) {
        engine::Log::Warning(std::string("vfxController: no ") + what + " variant " + std::to_string(i));
        return;
    }
    engine::Instantiate(list[static_cast<size_t>(i)]);
}

void vfxController::PlayStarFX() {
    // Only the record of the previous play is dropped here. What gets destroyed is decided by the
    // tag search, so a spawned copy without the tag stays, and a tagged object from elsewhere
    // goes.
    DesStarFxObjs.clear();
    // Clearing has to come before spawning, as the search would also find tagged copies just made.
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(kEffectsTag)) {
        DesStarFxObjs.emplace_back(go);
        engine::Object::Destroy(go);
    }
    // The choice is used directly as the list index: 0 skips the spawn, so entry 0 is not used,
    // and 1 picks the second entry.
    if (currentBgFx != 0) Spawn(bgFxPrefabs, currentBgFx, "background");
    if (const std::vector<engine::PrefabRef>* stars = StarList(currentStarImage)) {
        Spawn(*stars, currentStarFx, "star effect");
        // Looked up after Spawn, so that a controller whose Awake ran during the spawn is the one
        // that receives the count.
        if (starFxController* reveal = starFxController::myStarFxController.get()) reveal->ea = currentLevel;
    }
}

// Rejected text leaves both the stored choice and the effects on screen as they were; the same
// holds for the three methods below.
void vfxController::ChangedStarImageText(const std::string& i) {
    if (int v = 0; ParseIndex(i, v)) ChangedStarImage(v);
}
void vfxController::ChangedStarFXText(const std::string& i) {
    if (int v = 0; ParseIndex(i, v)) ChangedStarFX(v);
}
void vfxController::ChangedLevelText(const std::string& i) {
    if (int v = 0; ParseIndex(i, v)) ChangedLevel(v);
}
void vfxController::ChangedBgFxText(const std::string& i) {
    if (int v = 0; ParseIndex(i, v)) ChangedBgFx(v);
}

void vfxController::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("starFx01Prefabs", starFx01Prefabs);
    v.Field("starFx02Prefabs", starFx02Prefabs);
    v.Field("starFx03Prefabs", starFx03Prefabs);
    v.Field("starFx04Prefabs", starFx04Prefabs);
    v.Field("starFx05Prefabs", starFx05Prefabs);
    v.Field("DesStarFxObjs", DesStarFxObjs);
    v.Field("bgFxPrefabs", bgFxPrefabs);
    v.Field("currentStarImage", currentStarImage);
    v.Field("currentStarFx", currentStarFx);
    v.Field("currentLevel", currentLevel);
    v.Field("currentBgFx", currentBgFx);
}

// The four setters are bound through their text variants under the plain names. PlayStarFX needs
// no number and replays the current choices.
void vfxController::RegisterMessages(engine::MessageTable& table) {
    table.Add("ChangedStarImage", &vfxController::ChangedStarImageText, engine::MessageVisibility::Public);
    table.Add("ChangedStarFX", &vfxController::ChangedStarFXText, engine::MessageVisibility::Public);
    table.Add("ChangedLevel", &vfxController::ChangedLevelText, engine::MessageVisibility::Public);
    table.Add("ChangedBgFx", &vfxController::ChangedBgFxText, engine::MessageVisibility::Public);
    table.Add("PlayStarFX", &vfxController::PlayStarFX, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(vfxController);
