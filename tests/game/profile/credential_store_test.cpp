// The protected credential storage as the tests see it: no keyring, so memory for the run with
// a warning, and a secret that never reaches the game's files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log/Log.h"
#include "platform/credentials/CredentialStore.h"

namespace {

TEST(CredentialStore, WithoutAKeyringSecretsLiveInMemoryWithAWarning) {
    engine::LogCapture log;
    auto store = platform::OpenCredentialStore("/some/device");
    ASSERT_NE(store, nullptr);
    EXPECT_STREQ(store->Kind(), "memory");
    EXPECT_TRUE(
        log.Contains(engine::LogChannel::Warning,
                     "credential store: no protected credential storage (ORBIT_CREDENTIAL_STORE=memory); "
                     "secrets are kept in memory for this run of the game only"));

    EXPECT_EQ(store->Get("current_user.Password"), "");
    store->Put("current_user.Password", "s3cret");
    store->Put("other", "x");
    EXPECT_EQ(store->Get("current_user.Password"), "s3cret");
    store->Put("current_user.Password", "");  // an empty secret removes it
    EXPECT_EQ(store->Get("current_user.Password"), "");
    EXPECT_EQ(store->Get("other"), "x");
}

}  // namespace
