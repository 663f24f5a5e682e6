#pragma once
// Fills the store with generated players for demos and load tests.
#include <cstdint>
#include <functional>

namespace server {

class Store;

struct SeedOptions {
    std::int64_t players = 0;
    int countries = 1;
    std::uint32_t randomSeed = 20240101;
};

// Calls `progress(done, total)` after every batch.
void SeedPlayers(Store& store, const SeedOptions& options,
                 const std::function<void(std::int64_t, std::int64_t)>& progress);

}  // namespace server
