/*
 * Maps request paths to handlers, by exact path or by prefix. Registered handlers hold the context
 * by reference, so it must outlive them. CheckEveryRow belongs after all registrations, since it
 * throws for an endpoint row that has no route yet.
 */
#include "server/api/Routes.h"

#include <stdexcept>

namespace server {

void Routes::Add(Route route) {
    // Copied first, because the route itself is moved away in the next call.
    std::string path = route.label;
    if (!routes_.emplace(std::move(path), std::move(route)).second) {
        throw std::logic_error("two routes for one path");
    }
}

void Routes::HandleOperator(std::string_view path, Work work, OperatorHandler handler) {
    ApiContext& context = context_;
    Add({std::string(path), work, false,
         [&context, handler](const HttpRequest& request, const std::string&) {
             return handler(context, request);
         },
         nullptr});
}

void Routes::HandleMount(std::string_view prefix, std::string_view label, MountHandler handler) {
    ApiContext& context = context_;
    mounts_.push_back({std::string(prefix), std::string(label),
                       [&context, handler](const HttpRequest& request, std::string_view subPath) {
                           return handler(context, request, subPath);
                       }});
}

void Routes::CheckEveryRow() const {
    for (const auto& row : protocol::kEndpointRows) {
        if (!routes_.contains(std::string(row.path))) {
            throw std::logic_error("no route for the endpoint \"" + std::string(row.path) + "\"");
        }
    }
}

const Route* Routes::Find(std::string_view path) const {
    auto it = routes_.find(std::string(path));
    return it == routes_.end() ? nullptr : &it->second;
}

// The first matching mount in registration order wins, so a longer prefix must be added before a
// shorter one that covers it. For the prefix "graph/", the path "graph/me" gives "me"; without a
// match subPath is left untouched.
const Mount* Routes::FindMount(std::string_view path, std::string_view& subPath) const {
    for (const auto& mount : mounts_) {
        if (path.starts_with(mount.prefix)) {
            subPath = path.substr(mount.prefix.size());
            return &mount;
        }
    }
    return nullptr;
}

}  // namespace server
