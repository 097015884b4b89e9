// The sounds of a scripted level in the headless player: the tutorial level won by its stored
// solution plays grab, the pins climbing along the rope's run, the dock and the win, in that
// order (the anchors a level lights as it opens make no sound); the "Sound" and "Music" switches
// silence effects and the menu loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cosmetics/player_run.h"

namespace {

const char* kTutorialWin = R"(wait 5
include SOURCE/content/scenes/levels/triangle.solution
wait 3
dump DIR/level.json
)";

std::vector<std::string> Effects(const engine::Json& dump) {
    std::vector<std::string> out;
    for (const auto& p : dump["audio"]["plays"])
        if (p["kind"] == "effect") out.push_back(p["clip"].get<std::string>());
    return out;
}

TEST(SoundScenarioTest, ATutorialWinSoundsInOrder) {
    cosmeticstest::PlayerRun run;
    ASSERT_EQ(run.Play(kTutorialWin), 0) << run.Log();
    engine::Json dump = run.Dump("level.json");
    EXPECT_EQ(dump["audio"]["device"], false);  // headless runs are silent
    // The tutorial's one rope wraps its two pins in turn; each of the won screen's three stars
    // chimes as it pops in.
    EXPECT_EQ(Effects(dump), (std::vector<std::string>{"sounds/grab.wav", "sounds/pin_0.wav", "sounds/pin_1.wav",
                                                       "sounds/dock.wav", "sounds/win.wav", "sounds/star.wav",
                                                       "sounds/star.wav", "sounds/star.wav"}));
    // The win comes with the dock's release, not before it.
    int dockFrame = -1, winFrame = -1;
    for (const auto& p : dump["audio"]["plays"]) {
        if (p["clip"] == "sounds/dock.wav") dockFrame = p["frame"];
        if (p["clip"] == "sounds/win.wav") winFrame = p["frame"];
    }
    EXPECT_LE(dockFrame, winFrame);
    EXPECT_NE(dump["log"].dump().find("Audio: silent (headless run)"), std::string::npos);
}

TEST(SoundScenarioTest, SwitchesSilenceEffectsAndMusic) {
    struct Case {
        int sound, music;
        bool effects, musicPlayed;
    };
    const char* kMenu = R"(wait 2
tap UI/MenuCanvas/TopBar/Settings
wait 1
dump DIR/menu.json
)";
    for (Case c : {Case{1, 1, true, true}, Case{0, 1, false, true}, Case{1, 0, true, false}}) {
        SCOPED_TRACE("Sound " + std::to_string(c.sound) + ", Music " + std::to_string(c.music));
        cosmeticstest::PlayerRun run;
        run.Store({{"Tutorial", 1}, {"Sound", c.sound}, {"Music", c.music}});
        ASSERT_EQ(run.Play(kMenu), 0) << run.Log();
        engine::Json dump = run.Dump("menu.json");
        EXPECT_EQ(!Effects(dump).empty(), c.effects);  // the settings button's tap
        EXPECT_EQ(dump["audio"]["music"] == "sounds/menu_music.wav", c.musicPlayed);
    }
}

}  // namespace
