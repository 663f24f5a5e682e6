#pragma once
// Every key the game keeps in the device's key-value store, in one place. Code that reads or
// writes the store names its key from here.
#include <cstdint>
#include <string>

namespace orbit::keys {

// The player record (JSON) and its salted hash; a record without a hash is the old
// enciphered form.
inline constexpr const char* kCurrentUser = "current_user";
inline constexpr const char* kCurrentUserHash = "current_user_hash";
// The settings record (JSON); its "hash" only holds "null" to mark the plain form.
inline constexpr const char* kSettings = "settings";
inline constexpr const char* kSettingsHash = "settings_hash";
inline constexpr const char* kSettingsHashValue = "null";
// Match results waiting for upload (JSON) and their salted hash.
inline constexpr const char* kMatchResultCollection = "match_result_collection";
inline constexpr const char* kMatchResultCollectionHash = "match_result_collection_hash";
// Remote configuration (integers): the last A/B value, the device's segment 0-999, and the
// lowest client version the backend last demanded.
inline constexpr const char* kAbTestValue = "AbTestValue";
inline constexpr const char* kDeviceUniqueSegment = "deviceUniqueSegment";
inline constexpr const char* kLastReceivedUpdateVersion = "LastReceivedUpdateVersion";
// Integer 1 once the start-in-gameplay tutorial has been opened.
inline constexpr const char* kFirstGameplayTutorialCompleted = "FirstGameplayTutorialCompleted";
// Integer 1 once the player has answered the rate-us popup.
inline constexpr const char* kIsGameRated = "IsGameRated";
// When (device UTC seconds) and from which provider an ad was last requested.
inline constexpr const char* kLastAdWatchTime = "LastAdWatchTime";
inline constexpr const char* kLastAdWatchName = "LastAdWatchName";
// Identifiers of the scheduled reminder notifications.
inline constexpr const char* kDay1NotificationId = "Day1NotificationId";
inline constexpr const char* kDay7NotificationId = "Day7NotificationId";
inline constexpr const char* kDay30NotificationId = "Day30NotificationId";
// The designer name last entered in the level editor.
inline constexpr const char* kLevelEditorUsername = "LevelEditorUsername";

// A level record that overrides shipped level n: "Level-" + n in decimal, no leading zeros.
inline std::string LevelOverride(std::int32_t level) {
    return "Level-" + std::to_string(level);
}

// Not a key of the store: the name under which the player record's password is kept in the
// protected credential storage.
inline constexpr const char* kCurrentUserPasswordCredential = "current_user.Password";

}  // namespace orbit::keys
