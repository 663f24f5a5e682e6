#pragma once
// The key set the crash-soak child saves, one generation at a time, and the check that a store holds
// exactly one whole generation. Shared by the child and the soak test so the two cannot drift.
#include <cstdint>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace kv_crash {

inline constexpr const char* kGenerationKey = "generation";
inline constexpr const char* kOddMarkerKey = "odd-generation";  // present only in odd generations
inline constexpr int kKeyCount = 50;

inline std::string KeyName(int i) {
    return "key-" + std::to_string(i);
}

inline std::string ValueFor(int32_t generation, int i) {
    // Long enough that one generation spans several database pages.
    return "generation " + std::to_string(generation) + " of key " + std::to_string(i) + " " +
           std::string(200, static_cast<char>('a' + (generation + i) % 26));
}

// One complete generation. Every seventh starts with DeleteAll, and the odd-generation marker comes and
// goes, so deletes must be atomic with the writes too.
inline void WriteGeneration(engine::KeyValueStore& store, int32_t generation) {
    if (generation % 7 == 0) store.DeleteAll();
    store.SetInt(kGenerationKey, generation);
    for (int i = 0; i < kKeyCount; ++i) store.SetString(KeyName(i), ValueFor(generation, i));
    if (generation % 2 == 1)
        store.SetInt(kOddMarkerKey, generation);
    else
        store.DeleteKey(kOddMarkerKey);
}

// Empty when the store holds exactly generation `generation` (0 = nothing saved yet), else what is wrong.
inline std::string CheckGeneration(const engine::KeyValueStore& store, int32_t& generation) {
    generation = store.GetInt(kGenerationKey, 0);
    if (!store.HasKey(kGenerationKey)) {
        for (int i = 0; i < kKeyCount; ++i)
            if (store.HasKey(KeyName(i))) return "no generation key but " + KeyName(i) + " exists";
        return store.HasKey(kOddMarkerKey) ? "no generation key but the odd marker exists" : "";
    }
    for (int i = 0; i < kKeyCount; ++i)
        if (store.GetString(KeyName(i), "<missing>") != ValueFor(generation, i))
            return KeyName(i) + " is \"" + store.GetString(KeyName(i), "<missing>").substr(0, 40) +
                   "...\" in generation " + std::to_string(generation);
    bool odd = generation % 2 == 1;
    if (store.HasKey(kOddMarkerKey) != odd || (odd && store.GetInt(kOddMarkerKey) != generation))
        return "odd marker does not match generation " + std::to_string(generation);
    return "";
}

}  // namespace kv_crash
