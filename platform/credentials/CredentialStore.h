#pragma once
// The operating system's protected storage for secrets such as an account password. A secret
// given to it is never written to the game's own files.
#include <map>
#include <memory>
#include <string>

namespace platform {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The secret kept for `account`, or empty when there is none.
    virtual std::string Get(const std::string& account) = 0;
    // Replaces the secret kept for `account`; an empty secret removes it.
    virtual void Put(const std::string& account, const std::string& secret) = 0;
    // "secret-service" or "memory", for logs and tests.
    virtual const char* Kind() const = 0;
};

// Keeps the secrets in this process's memory only: they are gone when the game ends.
class MemoryCredentialStore : public CredentialStore {
public:
    std::string Get(const std::string& account) override;
    void Put(const std::string& account, const std::string& secret) override;
    const char* Kind() const override { return "memory"; }

private:
    std::map<std::string, std::string> secrets_;
};

// The Secret Service keyring (libsecret) when one answers on the session bus; otherwise memory
// for this run of the game, with a logged warning. `scope` keeps the secrets of different
// devices (data directories) apart. ORBIT_CREDENTIAL_STORE=memory asks for memory outright.
std::unique_ptr<CredentialStore> OpenCredentialStore(const std::string& scope);

}  // namespace platform
