// InputField: focus, typing, validation and showing the text.
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cctype>

#include "engine/core/message_table.h"
#include "engine/input/input.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_layout.h"

namespace engine {
namespace {
// Keeps one text box at a time as the focused one and feeds each frame's typing into it. Focus is
// held twice, in this shared pointer and in the field's own focused_ flag, and focused() trusts
// the pointer only while the flag agrees. ProcessTyping passes input to AppendTyped and Backspace,
// which change text_, call Refresh to update the visible parts, and only then raise the event.
// Listeners run last because they may change or destroy the field.
ObjectPtr<InputField>& FocusedField() {
    static ObjectPtr<InputField> f;
    return f;
}

size_t CountCharacters(const std::string& s) {
    size_t n = 0;
    // Steps from one character's first byte to the next, so a two-byte letter counts once.
    for (size_t i = 0; i < s.size(); i += TextLayout::Utf8Length(static_cast<unsigned char>(s[i])))
        ++n;
    return n;
}

std::string CutToLimit(const std::string& s, int limit) {
    if (limit <= 0) return s;
    size_t i = 0, n = 0;
    while (i < s.size() && n < static_cast<size_t>(limit)) {
        i += TextLayout::Utf8Length(static_cast<unsigned char>(s[i]));
        ++n;
    }
    // A truncated last character can carry i past the end. For "añb" and a limit of 2, i goes 1,
    // then 3, and three bytes are kept.
    return s.substr(0, std::min(i, s.size()));
}
}  // namespace

ENGINE_REGISTER_COMPONENT(InputField);

InputField* InputField::focused() {
    InputField* f = FocusedField().get();
    // A disabled field is reported as no focus, though the pointer is not cleared here.
    if (f && (!f->focused_ || !f->isActiveAndEnabled())) return nullptr;
    return f;
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_ = CutToLimit(value, characterLimit);
    Refresh();
}

void InputField::SetText(const std::string& value) {
    std::string before = text_;
    SetTextWithoutNotify(value);
    // Compared after the cut: with a limit of 3, setting "abcd" over "abc" raises nothing.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // The previous field ends its edit first, so its onEndEdit runs before this one takes the
    // focus.
    if (InputField* other = focused(); other && other != this) other->DeactivateInputField();
    focused_ = true;
    FocusedField() = this;
    // OnSelect calls this method again, so an object that is already selected is not selected
    // twice.
    if (EventSystem::currentSelectedGameObject() != gameObject())
        EventSystem::SetSelectedGameObject(gameObject());
    Refresh();
}

void InputField::DeactivateInputField() {
    // Deselecting, disabling, Return and LateUpdate can all end the same edit; this check lets
    // only the first raise onEndEdit.
    if (!focused_) return;
    focused_ = false;
    if (FocusedField().get() == this) FocusedField() = nullptr;
    Refresh();
    onEndEdit.Invoke(text_);
}

bool InputField::IsAllowed(ContentType type, const std::string& current, const std::string& c) {
    if (c.empty() || c == "\n" || c == "\r" || c == "\t") return false;
    unsigned char ch = static_cast<unsigned char>(c[0]);
    if (c.size() == 1 && ch < 0x20) return false;
    switch (type) {
        case ContentType::IntegerNumber:
            // A minus is accepted only as the first character. It can stand alone for a while, so
            // listeners may see text that is not yet a number.
            if (c == "-") return current.empty();
            return c.size() == 1 && std::isdigit(ch);
        case ContentType::DecimalNumber:
            if (c == "-") return current.empty();
            if (c == ".") return current.find('.') == std::string::npos;
            return c.size() == 1 && std::isdigit(ch);
        case ContentType::Alphanumeric:
            return c.size() == 1 && std::isalnum(ch);
        case ContentType::Standard:
        case ContentType::Password:
        default:
            return true;
    }
}

bool InputField::AppendTyped(const std::string& typed) {
    if (readOnly) return false;
    std::string next = text_;
    size_t count = CountCharacters(next);
    for (size_t i = 0; i < typed.size();) {
        // Capped so a character cut off at the end of the input does not run past it.
        size_t len = std::min(TextLayout::Utf8Length(static_cast<unsigned char>(typed[i])),
                              typed.size() - i);
        std::string c = typed.substr(i, len);
        i += len;
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        // Checked against the text built so far, not text_: typing "1.2.3" into an empty decimal
        // field gives "1.23". Refused characters do not use up the limit.
        if (!IsAllowed(contentType, next, c)) continue;
        next += c;
        ++count;
    }
    if (next == text_) return false;
    text_ = next;
    Refresh();
    onValueChanged.Invoke(text_);
    return true;
}

bool InputField::Backspace() {
    if (readOnly || text_.empty()) return false;
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    // i has moved back over the UTF-8 continuation bytes to the lead byte, so the whole character
    // goes.
    text_.erase(i);
    Refresh();
    onValueChanged.Invoke(text_);
    return true;
}

void InputField::ProcessTyping() {
    InputField* f = focused();
    if (!f) return;
    // Tested again after each step, since a listener may have destroyed the field.
    ObjectPtr<InputField> keep(f);
    if (!Input::inputString().empty()) f->AppendTyped(Input::inputString());
    if (keep && Input::GetKeyDown(KeyCode::Backspace)) f->Backspace();
    if (keep && Input::GetKeyDown(KeyCode::Return)) {
        f->DeactivateInputField();
        // A listener may have moved the selection elsewhere; only this field's own selection is
        // cleared.
        if (keep && EventSystem::currentSelectedGameObject() == f->gameObject())
            EventSystem::SetSelectedGameObject(nullptr);
    }
}

void InputField::Refresh() {
    // The mask has one star per character, not per byte, so accented letters do not lengthen it.
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password)
            t->text = std::string(CountCharacters(text_), '*');
        else
            t->text = text_;
        t->SetCaretVisible(focused_);
    }
    if (Graphic* p = placeholder.get()) p->SetVisibleAlpha(text_.empty() ? 1.0f : 0.0f);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // VisitFields handles text_ without calling Refresh, so enabling brings the display up to
    // date.
    Refresh();
}

void InputField::OnDisable() {
    // The edit ends, and its event is raised, before the base class handles the disabling.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::LateUpdate() {
    // Losing interactivity (a canvas group switched off) ends the edit.
    if (focused_ && !IsInteractable()) DeactivateInputField();
}

void InputField::RegisterMessages(MessageTable& t) {
    t.Add("SetText", &InputField::SetTextMessage, MessageVisibility::Public);
}

void InputField::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("text", text_);
    v.Field("textComponent", textComponent);
    v.Field("placeholder", placeholder);
    v.Field("contentType", contentType);
    v.Field("characterLimit", characterLimit);
    v.Field("readOnly", readOnly);
    v.Field("onValueChanged", onValueChanged);
    v.Field("onEndEdit", onEndEdit);
}

}  // namespace engine
