#pragma once
// Schema migrations, in order. Each step runs once, in its own transaction, and records its number.
#include <string>
#include <vector>

namespace server {

struct Migration {
    int version;
    std::vector<std::string> statements;
};

const std::vector<Migration>& SqliteMigrations();
const std::vector<Migration>& PostgresMigrations();

}  // namespace server
