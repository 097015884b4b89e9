// RopeGame: what the rope core asks of the game around it (skins, haptics, the analytics rope
// count). The game installs its own; with none installed a rope plays plain and silent, so a board
// can be played in-process with no title, menu or services.
#pragma once

#include "engine/render/material.h"
#include "engine/scene/prefab.h"

class RopeGame {
public:
    virtual ~RopeGame() = default;

    // The visual a new pin copies under itself, or an empty reference for the plain sprite.
    virtual engine::PrefabRef PinSkinTemplate() { return {}; }
    // The material a new rope's line draws with, or null to keep the prefab's own.
    virtual engine::MaterialPtr RopeSkinMaterial() { return nullptr; }
    // Feedback: a pin lights up; a handle docks; a handle let go over another rope's dock.
    virtual void PinLit() {}
    virtual void RopeDocked() {}
    virtual void DockRefused() {}
    // A rope was created (counted for the level's analytics).
    virtual void RopeCreated() {}

    // The installed game, or the plain silent one.
    static RopeGame& Current();
    // Installs a game (null: the plain one). The caller keeps it alive while installed.
    static void Install(RopeGame* game);
    static RopeGame* Installed();

    // Installs a game for a scope and restores the previous one after.
    class Scoped {
    public:
        explicit Scoped(RopeGame* game) : m_previous(Installed()) { Install(game); }
        ~Scoped() { Install(m_previous); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;
    private:
        RopeGame* m_previous;
    };
};
