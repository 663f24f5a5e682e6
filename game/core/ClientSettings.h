#pragma once
// The game's build settings: the constants of the stored records' hashes, the key of the values
// older releases stored enciphered, and the service addresses.
//
// They are read from config/client.json (development values). A release build points
// ORBIT_CLIENT_SETTINGS at its own file, and every member can be overridden from the
// environment as ORBIT_CLIENT_<MEMBER IN UPPER CASE> (ORBIT_CLIENT_HASHPREFIX, ...).
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/json/Json.h"

namespace orbit {

struct ClientSettings {
    std::string HashPrefix;            // 10 ASCII characters in front of every salted hash
    std::string StorageSalt;           // 9 ASCII characters: the salt of the stored records' hashes
    std::string LegacyPassphrase;      // 10 ASCII characters: passphrase of the old enciphered values
    std::string LegacySaltHex;         // 13 bytes as 26 hexadecimal digits: their key-derivation salt
    std::string ServerUrl;             // the backend's base address, ending with "/"
    std::string RemoteSettingsUrl;     // empty: remote-settings.json in the data directory
    std::string FindCountryUrl;        // the IP-geolocation service's JSON address; empty: no lookup
    std::string AdminKey;              // the key the backend checks on its administrator paths; never logged
    std::string SupportEmail;          // where the settings' support button writes to
    std::string StorePageUrl;          // the store's page address; a package identifier is appended
    std::string StorePackageId;        // the game in the store: the menu's and rate-us' rating page
    std::string UpdateStorePackageId;  // what the forced-update screen opens in the store
    std::string TermsOfServiceUrl;
    std::string PrivacyPolicyUrl;
    std::string IdentityUrl;    // the Graph-compatible identity provider's base address; empty: none
    std::string IdentityAppId;  // the game's app id at that provider

    std::vector<unsigned char> legacySalt;  // LegacySaltHex decoded by the loader

    template <class V>
    void Visit(V& v) {
        v("HashPrefix", HashPrefix);
        v("StorageSalt", StorageSalt);
        v("LegacyPassphrase", LegacyPassphrase);
        v("LegacySaltHex", LegacySaltHex);
        v("ServerUrl", ServerUrl);
        v("RemoteSettingsUrl", RemoteSettingsUrl);
        v("FindCountryUrl", FindCountryUrl);
        v("AdminKey", AdminKey);
        v("SupportEmail", SupportEmail);
        v("StorePageUrl", StorePageUrl);
        v("StorePackageId", StorePackageId);
        v("UpdateStorePackageId", UpdateStorePackageId);
        v("TermsOfServiceUrl", TermsOfServiceUrl);
        v("PrivacyPolicyUrl", PrivacyPolicyUrl);
        v("IdentityUrl", IdentityUrl);
        v("IdentityAppId", IdentityAppId);
    }
};

// The settings file of this process: $ORBIT_CLIENT_SETTINGS when set, else config/client.json in
// the source tree, else client.json or config/client.json next to the executable. When none
// exists, the failure lists the places looked at.
engine::Result<std::filesystem::path> FindClientSettingsFile();

// Reads one settings file, applies the environment overrides and checks every value.
engine::json::Parsed<ClientSettings> LoadClientSettings(const std::filesystem::path& path);

// The settings of this process, found and loaded on first use. Null when they are missing or
// malformed; the reason is logged once as an error and kept in ClientSettingsError().
const ClientSettings* GetClientSettings();
const std::string& ClientSettingsError();

// The links the game opens, from the settings of this process (empty without settings; the link
// opener refuses an empty link with a logged reason).
std::string StorePageLink(const std::string& packageId);
std::string GameStorePageLink();    // the rating page: StorePageUrl + StorePackageId
std::string UpdateStorePageLink();  // the forced update: StorePageUrl + UpdateStorePackageId
std::string SupportEmailAddress();

}  // namespace orbit
