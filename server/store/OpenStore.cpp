/*
 * Picks the database back end from the form of the configured URL and opens it, treating whatever
 * does not look like PostgreSQL as a SQLite path.
 */
#include <algorithm>

#include "server/config/Settings.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"
#include "server/store/Store.h"

namespace server {

std::unique_ptr<Store> OpenStore(const std::string& url, const Settings& settings) {
    const auto startsWith = [&](std::string_view prefix) { return url.rfind(prefix, 0) == 0; };
    if (startsWith("postgresql://") || startsWith("postgres://") ||
        url.find("dbname=") != std::string::npos || url.find("host=") != std::string::npos) {
        return OpenPostgresStore(url, std::max(1, settings.postgres_pool_size));
    }
    std::string path = url;
    if (startsWith("sqlite://"))
        path = url.substr(9);
    else if (startsWith("sqlite:"))
        path = url.substr(7);
    if (path.empty()) throw StoreError("empty SQLite path in database_url");
    return OpenSqliteStore(path);
}

}  // namespace server
