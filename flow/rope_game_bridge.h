// RopeGameBridge: the game's side of RopeGame. Skins come from the application root's catalogs and
// the player's chosen skin, feedback from Vibrations, the rope count goes to the analytics events.
// Installed for the whole run when the game library loads.
#pragma once

#include "rope/rope_game.h"

class RopeGameBridge : public RopeGame {
public:
    engine::PrefabRef PinSkinTemplate() override;
    engine::MaterialPtr RopeSkinMaterial() override;
    void PinLit() override;
    void RopeDocked() override;
    void DockRefused() override;
    void RopeCreated() override;
};
