/*
 * Keeps the content of a one-line text field as valid UTF-8 and edits it from the keyboard while
 * the field has the focus. A click or a selection through the event system sets focused_, and
 * Update then folds the text typed in that frame into text_. SetText and typing pass through the
 * same Sanitize, so text_ holds whole code points and no bytes below 0x20. Refresh updates the
 * label and the placeholder before onValueChanged is raised. Return, deselection and disabling end
 * the edit in DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned int cp = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        // The lead byte gives the length and the top bits of the value: C3 A9 starts with 3, then
        // 3 << 6 | 0x29 makes 0xE9.
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are refused.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Erases continuation bytes (10xxxxxx) up to and including the lead byte, so one backspace takes a
// whole code point; an empty string stays empty.
void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) return;
    }
}

}  // namespace

std::string InputField::Sanitize(const std::string& utf8, int limit) {
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = SequenceLength(utf8, i);
        if (n == 0) {
            ++i;  // a stray byte is dropped
            continue;
        }
        if (n == 1 && static_cast<unsigned char>(utf8[i]) < 0x20) {
            ++i;  // control characters have no place in a one-line field
            continue;
        }
        // Dropped bytes were skipped above, so only kept code points use up the limit.
        if (limit > 0 && count >= limit) break;
        out.append(utf8, i, n);
        ++count;
        i += n;
    }
    return out;
}

int InputField::CodePointCount(const std::string& utf8) {
    int count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

void InputField::SetText(const std::string& value) {
    const std::string clean = Sanitize(value, characterLimit);
    if (clean == text_) return;
    text_ = clean;
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_ = Sanitize(value, characterLimit);
    Refresh();
}

bool InputField::Interactable() const {
    return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void InputField::ActivateInputField() {
    if (!Interactable()) return;
    gameObject()->engine().Extension<EventSystem>().SetSelected(this);
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the selection is, so an OnDeselect raised by SetSelected returns at the check
    // above and onEndEdit fires once.
    focused_ = false;
    auto& events = gameObject()->engine().Extension<EventSystem>();
    if (events.selected() == this) events.SetSelected(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::Start() {
    Refresh();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    focused_ = Interactable();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    const std::string& typed = gameObject()->engine().Extension<Input>().typedText();
    if (typed.empty()) return;
    std::string next = text_;
    bool submit = false;
    std::string run;  // printable text gathered between control keys
    auto flushRun = [&] {
        if (run.empty()) return;
        // Sanitize reads a limit of 0 as no limit, so a full field must skip the call rather than
        // pass a room of 0. With a limit of 5 and "abcd", typing "xy", backspace, "z" gives
        // "abcdx", "abcd", then "abcdz".
        const int room = characterLimit > 0 ? characterLimit - CodePointCount(next) : 0;
        if (characterLimit <= 0)
            next += Sanitize(run, 0);
        else if (room > 0)
            next += Sanitize(run, room);
        run.clear();
    };
    for (char ch : typed) {
        if (ch == '\b') {
            flushRun();
            PopCodePoint(next);
        } else if (ch == '\n' || ch == '\r') {
            flushRun();
            submit = true;
            break;
        } else {
            // Bytes are collected, not sanitized one at a time, since half of a multi-byte
            // character would be dropped as stray.
            run += ch;
        }
    }
    flushRun();
    if (next != text_) {
        text_ = next;
        Refresh();
        onValueChanged.Invoke(text_);
    }
    // Comes last so that onEndEdit carries the text after this frame's typing; anything typed
    // after the return key is lost.
    if (submit) DeactivateInputField();
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->SetEnabled(text_.empty());
}

}  // namespace engine
