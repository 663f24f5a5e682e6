#pragma once
// The stored records' integrity scheme, shared by the player record and the match queue: the
// JSON text under its key, GetSha256Hash(text, storage salt) under the hash key, and the old
// enciphered form (no hash key) read through the legacy decryption.
#include <string>

#include "game/profile/EncryptionHelper.h"
#include "protocol/HashStringHelper.h"

namespace engine {
class KeyValueStore;
}

namespace orbit {

using namespace protocol;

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
        Legacy,            // no hash key: `text` is the decrypted clear text
        HashMismatch,      // a hash that does not match (changed, damaged or other constants)
        LegacyUnreadable,  // no hash key and the value does not decrypt (see legacyFailure)
        NoSettings,        // the client settings are unusable: nothing can be checked
    };
    Form form = Form::Missing;
    std::string text;
    std::string legacyError;  // why the legacy value does not decrypt (EncryptionHelper::Describe)
};

StoredRecordText ReadHashedRecordText(const engine::KeyValueStore& store, const char* key,
                                      const char* hashKey);
// Stores the text and its hash (no flush). False, writing nothing, without client settings.
bool WriteHashedRecordText(engine::KeyValueStore& store, const char* key, const char* hashKey,
                           const std::string& text);

}  // namespace orbit
