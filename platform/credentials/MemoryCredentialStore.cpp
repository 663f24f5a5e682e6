/*
 * Keeps secrets in a map that lasts as long as the store.
 */
#include "platform/credentials/CredentialStore.h"

namespace platform {

std::string MemoryCredentialStore::Get(const std::string& account) {
    // Using find avoids adding an empty entry for an unknown account.
    auto it = secrets_.find(account);
    return it == secrets_.end() ? std::string() : it->second;
}

void MemoryCredentialStore::Put(const std::string& account, const std::string& secret) {
    if (secret.empty())
        secrets_.erase(account);
    else
        secrets_[account] = secret;
}

}  // namespace platform
