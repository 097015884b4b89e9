// UI authored in content: components, enums by name, references and button calls load from
// scene files; the demo screen plays headlessly; bad values are errors naming the field.
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {
using engine::GameObject;
using engine::Vec2;

class UiContentTest : public uitest::UiTest {
  protected:
    // Gives the point to tap for an object found by path. The check does not end the test, because
    // a fatal gtest assertion cannot be used in a function that returns a value. A missing object
    // yields the origin, with the failure and its path already recorded. An object that is found
    // must have a RectTransform.
    Vec2 CentreOf(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::RectTransform>()->worldCenter() : Vec2{};
    }
};

TEST_F(UiContentTest, TheDemoScreenLoadsAndItsControlsWork) {
    // Half of 1080x1920 on both axes, so taps must land correctly on a screen smaller than that
    // size.
    engine::Screen::SetSize(540, 960);
    ASSERT_NE(engine::SceneManager::LoadSceneNow("demo_ui"), nullptr);
    // An entry above Info fails the test with its own text, so a problem logged while loading
    // shows up here and not as a puzzling failure further down.
    for (const engine::LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
    // Frames run before the first tap so that the canvas is laid out and CentreOf returns final
    // positions.
    Frames(2);

    auto* progress = GameObject::Find("Canvas/Progress")->GetComponent<engine::Image>();
    EXPECT_EQ(progress->type, engine::ImageType::Filled);
    EXPECT_EQ(progress->fillMethod, engine::FillMethod::Radial360);
    // One tap has to change two objects, the image's fill and the label's text, through the calls
    // authored on the button.
    Tap(CentreOf("Canvas/FillButtons/Fill50"));
    EXPECT_FLOAT_EQ(progress->fillAmount, 0.5f);
    EXPECT_EQ(GameObject::Find("Canvas/Progress/Label")->GetComponent<engine::Text>()->text, "50%");

    // The name field echoes into the greeting through its authored value-changed call.
    Tap(CentreOf("Canvas/Name"));
    // Queued text goes to the field that has the focus, so the tap must come first, and the text
    // arrives when the next frame runs.
    engine::Input::QueueText("Ada");
    Frames(1);
    EXPECT_EQ(GameObject::Find("Canvas/Greeting")->GetComponent<engine::Text>()->text, "Ada");

    // The list: a layout-sized content that scrolls, items that click.
    auto* scroll = GameObject::Find("Canvas/List")->GetComponent<engine::ScrollRect>();
    engine::RectTransform* content = scroll->content;
    ASSERT_NE(content, nullptr);
    // The content must be taller than the view. Otherwise there would be nothing to scroll, and
    // the position check below would prove little.
    EXPECT_GT(content->rect().height, scroll->viewBounds().height);
    // The item is tapped before the list is scrolled to its end, while it is still inside the
    // visible part.
    Tap(CentreOf("Canvas/List/Content/Item2"));
    EXPECT_EQ(GameObject::Find("Canvas/Greeting")->GetComponent<engine::Text>()->text,
              "You tapped item 2");
    scroll->SetVerticalNormalizedPosition(0);
    Frames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);

    // The toggle's authored call switches the list with the toggle's value.
    Tap(CentreOf("Canvas/ListToggle"));
    EXPECT_FALSE(GameObject::Find("Canvas/ListToggle")->GetComponent<engine::Toggle>()->isOn());
    // Find passes over inactive objects, so a null result here means the list was switched off,
    // not destroyed. The second tap brings it back under the same path.
    EXPECT_EQ(GameObject::Find("Canvas/List"), nullptr);
    Tap(CentreOf("Canvas/ListToggle"));
    EXPECT_NE(GameObject::Find("Canvas/List"), nullptr);
}

TEST_F(UiContentTest, BadUiValuesAreErrorsNamingTheField) {
    engine::Scene* scene = engine::World::Get().CreateScene("bad");
    // The document is sound JSON with bad values in it: an image type that is not one of the
    // choices, and a button call whose target does not exist. The loader has to carry on past them
    // and build the objects.
    engine::Json json =
        engine::Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Img", "components": [{"type": "Image", "imageType": "Stretchy"},
                                                    {"type": "Button", "onClick": [{"target": "Canvas/Nope", "method": "Press"}]}]}]}]})");
    engine::SceneLoader::LoadJsonInto(scene, "bad", json);
    std::string all;
    // The messages are joined into one string, so the checks do not depend on how many entries
    // were logged or in what order.
    for (const std::string& t : log.Texts()) all += t + "\n";
    EXPECT_NE(all.find("imageType"), std::string::npos) << all;
    EXPECT_NE(all.find("Sliced"), std::string::npos) << all;  // the choices are listed
    // The image still loaded with its default type.
    GameObject* img = GameObject::Find("Canvas/Img");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetComponent<engine::Image>()->type, engine::ImageType::Simple);
}

TEST_F(UiContentTest, ButtonCallsReachMessagesAndSwitchObjects) {
    engine::Scene* scene = engine::World::Get().CreateScene("calls");
    // Close has no anchored position and is 200x200, so it lies under the screen centre where the
    // test taps. Popup shares that spot but has no graphic to take the press, and Label is moved
    // 500 away. The button's two calls pass their arguments as strings, so "false" must be turned
    // into a bool for SetActive.
    engine::Json json =
        engine::Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [
          {"name": "Popup", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}]},
          {"name": "Close", "components": [
             {"type": "RectTransform", "sizeDelta": [200, 200]},
             {"type": "Image"},
             {"type": "Button", "onClick": [{"target": "Canvas/Popup", "method": "SetActive", "argument": "false"},
                                            {"target": "Canvas/Label", "method": "SetText", "argument": "closed"}]}]},
          {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [0, 500]},
                                            {"type": "Text", "text": "open"}]}]}]})");
    engine::SceneLoader::LoadJsonInto(scene, "calls", json);
    Frames(1);
    int codeClicks = 0;
    auto* button = GameObject::Find("Canvas/Close")->GetComponent<engine::Button>();
    // A listener added by code must run beside the two authored calls, not replace them. One tap
    // therefore has three effects: the counter, the hidden popup and the new label text.
    button->onClick.AddListener([&] { ++codeClicks; });
    Tap(Centre());
    EXPECT_EQ(codeClicks, 1);
    EXPECT_EQ(GameObject::Find("Canvas/Popup"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Label")->GetComponent<engine::Text>()->text, "closed");
    // Removing the listeners added by code keeps the authored calls.
    button->onClick.RemoveAllListeners();
    // The two authored calls are held apart from the code listeners, so their count is still 2
    // after the removal.
    EXPECT_EQ(button->onClick.persistentCalls.size(), 2u);
}

}  // namespace
