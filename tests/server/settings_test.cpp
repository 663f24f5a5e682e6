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
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadSettings opens it. The key unknown_setting is there on purpose: the load
    // below must succeed in spite of it.
    std::ofstream(path)
        << R"({"listen_port": 9000, "hash_prefix": "FilePrefix", "database_url": "sqlite:a.db",
                              "rate_limit_per_second": 2.5, "unknown_setting": 1})";
    // hash_prefix is in both sources, so it shows which one wins. The environment belongs to the
    // whole test process, so both variables are removed right after the load, before a failing
    // ASSERT_TRUE could leave the test with them still set.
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
    // Neither source names max_body_bytes, so it must keep its default. Comparing with a fresh
    // Settings keeps the test valid when that default changes.
    EXPECT_EQ(settings->max_body_bytes, server::Settings().max_body_bytes);

    // The file still holds good values, so only this variable can cause the refusal. "80x" begins
    // with a number: a parser that stopped at the first bad character would accept it as port 80.
    setenv("ORBIT_SERVER_LISTEN_PORT", "80x", 1);
    EXPECT_FALSE(server::LoadSettings(path));
    unsetenv("ORBIT_SERVER_LISTEN_PORT");
    // Opening the stream again truncates the file. A port written as a JSON string is refused, not
    // converted, although its digits would make a usable port.
    std::ofstream(path) << R"({"listen_port": "9000"})";
    EXPECT_FALSE(server::LoadSettings(path));
    EXPECT_FALSE(server::LoadSettings(dir.str() + "/missing.json"));
}

TEST(Settings, TheServerNeedsItsSecrets) {
    server::Settings s;
    std::string error;
    EXPECT_FALSE(server::ValidateSettings(s, error));
    s.hash_prefix = "Prefix0001";
    // One Settings object is filled in step by step, so each refusal has one new cause. Five
    // characters are too few for the secret, while the 24 below are enough.
    s.token_secret = "short";
    EXPECT_FALSE(server::ValidateSettings(s, error));
    s.token_secret = "long-enough-secret-value";
    EXPECT_TRUE(server::ValidateSettings(s, error)) << error;
    s.tls_cert_file = "cert.pem";
    EXPECT_FALSE(server::ValidateSettings(s, error)) << "a certificate without its key";
}

TEST(Settings, TheRankIndexIsMemoryOrAReachableRedis) {
    // Valid apart from the rank index fields, so each case below is decided by its own three
    // values.
    server::Settings base;
    base.hash_prefix = "Prefix0001";
    base.token_secret = "long-enough-secret-value";
    EXPECT_EQ(base.rank_index, "memory");
    struct Case {
        const char* index;
        const char* address;
        const char* prefix;
        bool valid;
    };
    // The bad addresses cover a missing port, a missing host, and ports outside 1 to 65535 on both
    // sides. In "[::1]:6379" the brackets separate the colons of the IPv6 address from the one
    // before the port.
    const Case cases[] = {
        {"memory", "127.0.0.1:6379", "orbit", true},
        {"redis", "127.0.0.1:6379", "orbit", true},
        {"redis", "redis.internal:7000", "prod-eu:boards", true},
        {"redis", "[::1]:6379", "orbit", true},
        {"tree", "127.0.0.1:6379", "orbit", false},
        {"redis", "127.0.0.1", "orbit", false},
        {"redis", ":6379", "orbit", false},
        {"redis", "127.0.0.1:70000", "orbit", false},
        {"redis", "127.0.0.1:0", "orbit", false},
        {"redis", "127.0.0.1:6379", "", false},
        {"redis", "127.0.0.1:6379", "a}b", false},  // would break the keys' hash tag
        {"redis", "127.0.0.1:6379", "a b", false},
        {"memory", "nonsense", "a}b", true},  // the Redis settings matter only with Redis
    };
    for (const auto& c : cases) {
        server::Settings s = base;
        s.rank_index = c.index;
        s.redis_address = c.address;
        s.redis_key_prefix = c.prefix;
        std::string error;
        EXPECT_EQ(server::ValidateSettings(s, error), c.valid)
            << c.index << " " << c.address << " " << c.prefix;
    }
    setenv("ORBIT_SERVER_RANK_INDEX", "redis", 1);
    setenv("ORBIT_SERVER_REDIS_ADDRESS", "10.0.0.5:6380", 1);
    auto loaded = server::LoadSettings("");
    unsetenv("ORBIT_SERVER_RANK_INDEX");
    unsetenv("ORBIT_SERVER_REDIS_ADDRESS");
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->rank_index, "redis");
    EXPECT_EQ(loaded->redis_address, "10.0.0.5:6380");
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
    // The vectors are compared in order, and the warning checked below joins the names in this
    // same order.
    EXPECT_EQ(server::DevelopmentSecretsInUse(*committed),
              (std::vector<std::string>{"token_secret", "admin_key", "identity_app_token"}));
    // The constructor refuses these settings by itself, so a caller that skips ValidateSettings
    // still gets no server.
    EXPECT_THROW(server::Server{*committed}, std::runtime_error);

    server::Settings dev = *committed;
    dev.development = true;
    EXPECT_TRUE(server::ValidateSettings(dev, error)) << error;
    const std::string warning = server::DevelopmentWarning(dev);
    EXPECT_NE(warning.find("DEVELOPMENT MODE"), std::string::npos);
    EXPECT_NE(warning.find("token_secret, admin_key, identity_app_token"), std::string::npos) << warning;

    // Production values through the environment, as docs/server.md says: no flag needed.
    server::Settings production = *committed;
    // Copied from the committed settings and not from dev, so the development flag is not carried
    // over. All three names reported above are replaced.
    production.token_secret = "a-production-secret-of-some-length";
    production.admin_key = "a-production-administrator-key";
    production.identity_app_token = "app|a-production-app-secret";
    EXPECT_TRUE(server::ValidateSettings(production, error)) << error;
    EXPECT_TRUE(server::DevelopmentWarning(production).empty());
}

}  // namespace
