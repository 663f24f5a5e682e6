/*
 * Generates accounts with random countries and trophies and writes them to the store in batches.
 * One generator, seeded from the options, supplies both draws, so their order per account must
 * stay fixed for a seed to repeat the same spread. Account ids come from RandomId instead.
 */
#include "server/seed/Seed.h"

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "server/api/Crypto.h"
#include "server/store/Store.h"

namespace server {

namespace {

const char* const kCountries[] = {
    "us", "tr", "de", "fr", "gb", "br", "in", "jp", "kr", "cn", "ru", "es", "it", "mx", "ca", "au", "nl",
    "se", "no", "fi", "dk", "pl", "pt", "ar", "cl", "co", "pe", "ve", "za", "eg", "ng", "ke", "sa", "ae",
    "il", "ir", "pk", "bd", "id", "my", "th", "vn", "ph", "sg", "nz", "ie", "be", "ch", "at", "cz"};

std::string CountryCode(int index) {
    constexpr int kNamed = sizeof(kCountries) / sizeof(kCountries[0]);
    if (index < kNamed) return kCountries[index];
    // Beyond the named list: two letters in order, still a valid code form.
    const int n = index - kNamed;
    // Index 50 is the first beyond the 50 named codes and gives "aa"; index 77 gives n = 27, hence
    // "bb".
    return std::string{static_cast<char>('a' + (n / 26) % 26), static_cast<char>('a' + n % 26)};
}

}  // namespace

void SeedPlayers(Store& store, const SeedOptions& options,
                 const std::function<void(std::int64_t, std::int64_t)>& progress) {
    std::mt19937_64 random(options.randomSeed);
    // Most players sit low on the ladder; a long tail climbs far: an exponential spread.
    std::exponential_distribution<double> trophies(1.0 / 700.0);
    std::uniform_int_distribution<int> country(0, std::max(1, options.countries) - 1);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Numbering continues after the accounts already stored: with 100 present, the first new
    // nickname is Player101.
    const std::int64_t start = store.CountAccounts();
    constexpr std::int64_t kBatch = 20000;
    std::vector<Account> batch;
    for (std::int64_t done = 0; done < options.players;) {
        batch.clear();
        // The last batch takes the remainder: 50000 players go in as 20000, 20000 and 10000. A
        // count of zero or less inserts nothing.
        const std::int64_t size = std::min(kBatch, options.players - done);
        for (std::int64_t i = 0; i < size; ++i) {
            Account a;
            a.id = RandomId();
            a.passwordHash.assign(1, '!');  // generated players cannot log in
            a.nickname = "Player";
            a.nickname += std::to_string(start + done + i + 1);
            a.country = CountryCode(country(random));
            // The draws average 700 and have no upper bound, so they are rounded down and capped
            // at 20000.
            a.trophy = static_cast<std::int32_t>(std::min(20000.0, std::floor(trophies(random))));
            a.maxTrophy = a.trophy;
            a.createdAt = now;
            batch.push_back(std::move(a));
        }
        store.InsertAccounts(batch);
        done += size;
        if (progress) progress(done, options.players);
    }
}

}  // namespace server
