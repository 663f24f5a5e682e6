#include "game/ui/SuggestionPopup.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/ui/PopupController.h"

namespace orbit {

namespace {

// The address pattern with \w spelled out as the classes it stands for (letters, non-spacing
// marks, decimal digits, connector punctuation) and the hyphen after it written as a literal.
constexpr const char16_t* kEmailPattern =
    u"^([\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}\\-\\.]+)@((\\[[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.)|"
    u"(([\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}\\-]+\\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\\]?)$";

// A guard on top of the length cap: no address may keep the matcher busy for long.
constexpr int32_t kMatchTimeLimit = 50;  // ICU's time-limit steps, about a millisecond each

const icu::RegexPattern* EmailPattern() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(kEmailPattern), 0, where, status));
        if (U_FAILURE(status)) {
            engine::Log::Error(std::string("SuggestionPopup: the address pattern does not compile: ") +
                               u_errorName(status));
            compiled.reset();
        }
        return compiled;
    }();
    return pattern.get();
}

bool HoldsUnsendableCharacters(const std::string& text) {
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return true;
    return false;
}

}  // namespace

bool SuggestionPopup::IsValidEmail(const std::string& email) {
    if (email.empty() || email.size() > kMaxEmailBytes) return false;
    const icu::RegexPattern* pattern = EmailPattern();
    if (!pattern) return false;
    // Text that is not UTF-8 becomes replacement characters, which no class of the pattern takes.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(email);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status)) return false;
    matcher->setTimeLimit(kMatchTimeLimit, status);
    const bool matched = matcher->matches(status);
    if (U_FAILURE(status)) {
        engine::Log::Warning(std::string("SuggestionPopup: the address check gave up: ") +
                             u_errorName(status));
        return false;
    }
    return matched;
}

std::string SuggestionPopup::BuildContent(const std::string& suggestion, const std::string& userId,
                                          const std::string& nickname) {
    return suggestion + "\n UserId: " + userId + ", Nickname: " + nickname;
}

std::string SuggestionPopup::CheckContent(const std::string& content) {
    if (content.size() > kMaxContentBytes) return kTooLongText;
    if (HoldsUnsendableCharacters(content)) return kBadCharactersText;
    return {};
}

void SuggestionPopup::Start() {
    if (ControllerManager* registry = ControllerManager::Instance())
        _userController = registry->UserController;
    OnTextUpdated();
}

std::string SuggestionPopup::Content() const {
    const std::string suggestion = SuggestionInputField ? SuggestionInputField->text() : std::string();
    return BuildContent(suggestion, _userController ? _userController->GetUserId() : std::string(),
                        _userController ? _userController->GetNickname() : std::string());
}

void SuggestionPopup::OnTextUpdated() {
    const bool hasSuggestion = SuggestionInputField && !SuggestionInputField->text().empty();
    const bool validEmail = EmailInputField && IsValidEmail(EmailInputField->text());
    const std::string refusal = hasSuggestion ? CheckContent(Content()) : std::string();
    const bool sendable = hasSuggestion && validEmail && refusal.empty();
    if (SendButton) SendButton->interactable = sendable;
    if (SendGroup) SendGroup->alpha = sendable ? 1.f : 0.45f;
    if (StatusText) StatusText->text = refusal;
}

void SuggestionPopup::OnSendButtonClicked() {
    // 1. The controllers, the click and the close.
    ControllerManager* registry = ControllerManager::Instance();
    _userController = registry ? registry->UserController : nullptr;
    const std::string email = EmailInputField ? EmailInputField->text() : std::string();
    const std::string suggestion = SuggestionInputField ? SuggestionInputField->text() : std::string();
    const std::string content = Content();
    // A message the backend would refuse stays on the form, with the reason, rather than go
    // nowhere with the popup.
    if (!suggestion.empty() && IsValidEmail(email)) {
        if (const std::string refusal = CheckContent(content); !refusal.empty()) {
            engine::Log::Warning(std::string("SuggestionPopup: not sent: ") + refusal);
            if (StatusText) StatusText->text = refusal;
            return;
        }
    }
    PlayClickButtonAudio();
    if (registry && registry->PopupController) registry->PopupController->CloseActivePopup(true, nullptr);
    // 2. Nothing to send without a suggestion and a valid address.
    if (suggestion.empty() || !IsValidEmail(email)) return;
    // 3–4. The ticket; its answer is only logged.
    if (!registry || !registry->NetworkController) {
        engine::Log::Error("SuggestionPopup: no backend client; the suggestion is not sent");
        return;
    }
    registry->NetworkController->SendSupport(email, content);
}

void SuggestionPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    ControllerManager* registry = ControllerManager::Instance();
    if (registry && registry->PopupController) registry->PopupController->CloseActivePopup(true, nullptr);
}

}  // namespace orbit
