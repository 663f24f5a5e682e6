/*
 * Keeps record texts together with a salted hash and, on reading, sorts what it finds into the
 * forms of StoredRecordText. Reading and writing both take the hash from StorageHash, so a written
 * text verifies later as long as the prefix and the salt in the client settings stay the same. The
 * text is filled in only for the Verified and Legacy forms, so callers must look at the form
 * first.
 */
#include "game/profile/RecordStorage.h"

#include <optional>
#include <random>

#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/ClientSettings.h"

namespace orbit {

const HashStringHelper* GetHashStringHelper() {
    // Built at the first call and kept for the life of the process. An empty result is kept as
    // well, so later calls do not try again.
    static const std::optional<HashStringHelper> helper = []() -> std::optional<HashStringHelper> {
        const ClientSettings* settings = GetClientSettings();
        if (!settings) return std::nullopt;
        return HashStringHelper(settings->HashPrefix);
    }();
    return helper ? &*helper : nullptr;
}

std::string GetSalt() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    return HashStringHelper::GetSalt([engine](std::int32_t lo, std::int32_t hi) {
        if (engine) return engine->random.Range(lo, hi);
        static std::mt19937 fallback{std::random_device{}()};
        // uniform_int_distribution includes its upper bound, so hi - 1 keeps hi itself out.
        return std::uniform_int_distribution<std::int32_t>(lo, hi - 1)(fallback);
    });
}

std::string StorageHash(const std::string& text) {
    const ClientSettings* settings = GetClientSettings();
    const HashStringHelper* helper = GetHashStringHelper();
    if (!settings || !helper) return {};
    return helper->GetSha256Hash(text, settings->StorageSalt);
}

StoredRecordText ReadHashedRecordText(const engine::KeyValueStore& store, const char* key,
                                      const char* hashKey) {
    StoredRecordText result;
    if (!store.HasKey(key)) return result;
    // Has to come before the comparison: without settings StorageHash returns an empty string,
    // which would match an empty stored hash.
    if (!GetClientSettings()) {
        result.form = StoredRecordText::Form::NoSettings;
        return result;
    }
    const std::string stored = store.GetString(key);
    if (!store.HasKey(hashKey)) {
        auto clear = EncryptionHelper::Decrypt(stored);
        if (!clear) {
            result.form = StoredRecordText::Form::LegacyUnreadable;
            result.legacyError = clear.error();
            return result;
        }
        result.form = StoredRecordText::Form::Legacy;
        // The store is not changed here, so the value stays in the legacy form until
        // WriteHashedRecordText replaces it.
        result.text = std::move(clear).value();
        return result;
    }
    // Exact comparison: a stored hash in upper case is not the hash this game writes.
    if (store.GetString(hashKey) == StorageHash(stored)) {
        result.form = StoredRecordText::Form::Verified;
        result.text = stored;
    } else {
        result.form = StoredRecordText::Form::HashMismatch;
    }
    return result;
}

bool WriteHashedRecordText(engine::KeyValueStore& store, const char* key, const char* hashKey,
                           const std::string& text) {
    const std::string hash = StorageHash(text);
    // Leaving before the first write keeps the previous text and hash together as a pair.
    if (hash.empty()) return false;
    store.SetString(key, text);
    store.SetString(hashKey, hash);
    return true;
}

}  // namespace orbit
