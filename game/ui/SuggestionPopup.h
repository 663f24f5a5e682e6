#pragma once
// The feedback form: the player's e-mail address and a suggestion, sent to the backend as a
// support ticket. The send button works only with a suggestion and a valid address, and a
// message the backend would refuse (too long, or with characters a ticket cannot hold) is
// refused here with a clear line on the form, keeping what the player wrote.
#include <cstddef>
#include <string>

#include "game/ui/Popup.h"

namespace engine {
class Button;
class CanvasGroup;
class InputField;
class Text;
}  // namespace engine

namespace orbit {

class UserController;

class SuggestionPopup : public Popup {
public:
    // What the backend's support ticket takes: an address of at most 254 bytes (the longest a
    // mail system delivers) and content of at most 16 KiB.
    static constexpr std::size_t kMaxEmailBytes = 254;
    static constexpr std::size_t kMaxContentBytes = 16 * 1024;
    static constexpr const char* kTooLongText = "Your message is too long to send: please shorten it.";
    static constexpr const char* kBadCharactersText = "Your message holds characters that cannot be sent.";

    // Set by the template.
    engine::InputField* EmailInputField = nullptr;
    engine::InputField* SuggestionInputField = nullptr;
    engine::Button* SendButton = nullptr;
    engine::Text* StatusText = nullptr;        // empty, or why the message cannot be sent
    engine::CanvasGroup* SendGroup = nullptr;  // dims the send button while it cannot be pressed

    // The whole text is an e-mail address: a name of word characters, hyphens and dots, an at
    // sign, a host of dotted labels (or the start of a bracketed IPv4 address) and a two-to-four
    // letter or one-to-three digit ending. Word characters are Unicode letters, decimal digits,
    // non-spacing marks and connector punctuation. Longer than kMaxEmailBytes is never valid.
    static bool IsValidEmail(const std::string& email);
    // The ticket's content: the suggestion, then "\n UserId: ", the user id, ", Nickname: " and
    // the nickname.
    static std::string BuildContent(const std::string& suggestion, const std::string& userId,
                                    const std::string& nickname);
    // Why the content cannot go to the backend, or empty when it can.
    static std::string CheckContent(const std::string& content);

    void Start() override;

    // Bound to both text inputs by the template.
    void OnTextUpdated();
    void OnSendButtonClicked();
    void OnCloseButtonClicked();

private:
    std::string Content() const;

    UserController* _userController = nullptr;
};

}  // namespace orbit
