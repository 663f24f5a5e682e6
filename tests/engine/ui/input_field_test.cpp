// Text fields: focus, typing within the limit, and the end of an edit.
#include "tests/engine/ui/ui_fixture.h"

#include "engine/ui/InputField.h"

namespace ui_test {
namespace {

// Feeds taps and typed text to a simulated input, runs frames, and reads back the field's text,
// its focus and what its two listeners recorded. SetUp hangs a text and a placeholder under a
// tappable box and runs one frame before a test begins. Type runs a frame too, so its effects can
// be checked as soon as it returns.
class InputFieldTest : public UiFixture {
protected:
    void SetUp() override {
        Canvas* canvas = MakeCanvas("Canvas", 0);
        Image* box = MakeImage("Nickname", canvas->transform(), {600, 100}, {0, 200});
        field = box->gameObject()->AddComponent<InputField>();
        GameObject* textGo = engine.CreateUIObject("Text", box->transform());
        field->textComponent = textGo->AddComponent<Text>();
        GameObject* hintGo = engine.CreateUIObject("Placeholder", box->transform());
        auto* hint = hintGo->AddComponent<Text>();
        hint->text = "Your name";
        field->placeholder = hint;
        field->characterLimit = 5;
        field->onValueChanged.Subscribe([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.Subscribe([this](const std::string& s) { ended.push_back(s); });
        engine.Advance(1);
    }
    void Type(const std::string& text) {
        input.TypeText(text);
        engine.Advance(1);
    }
    InputField* field = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TypingNeedsTheFocusAndStopsAtTheLimit) {
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->placeholder->enabled());

    Tap(Px({0, 200}));
    ASSERT_TRUE(field->isFocused());
    Type("Ada");
    // Three of the five places are taken, so "Lo" still fits and the rest of the word is dropped.
    Type("Lovelace");
    EXPECT_EQ(field->text(), "AdaLo");
    EXPECT_EQ(field->textComponent->text, "AdaLo");
    EXPECT_FALSE(field->placeholder->enabled());
    Type("\b\b");
    EXPECT_EQ(field->text(), "Ada");
    // The limit counts code points, not bytes: 3 + 2 makes five characters, though they take 8
    // bytes.
    Type("é€\n!");  // two letters of two and three bytes, then return
    EXPECT_EQ(field->text(), "Adaé€");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Adaé€"});
    // One entry for each Type call that changed the text: two backspaces sent together report
    // once, and the unfocused typing reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"Ada", "AdaLo", "Ada", "Adaé€"}));
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
    Tap(Px({0, 200}));
    Type("Bo");
    Tap(Px({0, -600}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Bo"});
    EXPECT_EQ(events.selected(), nullptr);
}

TEST_F(InputFieldTest, SetTextIsCleanedAndCut) {
    // Split because a hex escape swallows the hex digits after it: "\x01def" would be a single
    // escape. Both bad bytes go before the cut, or fewer than five letters would remain.
    field->SetText(
        "abc\x01"
        "def\xff"
        "gh");
    EXPECT_EQ(field->text(), "abcde");
    field->characterLimit = 0;
    field->SetTextWithoutNotify("\xe2\x82");  // a broken sequence
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(InputField::CodePointCount("é€a"), 3);

    // A field that is not interactable takes no focus.
    field->interactable = false;
    Tap(Px({0, 200}));
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace ui_test
