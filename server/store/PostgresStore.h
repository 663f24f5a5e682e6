#pragma once
#include <memory>
#include <string>

#include "server/store/Store.h"

namespace server {

// `conninfo` is a libpq connection text or URL; `poolSize` connections are opened at once.
std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo, int poolSize);

}  // namespace server
