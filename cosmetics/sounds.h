// Sounds: the game's sound effects and music, by name, behind the player's "Sound" and "Music"
// switches. Every button tap plays the tap sound (installed on engine::Button at start-up).
#pragma once

#include <string>

class Sounds {
public:
    Sounds() = delete;

    static constexpr const char* kSoundKey = "Sound";  // int, default 1: effects on
    static constexpr const char* kMusicKey = "Music";  // int, default 1: menu music on
    static constexpr int kPinSteps = 8;                // pre-synthesised pitch steps of the pin chime
    static constexpr const char* kMenuMusic = "sounds/menu_music.wav";
    static constexpr float kMusicVolume = 0.35f;       // a quiet loop under the menu

    // The switches read 1 as on; any other stored value counts as off.
    static bool SoundEnabled();
    static bool MusicEnabled();

    static void Grab();      // a rope's handle grabbed
    // The n-th pin (0 first) lit along a rope's run: each step a little higher, the last step
    // repeating past the end.
    static void PinLit(int step);
    static void Dock();      // a handle settled into a dock
    static void WrongDock(); // a handle let go over another rope's dock: a short "no"
    static void Return();    // a rope came home
    static void Win();       // a level won
    static void Tap();       // a button tapped
    static constexpr const char* kStar = "sounds/star.wav";  // a star of the won level pops in
    // Any effect clip by its content path, behind the Sound switch.
    static void Play(const std::string& clip, float volume = 1);

    // The content path of a pin step's clip ("sounds/pin_3.wav").
    static std::string PinClip(int step);

private:
    static void Effect(const char* clip, float volume = 1);
};
