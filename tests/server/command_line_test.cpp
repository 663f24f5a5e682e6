// The server's command line: the serving and seeding lines it takes, what they put over the
// settings, and the lines it refuses.
#include "server/config/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Outcome = program::CommandLine::Outcome;

// Parses a line the test expects to be accepted. The check is an EXPECT because ASSERT cannot be
// used in a function that returns a value, so after a refusal the caller still gets whatever was
// filled in and its own checks may fail too.
server::CommandLineOptions Parsed(const std::vector<std::string>& args) {
    server::CommandLineOptions options;
    std::string error;
    // The parser writes through the pointer, so the options must outlive the call.
    EXPECT_EQ(server::ServerCommandLine(&options)->Parse(args, &error), Outcome::Run) << error;
    return options;
}

TEST(ServerCommandLine, ServingOptionsGoOverTheSettings) {
    const auto line = Parsed({"--config", "other.json", "--listen", "0.0.0.0", "--port", "0", "--database",
                              "sqlite:/tmp/x.db", "--identity-sandbox", "users.json", "--dev"});
    EXPECT_FALSE(line.seed);
    EXPECT_EQ(server::SettingsPath(line), "other.json");
    server::Settings settings;
    // A start value other than 0 shows that "--port 0" is applied: if 0 were taken for "not
    // given", 8080 would remain.
    settings.listen_port = 8080;
    server::ApplyCommandLine(line, settings);
    EXPECT_EQ(settings.listen_address, "0.0.0.0");
    EXPECT_EQ(settings.listen_port, 0);  // 0: a free port, which tests and scripts/run rely on
    EXPECT_EQ(settings.database_url, "sqlite:/tmp/x.db");
    EXPECT_EQ(settings.identity_sandbox_file, "users.json");
    EXPECT_TRUE(settings.development);
}

TEST(ServerCommandLine, OptionsNotGivenLeaveTheSettingsAlone) {
    const auto line = Parsed({});
    server::Settings before;
    // Distinct values, so that an absent option written over them as empty text or 0 would show up
    // below.
    before.listen_address = "10.0.0.1";
    before.listen_port = 9000;
    before.database_url = "postgresql://db";
    before.identity_sandbox_file = "sandbox.json";
    server::Settings after = before;
    server::ApplyCommandLine(line, after);
    EXPECT_EQ(after.listen_address, before.listen_address);
    EXPECT_EQ(after.listen_port, before.listen_port);
    EXPECT_EQ(after.database_url, before.database_url);
    EXPECT_EQ(after.identity_sandbox_file, before.identity_sandbox_file);
    EXPECT_FALSE(after.development) << "production unless --dev is given";
    // An empty --config reads no file at all.
    EXPECT_EQ(server::SettingsPath(Parsed({"--config", ""})), "");
}

// The second line puts --database ahead of the command and swaps the two seed options, yet must
// give the same result.
TEST(ServerCommandLine, SeedTakesTheServingOptionsOnEitherSide) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"seed", "--players", "200", "--countries", "5", "--database",
                                   "sqlite:s.db"},
          std::vector<std::string>{"--database", "sqlite:s.db", "seed", "--countries", "5", "--players",
                                   "200"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto line = Parsed(args);
        EXPECT_TRUE(line.seed);
        EXPECT_EQ(line.players, 200);
        EXPECT_EQ(line.countries, 5);
        EXPECT_EQ(line.database, "sqlite:s.db");
    }
    // Without --countries the count is 1. Zero players is accepted too, since Parsed expects the
    // line to run; -1 is refused below.
    EXPECT_EQ(Parsed({"seed", "--players", "0"}).countries, 1);
}

TEST(ServerCommandLine, RefusedLinesNameTheFault) {
    // Each line is paired with the option its error must name. 65536 is one past the largest
    // 16-bit port, "80a" would pass a parser that stopped at the first non-digit, and a bare
    // "seed" shows that --players is required.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--port", "65536"}, "--port"},
        {{"--port", "-1"}, "--port"},
        {{"--port", "80a"}, "--port"},
        {{"--port"}, "--port"},
        {{"seed"}, "--players"},
        {{"seed", "--players", "-1"}, "--players"},
        {{"seed", "--players", "10", "--countries", "0"}, "--countries"},
        {{"seed", "--players", "10", "--countries", "677"}, "--countries"},
        {{"--players", "10"}, "--players"},  // only the seed command takes it
        {{"--verbose"}, "--verbose"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        // Fresh for each line, so an earlier error text cannot satisfy a later case.
        server::CommandLineOptions options;
        std::string error;
        EXPECT_EQ(server::ServerCommandLine(&options)->Parse(args, &error), Outcome::Bad);
        // Looks only for the option's name, which leaves the message's wording free to change.
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

}  // namespace
