// The game tests run apart from the developer's machine: no real keyring (the memory fallback,
// exactly as on a machine without one) and no remote-settings server (only a
// remote-settings.json a test puts in its data directory). A variable already set wins, for a
// deliberate run against the real services.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HermeticEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("ORBIT_CREDENTIAL_STORE", "memory", 0);
        setenv("ORBIT_CLIENT_REMOTESETTINGSURL", "", 0);
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HermeticEnvironment);

}  // namespace
