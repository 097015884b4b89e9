// Input fields: a tap focuses, typing goes in filtered by the content type and the limit,
// Backspace removes whole characters, Return or a tap elsewhere ends the edit.
#include "engine/ui/input_field.h"

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {
using engine::ContentType;
using engine::InputField;
using engine::Vec2;

// Puts one field at the screen centre, where Tap(Centre()) hits it, and records its events in the
// order they are raised.
class InputFieldTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Canvas* canvas = MakeCanvas("Canvas");
        engine::Image* box = ImageAt("Speed", canvas, {}, {400, 80});
        field = box->gameObject()->AddComponent<InputField>();
        auto* label = MakeRect("Text", box)->gameObject()->AddComponent<engine::Text>();
        field->textComponent = label;
        // The listeners hold a pointer to the fixture, so the field must not raise events once the
        // fixture is gone.
        field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](std::string s) { ends.push_back(s); });
        Frames(1);
    }
    // Queued input reaches the field only when a frame runs, and one call is one frame's worth of
    // text.
    void Type(const std::string& s) {
        engine::Input::QueueText(s);
        Frames(1);
    }
    void Key(engine::KeyCode k) {
        engine::Input::QueueKeyTap(k);
        Frames(1);
    }
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingGoesToTheFocusedFieldOnly) {
    // Text typed without focus is dropped, not saved up: the field later holds "125", not "12125".
    Type("12");
    EXPECT_EQ(field->text(), "");
    Tap(Centre());
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(InputField::focused(), field);
    Type("12");
    Type("5");
    EXPECT_EQ(field->text(), "125");
    EXPECT_EQ(field->textComponent->text, "125");
    // One change is raised per frame of typing, with the whole text so far: "12" arrives at once,
    // without a separate "1".
    EXPECT_EQ(changes, (std::vector<std::string>{"12", "125"}));
    Key(engine::KeyCode::Backspace);
    EXPECT_EQ(field->text(), "12");
    Key(engine::KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"12"}));
    Type("9");
    EXPECT_EQ(field->text(), "12");
}

TEST_F(InputFieldTest, ATapElsewhereEndsTheEdit) {
    Tap(Centre());
    Type("ab");
    // The field reaches only 40 above the centre, so this tap lands on nothing and also clears the
    // selection.
    Tap(Centre() + Vec2{0, 600});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterTypedCharacters) {
    struct Case {
        ContentType type;
        // Zero means no limit. The limit counts characters, not bytes: "日本" is two characters but
        // six bytes in UTF-8.
        int limit;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {ContentType::Standard, 0, "Hi there!", "Hi there!"},
        {ContentType::IntegerNumber, 0, "-1a2-3.4", "-1234"},
        {ContentType::DecimalNumber, 0, "3.1.4x", "3.14"},
        {ContentType::Alphanumeric, 0, "a b_c9", "abc9"},
        {ContentType::Standard, 3, "abcdef", "abc"},
        {ContentType::Standard, 2, "日本語", "日本"},
    };
    for (const Case& c : cases) {
        // Cleared before each case, because text left over would count towards the limit and
        // affect whether a sign or decimal point is accepted.
        field->SetTextWithoutNotify("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        // Called directly, so the filter is tested without focus or a frame.
        field->AppendTyped(c.typed);
        EXPECT_EQ(field->text(), c.result) << c.typed;
    }
    field->contentType = ContentType::Standard;
    field->characterLimit = 0;
    field->SetTextWithoutNotify("日本");
    field->Backspace();
    EXPECT_EQ(field->text(), "日");
    field->contentType = ContentType::Password;
    field->SetTextWithoutNotify("abc");
    // Only the label is masked, and it updates without waiting for a frame.
    EXPECT_EQ(field->textComponent->text, "***");
}

TEST_F(InputFieldTest, ANonInteractableFieldDoesNotTakeTheFocus) {
    field->interactable = false;
    Tap(Centre());
    EXPECT_FALSE(field->isFocused());
    field->interactable = true;
    Tap(Centre());
    EXPECT_TRUE(field->isFocused());
    // Deactivating the object ends the edit.
    field->gameObject()->SetActive(false);
    EXPECT_EQ(InputField::focused(), nullptr);
    // Just one end: the refused tap never started an edit, so it had none to finish.
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
