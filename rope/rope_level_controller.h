// RopeLevelController: what a rope needs of its level's controller (LevelManager derives from
// it): the pull counter each grab advances, and whether the tutorial overlay owns input.
#pragma once

#include "engine/core/component.h"

class RopeLevelController : public engine::Behaviour {
public:
    // True while the level's tutorial object is switched on (its own active flag); ropes refuse
    // presses then.
    virtual bool TutorialActive() const = 0;
    // The level's pull count (pullCount): set to 0 by every rope when it is created, one more
    // for every accepted grab.
    virtual int PullCount() const = 0;
    virtual void SetPullCount(int count) = 0;
};
