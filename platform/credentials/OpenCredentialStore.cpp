// Chooses the credential store: the Secret Service when a keyring answers, memory otherwise.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Handle.h"
#include "engine/core/Result.h"
#include "engine/log/Log.h"
#include "platform/credentials/CredentialStore.h"

#ifdef ORBIT_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace platform {

namespace {

#ifdef ORBIT_HAVE_LIBSECRET

// Describes how secrets are filed: by two string attributes, with the null name ending the list.
// With SECRET_SCHEMA_NONE the schema name takes part in matching, so changing it would leave
// secrets already stored unfound.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"org.orbitrush.Credential",
                                        SECRET_SCHEMA_NONE,
                                        {{"scope", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Where a libsecret call leaves its error; freed with the slot.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;

    // GLib expects the error pointer to be null when a call starts, so each call here gets a fresh
    // slot.
    GError** out() { return &raw_; }
    explicit operator bool() const { return raw_ != nullptr; }
    // Has a fallback text, so it can be used in log lines without checking for an error first.
    std::string message() const { return raw_ && raw_->message ? raw_->message : "unknown error"; }
    ~ErrorSlot() {
        if (raw_) g_error_free(raw_);
    }

private:
    GError* raw_ = nullptr;
};

using Password = engine::Handle<gchar, engine::FreeWith<secret_password_free>>;

// Secrets in the user's keyring. Values are also kept in memory: a keyring that stops
// answering during the run costs the secret's durability, never the secret itself.
class SecretServiceCredentialStore : public CredentialStore {
public:
    explicit SecretServiceCredentialStore(std::string scope) : scope_(std::move(scope)) {}

    // One lookup shows whether a keyring answers at all.
    engine::Result<void> Probe() {
        ErrorSlot error;
        // Only an error counts as failure. A keyring that answers without finding the "probe"
        // entry has still answered, so the result itself is not looked at.
        const Password found(secret_password_lookup_sync(Schema(), nullptr, error.out(), "scope",
                                                         scope_.c_str(), "account", "probe",
                                                         static_cast<const char*>(nullptr)));
        if (error) return engine::Fail(error.message());
        return engine::Ok();
    }

    std::string Get(const std::string& account) override {
        // Once an account has been read or written in this run, the cache answers and the keyring
        // is not asked again.
        if (auto it = cache_.find(account); it != cache_.end()) return it->second;
        ErrorSlot error;
        const Password found(secret_password_lookup_sync(Schema(), nullptr, error.out(), "scope",
                                                         scope_.c_str(), "account", account.c_str(),
                                                         static_cast<const char*>(nullptr)));
        // Null without an error means that nothing is stored, which callers see as an empty
        // string.
        const std::string secret = found ? found.get() : "";
        // A failed lookup is not cached, so the next Get asks the keyring again instead of taking
        // the secret for absent.
        if (error) {
            engine::Log::Warning("credential store: the keyring did not answer a lookup (" + error.message() +
                                 ")");
            return {};
        }
        // Empty results are cached as well, so a missing secret costs one lookup per run.
        cache_[account] = secret;
        return secret;
    }

    void Put(const std::string& account, const std::string& secret) override {
        // The cache is written before the keyring is tried, so Get returns the new value even when
        // the keyring refuses it. A removal is cached as an empty string, which reads the same as
        // no secret.
        cache_[account] = secret;
        ErrorSlot error;
        if (secret.empty()) {
            secret_password_clear_sync(Schema(), nullptr, error.out(), "scope", scope_.c_str(), "account",
                                       account.c_str(), static_cast<const char*>(nullptr));
        } else {
            // The label is the name people see in a keyring manager; lookups go by scope and
            // account.
            const std::string label = "Orbit Rush " + account;
            secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                       nullptr, error.out(), "scope", scope_.c_str(), "account",
                                       account.c_str(), static_cast<const char*>(nullptr));
        }
        if (error)
            engine::Log::Warning("credential store: the keyring refused a change (" + error.message() +
                                 "); the secret is kept in memory for this run only");
    }

    const char* Kind() const override { return "secret-service"; }

private:
    // Passed as an attribute in every keyring call, so equal account names under different scopes
    // do not meet.
    std::string scope_;
    std::map<std::string, std::string> cache_;
};

// Without a session bus GLib would try to launch one; a game has no business doing that.
bool SessionBusAvailable() {
    // A set address is enough here; whether anything answers on it is left to Probe.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    // Without an address, the usual socket named "bus" in the runtime directory is looked for. An
    // error while checking counts as no bus.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
    }
    return false;
}

#endif

// The common way out whenever the keyring is not used, so each such choice leaves its reason in
// the log.
std::unique_ptr<CredentialStore> MemoryWithWarning(const std::string& why) {
    engine::Log::Warning("credential store: no protected credential storage (" + why +
                         "); secrets are kept in memory for this run of the game only");
    return std::make_unique<MemoryCredentialStore>();
}

}  // namespace

// Returns a usable store in every case, in this order: memory if asked for, the keyring if it
// answers, otherwise memory.
std::unique_ptr<CredentialStore> OpenCredentialStore(const std::string& scope) {
    // Only the exact value "memory" has an effect; other values fall through to the normal choice.
    if (const char* choice = std::getenv("ORBIT_CREDENTIAL_STORE"); choice && std::string(choice) == "memory")
        return MemoryWithWarning("ORBIT_CREDENTIAL_STORE=memory");
#ifdef ORBIT_HAVE_LIBSECRET
    // Has to come before Probe, since the lookup itself would make GLib look for a bus.
    if (!SessionBusAvailable()) return MemoryWithWarning("no session bus for a Secret Service keyring");
    auto store = std::make_unique<SecretServiceCredentialStore>(scope);
    auto probed = store->Probe();
    if (probed) return store;
    return MemoryWithWarning("the Secret Service keyring did not answer: " + probed.error());
#else
    (void)scope;
    return MemoryWithWarning("this build has no Secret Service support");
#endif
}

}  // namespace platform
