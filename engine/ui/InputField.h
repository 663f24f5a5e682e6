#pragma once
// A one-line text field. A click on it takes the focus; while focused it takes the text typed
// in each frame (from the SDL window or scripted through Input::TypeText): characters up to
// `characterLimit` code points (0 = no limit), backspace erases the last one, return ends the
// edit. A press elsewhere also ends the edit. The placeholder shows while the text is empty.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Component, public IPointerClickHandler, public ISelectHandler {
public:
    // Held across frames: read as empty once their objects are destroyed.
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    bool interactable = true;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the limit; raises onValueChanged when the text changes.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (raising onEndEdit) if the field had the focus.
    void DeactivateInputField();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

    // Valid UTF-8 only, at most `limit` code points (0 = all).
    static std::string Sanitize(const std::string& utf8, int limit);
    static int CodePointCount(const std::string& utf8);

private:
    void Refresh();
    bool Interactable() const;

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
