// MenuMusic: the menu loop, the switch and the advert pause.
#include "cosmetics/menu_music.h"

#include "cosmetics/sounds.h"
#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "sdk/events/vela_event_system.h"

using Corvane::Plugins::Vela::VelaEventSystem;

ENGINE_REGISTER_COMPONENT(MenuMusic);

void MenuMusic::Awake() { Subscribe(); }

// The event system is the SDK's to create; until it exists there is no advert to pause for.
void MenuMusic::Subscribe() {
    if (subscribed_) return;
    if (VelaEventSystem* events = VelaEventSystem::LiveInstance()) {
        events->pauseGameMusicEvent.AddListener(this, &MenuMusic::OnPauseGameMusic);
        subscribed_ = true;
    }
}

void MenuMusic::OnEnable() { shownFor_ = 0; }

void MenuMusic::OnDisable() {
    if (engine::Audio::currentMusic() == clip) engine::Audio::StopMusic();
}

void MenuMusic::OnDestroy() {
    if (!subscribed_) return;
    if (VelaEventSystem* events = VelaEventSystem::LiveInstance())
        events->pauseGameMusicEvent.RemoveListener(this, &MenuMusic::OnPauseGameMusic);
    subscribed_ = false;
}

void MenuMusic::Update() {
    Subscribe();
    shownFor_ += engine::Time::unscaledDeltaTime;
    if (shownFor_ >= startDelay) Follow();
}

void MenuMusic::Follow() {
    const bool playing = engine::Audio::currentMusic() == clip;
    if (Sounds::MusicEnabled() && !playing) engine::Audio::PlayMusic(clip, volume);
    else if (!Sounds::MusicEnabled() && playing) engine::Audio::StopMusic();
}

// The pause is the engine's, not this object's: an advert shown while a level runs still holds
// the music that starts when the menu comes back.
void MenuMusic::OnPauseGameMusic(bool pause) {
    if (pause) engine::Audio::PauseMusic();
    else engine::Audio::ResumeMusic();
}

void MenuMusic::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("startDelay", startDelay);
}
