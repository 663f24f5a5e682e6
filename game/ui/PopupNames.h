#pragma once
// The names popups are opened by, each with what its opener hands it. Which popups exist, and how
// each is made, is said once by the popup list (game/scenes/PopupTemplates.cpp), which registers
// every popup under its name. The name also goes into the popup manager's warnings and, after
// "Show", into the crash-report breadcrumb.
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
