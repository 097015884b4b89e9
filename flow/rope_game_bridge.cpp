// RopeGameBridge: skins, haptics and the rope count for the rope core.
#include "flow/rope_game_bridge.h"

#include "cosmetics/material_skin.h"
#include "cosmetics/prefab_skin.h"
#include "cosmetics/vibrations.h"
#include "engine/platform/preferences.h"
#include "flow/game_manager.h"
#include "services/send_delta_event.h"

namespace {
RopeGameBridge g_bridge;
// Installed from a static initialiser: every executable that links the game gets it, as it got
// the direct calls before.
const bool g_installed = (RopeGame::Install(&g_bridge), true);
}  // namespace

engine::PrefabRef RopeGameBridge::PinSkinTemplate() {
    GameManager* root = GameManager::Instance();
    if (!root || !root->pinSkins) return {};
    return root->pinSkins->GetSkin(engine::Preferences::GetInt("PinSkin", 0)).visualTemplate;
}

engine::MaterialPtr RopeGameBridge::RopeSkinMaterial() {
    GameManager* root = GameManager::Instance();
    if (!root || !root->stringSkins) return nullptr;
    return root->stringSkins->GetSkin(engine::Preferences::GetInt("StringSkin", 0)).material;
}

void RopeGameBridge::PinLit() { Vibrations::LightVibration(); }
void RopeGameBridge::RopeDocked() { Vibrations::HeavyVibration(); }
void RopeGameBridge::DockRefused() { Vibrations::LightVibration(); }
void RopeGameBridge::RopeCreated() { Corvane::SendDeltaEvent::AnnounceRope(); }
