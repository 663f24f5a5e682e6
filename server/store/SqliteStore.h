/*
 * Declares the factory that opens a Store kept in SQLite.
 */
#pragma once
#include <memory>
#include <string>

#include "server/store/Store.h"

namespace server {

std::unique_ptr<Store> OpenSqliteStore(const std::string& path);

}  // namespace server
