// Settings: file over defaults, environment over file, and refusal of unusable values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "server/app/Server.h"
#include "server/config/Settings.h"
#include "tests/support/TempDir.h"

namespace {

TEST(Settings, FileThenEnvironment) {
    testing_support::TempDir dir;
    const std::string path = dir.str() + "/server.json";
    std::ofstream(path)
        << R"({"listen_port": 9000, "hash_prefix": "FilePrefix", "database_url": "sqlite:a.db",
                              "rate_limit_per_second": 2.5, "unknown_setting": 1})";
    setenv("ORBIT_SERVER_HASH_PREFIX", "EnvPrefix1", 1);
    setenv("ORBIT_SERVER_ACCESS_LOG", "false", 1);
    auto settings = server::LoadSettings(path);
    unsetenv("ORBIT_SERVER_HASH_PREFIX");
    unsetenv("ORBIT_SERVER_ACCESS_LOG");
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_EQ(settings->listen_port, 9000);
    EXPECT_EQ(settings->hash_prefix, "EnvPrefix1");
    EXPECT_FALSE(settings->access_log);
    EXPECT_DOUBLE_EQ(settings->rate_limit_per_second, 2.5);
    EXPECT_EQ(settings->max_body_bytes, server::Settings().max_body_bytes);

    setenv("ORBIT_SERVER_LISTEN_PORT", "80x", 1);
    EXPECT_FALSE(server::LoadSettings(path));
    unsetenv("ORBIT_SERVER_LISTEN_PORT");
    std::ofstream(path) << R"({"listen_port": "9000"})";
    EXPECT_FALSE(server::LoadSettings(path));
    EXPECT_FALSE(server::LoadSettings(dir.str() + "/missing.json"));
}

TEST(Settings, TheServerNeedsItsSecrets) {
    server::Settings s;
    std::string error;
    EXPECT_FALSE(server::ValidateSettings(s, error));
    s.hash_prefix = "Prefix0001";
    s.token_secret = "short";
    EXPECT_FALSE(server::ValidateSettings(s, error));
    s.token_secret = "long-enough-secret-value";
    EXPECT_TRUE(server::ValidateSettings(s, error)) << error;
    s.tls_cert_file = "cert.pem";
    EXPECT_FALSE(server::ValidateSettings(s, error)) << "a certificate without its key";
}

}  // namespace

namespace {

// The committed development settings are public: a server that players reach must not run on them.
TEST(Settings, TheCommittedDevelopmentSecretsNeedDevelopmentMode) {
    auto committed = server::LoadSettings(std::string(ORBIT_SOURCE_DIR) + "/config/server.json");
    ASSERT_TRUE(committed) << committed.error();
    std::string error;
    EXPECT_FALSE(server::ValidateSettings(*committed, error));
    EXPECT_NE(error.find("token_secret"), std::string::npos) << error;
    EXPECT_EQ(server::DevelopmentSecretsInUse(*committed),
              (std::vector<std::string>{"token_secret", "admin_key", "identity_app_token"}));
    EXPECT_THROW(server::Server{*committed}, std::runtime_error);

    server::Settings dev = *committed;
    dev.development = true;
    EXPECT_TRUE(server::ValidateSettings(dev, error)) << error;
    const std::string warning = server::DevelopmentWarning(dev);
    EXPECT_NE(warning.find("DEVELOPMENT MODE"), std::string::npos);
    EXPECT_NE(warning.find("token_secret, admin_key, identity_app_token"), std::string::npos) << warning;

    // Production values through the environment, as docs/server.md says: no flag needed.
    server::Settings production = *committed;
    production.token_secret = "a-production-secret-of-some-length";
    production.admin_key = "a-production-administrator-key";
    production.identity_app_token = "app|a-production-app-secret";
    EXPECT_TRUE(server::ValidateSettings(production, error)) << error;
    EXPECT_TRUE(server::DevelopmentWarning(production).empty());
}

}  // namespace
