// Fuzzing: the stored player record and match queue as the game reads them back from the device
// store, through their integrity hash: the input is the stored text, with the hash that matches
// it, a hash that does not, or none (the legacy enciphered form).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/json/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/profile/MatchResultSaveDTO.h"
#include "game/profile/RecordStorage.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/User.h"

namespace {

engine::KeyValueStore& Store() {
    static std::unique_ptr<engine::KeyValueStore> store = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("orbit-fuzz-player-" + std::to_string(getpid()) + ".db");
        auto opened = engine::KeyValueStore::Open(path);
        if (!opened) __builtin_trap();
        return std::move(opened.value());
    }();
    return *store;
}

template <class Record>
void ReadBack(const char* key, const char* hashKey, const std::string& text, std::uint8_t mode) {
    engine::KeyValueStore& store = Store();
    store.SetString(key, text);
    if (mode % 3 == 0)
        store.SetString(hashKey, orbit::StorageHash(text));
    else if (mode % 3 == 1)
        store.SetString(hashKey, text.substr(0, 64));
    else
        store.DeleteKey(hashKey);
    const orbit::StoredRecordText stored = orbit::ReadHashedRecordText(store, key, hashKey);
    if (stored.form == orbit::StoredRecordText::Form::Verified ||
        stored.form == orbit::StoredRecordText::Form::Legacy) {
        if (auto record = engine::json::FromJson<Record>(stored.text)) {
            // What the game writes back reads back verified.
            const std::string again = engine::json::ToJson(*record);
            if (!orbit::WriteHashedRecordText(store, key, hashKey, again)) __builtin_trap();
            if (orbit::ReadHashedRecordText(store, key, hashKey).form !=
                orbit::StoredRecordText::Form::Verified)
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (mode & 0x80)
        ReadBack<orbit::MatchResultCollectionDTO>(orbit::keys::kMatchResultCollection,
                                                  orbit::keys::kMatchResultCollectionHash, text, mode);
    else
        ReadBack<orbit::User>(orbit::keys::kCurrentUser, orbit::keys::kCurrentUserHash, text, mode);
    return 0;
}
