// Every popup the game can open, registered with the popup manager in one list: its name, its
// template, the popup's own method that sets it up with its opener's values, and how it opens.
// The order does not matter; each popup is listed once.
//
// A new popup is its class (in ui/, gameplay/ or social/), its template in
// game/scenes/<class>Template.cpp and one line here (with its template's declaration below).
// A popup listed without a template is known but not built yet: asking for it ends quietly.
#include "engine/core/Engine.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/gameplay/PauseGamePopup.h"
#include "game/scenes/RegistryParts.h"
#include "game/social/FacebookAlertPopup.h"
#include "game/social/NicknamePopup.h"
#include "game/ui/PopupController.h"
#include "game/ui/RateUsPopup.h"
#include "game/ui/RewardedPopup.h"

namespace orbit {

// The templates, each in game/scenes/<class>Template.cpp.
Popup* BuildRateUsPopup(engine::Transform* parent);
Popup* BuildRewardedPopup(engine::Transform* parent);
Popup* BuildLevelSuccessPopup(engine::Transform* parent);
Popup* BuildLevelFailedPopup(engine::Transform* parent);
Popup* BuildNewLevelsComingSoonPopup(engine::Transform* parent);
Popup* BuildPauseGamePopup(engine::Transform* parent);
Popup* BuildComingSoonPopup(engine::Transform* parent);
Popup* BuildDevPagePopup(engine::Transform* parent);
Popup* BuildSettingsPopup(engine::Transform* parent);
Popup* BuildGDPRPopup(engine::Transform* parent);
Popup* BuildSuggestionPopup(engine::Transform* parent);
Popup* BuildNoConnectionPopup(engine::Transform* parent);
Popup* BuildNoGoldWarningPopup(engine::Transform* parent);
Popup* BuildLeaderboardPopup(engine::Transform* parent);
Popup* BuildNicknamePopup(engine::Transform* parent);
Popup* BuildRankInfoPopup(engine::Transform* parent);
Popup* BuildSocialPopup(engine::Transform* parent);
Popup* BuildFacebookAlertPopup(engine::Transform* parent);

void InstallPopupTemplates(engine::Engine&, PopupController& popupController) {
    PopupRegistry& registry = popupController.registry();
    registry.Add(popups::kRateUsPopup, BuildRateUsPopup, &RateUsPopup::ArrangePopup);
    registry.Add(popups::kSuggestionPopup, BuildSuggestionPopup);
    registry.Add(popups::kNicknamePopup, BuildNicknamePopup, &NicknamePopup::Init);
    registry.Add(popups::kNoConnectionPopup, BuildNoConnectionPopup);
    registry.Add(popups::kSettingsPopup, BuildSettingsPopup);
    registry.Add(popups::kDevPagePopup, BuildDevPagePopup);
    registry.Add(popups::kLeaderboardPopup, BuildLeaderboardPopup);
    registry.Add(popups::kRankInfoPopup, BuildRankInfoPopup, PopupStyle::Page);
    registry.Add(popups::kSocialPopup, BuildSocialPopup);
    registry.Add(popups::kFacebookAlertPopup, BuildFacebookAlertPopup, &FacebookAlertPopup::Init);
    registry.Add(popups::kGDPRPopup, BuildGDPRPopup);
    registry.Add(popups::kNoGoldWarningPopup, BuildNoGoldWarningPopup);
    registry.Add(popups::kLevelFailedPopup, BuildLevelFailedPopup);
    registry.Add(popups::kLevelSuccessPopup, BuildLevelSuccessPopup, &LevelEndPopup::ArrangePopup);
    registry.Add(popups::kNewLevelsComingSoonPopup, BuildNewLevelsComingSoonPopup);
    registry.Add(popups::kPauseGamePopup, BuildPauseGamePopup, &PauseGamePopup::ArrangePopup);
    registry.Add(popups::kComingSoonPopup, BuildComingSoonPopup);
    registry.Add(popups::kRewardedPopup, BuildRewardedPopup, &RewardedPopup::ArrangePopup);
}

}  // namespace orbit
