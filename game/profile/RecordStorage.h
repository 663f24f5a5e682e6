#pragma once
// The stored records' integrity scheme, shared by the player record and the match queue: the
// JSON text under its key and GetSha256Hash(text, storage salt) under the hash key. A value
// without a hash key is the old enciphered form, which this build cannot read yet.
#include <string>

#include "game/profile/HashStringHelper.h"

namespace engine {
class KeyValueStore;
}

namespace orbit {

// The hash helper with the build's hash prefix; null when the client settings are unusable.
const HashStringHelper* GetHashStringHelper();
// A fresh request salt drawn from the engine's shared random generator (seeded at start-up).
std::string GetSalt();
// GetSha256Hash(text, storage salt); empty when the client settings are unusable.
std::string StorageHash(const std::string& text);

struct StoredRecordText {
    enum class Form {
        Missing,           // no value under the key
        Verified,          // plain JSON whose hash matches exactly
        HashMismatch,      // a hash that does not match (changed, damaged or other constants)
        LegacyUnreadable,  // no hash key: the old enciphered form
        NoSettings,        // the client settings are unusable: nothing can be checked
    };
    Form form = Form::Missing;
    std::string text;
};

StoredRecordText ReadHashedRecordText(const engine::KeyValueStore& store, const char* key, const char* hashKey);
// Stores the text and its hash (no flush). False, writing nothing, without client settings.
bool WriteHashedRecordText(engine::KeyValueStore& store, const char* key, const char* hashKey,
                           const std::string& text);

}  // namespace orbit
