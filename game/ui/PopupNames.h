#pragma once
// The name of every popup the game can open, and what its opener hands it. A popup is opened and
// registered under its name (game/scenes/PopupTemplates.cpp); the name also goes into the warning
// about a missing template and, after "Show", into the crash-report breadcrumb.
#include <functional>
#include <string>

namespace orbit {

// A popup's name, with the types of the values it takes when it opens (a level, a callback...).
// Opening with other values, or registering a set-up that takes others, does not compile.
template <class... Values>
struct PopupName {
    const char* name;
};

namespace popups {

using Callback = std::function<void()>;

inline constexpr PopupName<Callback> kRateUsPopup{"RateUsPopup"};  // kept by the popup, not invoked
inline constexpr PopupName<> kSuggestionPopup{"SuggestionPopup"};
inline constexpr PopupName<Callback> kNicknamePopup{"NicknamePopup"};  // on close
inline constexpr PopupName<> kNoConnectionPopup{"NoConnectionPopup"};
inline constexpr PopupName<> kSettingsPopup{"SettingsPopup"};
inline constexpr PopupName<> kDevPagePopup{"DevPagePopup"};
inline constexpr PopupName<> kLeaderboardPopup{"LeaderboardPopup"};
inline constexpr PopupName<> kRankInfoPopup{"RankInfoPopup"};
inline constexpr PopupName<> kSocialPopup{"SocialPopup"};
// Access token, user id, password, nickname and trophies of the account behind the login.
inline constexpr PopupName<std::string, std::string, std::string, std::string, int> kFacebookAlertPopup{
    "FacebookAlertPopup"};
inline constexpr PopupName<> kGDPRPopup{"GDPRPopup"};
inline constexpr PopupName<> kNoGoldWarningPopup{"NoGoldWarningPopup"};
inline constexpr PopupName<> kLevelFailedPopup{"LevelFailedPopup"};
inline constexpr PopupName<int> kLevelSuccessPopup{"LevelSuccessPopup"};  // the level just cleared
inline constexpr PopupName<> kNewLevelsComingSoonPopup{"NewLevelsComingSoonPopup"};
inline constexpr PopupName<Callback> kPauseGamePopup{"PauseGamePopup"};  // on close
inline constexpr PopupName<> kComingSoonPopup{"ComingSoonPopup"};
inline constexpr PopupName<Callback> kRewardedPopup{"RewardedPopup"};  // on the video watched to the end

}  // namespace popups

}  // namespace orbit
