// InputField: a one-line text box. A tap gives it the focus; typed text (Input::inputString())
// goes in, Backspace takes the last character out, Return or a tap elsewhere ends the edit.
#pragma once

#include <string>

#include "engine/ui/persistent_event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
ENGINE_UI_ENUM_JSON(ContentType, {{ContentType::Standard, "Standard"},
                                  {ContentType::IntegerNumber, "IntegerNumber"},
                                  {ContentType::DecimalNumber, "DecimalNumber"},
                                  {ContentType::Alphanumeric, "Alphanumeric"},
                                  {ContentType::Password, "Password"}})

class InputField : public Selectable {
    ENGINE_COMPONENT(InputField)
  public:
    // Shows the text (or dots for a password).
    ObjectPtr<Text> textComponent;
    // Shown while the text is empty.
    ObjectPtr<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    // At most this many characters (0 = no limit).
    int characterLimit = 0;
    bool readOnly = false;
    // After each change of the text by typing or by SetText.
    PersistentEvent<std::string> onValueChanged;
    // When an edit ends (Return, focus lost).
    PersistentEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit, not validated) and raises onValueChanged if it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    // Takes or gives up the focus (as a tap on it or elsewhere does).
    void ActivateInputField();
    void DeactivateInputField();
    // The field with the focus, if any.
    static InputField* focused();

    // Applies this frame's typing to the focused field (the UI system calls it after the pointer).
    static void ProcessTyping();
    // Appends typed text, keeping only what the content type allows. Returns whether it changed.
    bool AppendTyped(const std::string& typed);
    bool Backspace();
    // Whether `c` (one UTF-8 character) may be added to `current` at its end.
    static bool IsAllowed(ContentType type, const std::string& current, const std::string& c);

    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetTextMessage(const std::string& value) { SetText(value); }
    static void RegisterMessages(MessageTable& t);
    void VisitFields(FieldVisitor& visitor) override;

  protected:
    bool takesSelectionOnPress() const override { return true; }

  private:
    void Refresh();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
