// The settings screen's switches on the shipped main scene: each row flips its own preference
// (from its default), saves it at once and shows its state; with larger text every label of the
// screen still fits its rectangle on tall and regular phones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cosmetics/accessibility_applier.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

// Both tests work on the real main scene, so a renamed row or a label that grows too long shows up
// here. OpenMain is called by each test instead of SetUp, because the text test has to set the
// screen size and a preference before the scene loads.
class SettingsSwitchesTest : public ServicesTest {
  protected:
    void OpenMain() {
        engine::ProjectSettings::Load();
        engine::SceneManager::LoadBuildList();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("main"));
        Frames(2);
        panel = engine::GameObject::Find("SettingsCanvas")->transform()->Find("Settings/Panel");
        ASSERT_NE(panel, nullptr);
    }
    engine::GameObject* Row(const std::string& name) const { return panel->Find(name)->gameObject(); }
    // Closing and reopening the preferences makes the answer come from the file rather than from
    // memory. A key missing there reads as -1, which cannot be mistaken for a switch's 0 or 1.
    static int Stored(const std::string& key) {
        // What the file holds, read back as the next run would.
        const std::string path = engine::Preferences::path();
        engine::Preferences::Close();
        engine::Preferences::Open(path);
        return engine::Preferences::GetInt(key, -1);
    }
    engine::Transform* panel = nullptr;
};

TEST_F(SettingsSwitchesTest, EachSwitchFlipsAndSavesItsOwnPreference) {
    struct Case {
        const char* row;
        const char* key;
        int initial;  // the default
    };
    // Row names and keys differ for Haptics, stored as "Vibrate", and Patterns, stored as
    // "PatternsAlways". The first three switches start on, the other five off.
    const Case cases[] = {{"Haptics", "Vibrate", 1},       {"Sound", "Sound", 1},
                          {"Music", "Music", 1},           {"Patterns", "PatternsAlways", 0},
                          {"LitShapes", "LitShapes", 0},   {"LeftHanded", "LeftHanded", 0},
                          {"LargeText", "LargeText", 0},   {"ReducedMotion", "ReducedMotion", 0}};
    OpenMain();
    engine::GameObject::Find("SettingsCanvas")->transform()->Find("Settings")->gameObject()->SetActive(true);
    // The screen gets a frame after being shown, so the rows can set their pictures before they
    // are checked.
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        engine::GameObject* row = Row(c.row);
        engine::GameObject* off = row->transform()->Find("Switch/Off")->gameObject();
        // The default is passed as the fallback, so this holds both for a key not yet written and
        // for one written with its default.
        EXPECT_EQ(engine::Preferences::GetInt(c.key, c.initial), c.initial);
        EXPECT_EQ(off->activeSelf(), c.initial == 0);
        row->GetComponent<engine::Button>()->Press();
        // Sound goes from 1 to 0 and its Off picture appears; Patterns goes from 0 to 1 and its
        // Off picture disappears.
        EXPECT_EQ(Stored(c.key), 1 - c.initial);
        EXPECT_EQ(off->activeSelf(), c.initial == 1);
        // The second press proves the way back and leaves the row at its default, so LargeText,
        // for one, is not still on while the next row is tested.
        row->GetComponent<engine::Button>()->Press();
        EXPECT_EQ(Stored(c.key), c.initial);
        EXPECT_EQ(off->activeSelf(), c.initial == 0);
    }
}

TEST_F(SettingsSwitchesTest, LargerTextFitsTheSettingsScreen) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Each size starts from a reset engine, and both the size and the preference are set
        // before the scene loads. The check on largeTextApplied then makes sure that the enlarged
        // labels are the ones measured.
        engine::EngineRuntime::ResetForTests();
        engine::Screen::SetSize(w, h);
        engine::Preferences::SetInt("LargeText", 1);
        OpenMain();
        auto* applier = engine::GameObject::Find("SettingsCanvas")->GetComponent<AccessibilityApplier>();
        ASSERT_NE(applier, nullptr);
        EXPECT_TRUE(applier->largeTextApplied);
        int labels = 0;
        // Unlike the test above, this one does not activate the Settings screen, so the search is
        // told to take in inactive objects too.
        for (engine::Text* t : engine::GameObject::Find("SettingsCanvas")->GetComponentsInChildren<engine::Text>(true)) {
            const engine::Rect r = t->rectTransform()->rect();
            // Half a unit of slack lets a label pass that fills its rectangle exactly but measures
            // a fraction over.
            EXPECT_LE(t->preferredWidth(), r.width + 0.5f) << "'" << t->text << "'";
            EXPECT_LE(t->preferredHeight(), r.height + 0.5f) << "'" << t->text << "'";
            ++labels;
        }
        // Without a lower limit the loop would pass on finding no labels at all. One heading,
        // eight switches and one button make 10.
        EXPECT_GE(labels, 10);  // heading, eight switches, done
        // And the panel itself stays on the screen.
        const engine::Rect panelRect = panel->gameObject()->GetComponent<engine::RectTransform>()->worldRect();
        EXPECT_GE(panelRect.x, 0.0f);
        EXPECT_GE(panelRect.y, 0.0f);
        // The world rectangle is compared with the screen size directly: on the tall phone the
        // right edge may reach 1080 and the top 2340.
        EXPECT_LE(panelRect.x + panelRect.width, static_cast<float>(w));
        EXPECT_LE(panelRect.y + panelRect.height, static_cast<float>(h));
    }
    // The size is static, so the last round's 1080x2340 would otherwise carry over to later tests.
    engine::Screen::SetSize(1080, 1920);
}

}  // namespace
}  // namespace servicestest
