// Request salts come from the engine's shared generator, which the registry seeds at start-up,
// and the hash helper carries the build's prefix.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "game/profile/RecordStorage.h"
#include "tests/game/profile/ProfileTestSupport.h"

namespace {

TEST(RequestSalt, IsADrawFromTheEnginesSharedGenerator) {
    engine::Engine engine;
    engine.random.InitState(4242);
    const std::string first = orbit::GetSalt();
    const std::string second = orbit::GetSalt();
    engine::Random same(4242);
    EXPECT_EQ(first, std::to_string(same.Range(0, std::numeric_limits<std::int32_t>::max())));
    EXPECT_EQ(second, std::to_string(same.Range(0, std::numeric_limits<std::int32_t>::max())));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
}

TEST(RequestSalt, TheHashHelperUsesTheConfiguredPrefix) {
    ASSERT_NE(orbit::GetHashStringHelper(), nullptr);
    EXPECT_EQ(orbit::GetHashStringHelper()->GetHashPrefix(), profile_tests::Settings().HashPrefix);
    EXPECT_EQ(orbit::StorageHash("{}"), profile_tests::StoredHash("{}"));
}

}  // namespace
