// MenuMusic: the quiet music loop under the main menu. Plays while its object is active and the
// "Music" switch is on, stops when the menu gives way to a level, and holds still while an advert
// shows (the SDK's music-pause event).
#pragma once

#include <string>

#include "engine/core/component.h"

class MenuMusic : public engine::Behaviour {
    ENGINE_COMPONENT(MenuMusic)
public:
    std::string clip = "sounds/menu_music.wav";
    float volume = 0.35f;
    // Seconds the menu shows before the loop starts: a menu passed straight through (the first
    // run goes from the title into the tutorial) makes no blip of music.
    float startDelay = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Follows the switch: turned off in the settings, the music stops at once.
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

    // The SDK's music-pause event: true while an advert holds the sound.
    void OnPauseGameMusic(bool pause);

private:
    void Subscribe();
    void Follow();
    bool subscribed_ = false;
    float shownFor_ = 0;  // seconds since the menu last came up
};
