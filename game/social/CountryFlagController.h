#pragma once
// Country codes to flag pictures, for the leaderboard rows and the country tab. The pictures are
// the famfamfam flag set of the Debian package famfamfam-flag-png, one PNG per lower-case
// two-letter code; they are read from its folder when the registry starts and drawn through the
// engine's sprite library. A code without a picture (none detected, "unknown", or a country the
// set lacks) shows the unknown flag, drawn in the game's own style.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace orbit {

class CountryFlagController : public engine::Component {
public:
    static constexpr const char* kUnknownFlag = "UnknownFlag";
    // Where famfamfam-flag-png puts its pictures.
    static constexpr const char* kDefaultFlagFolder = "/usr/share/flags/countries/16x11";

    std::string FlagFolder = kDefaultFlagFolder;
    // The flag sprites found, one per code ("flag-tr"), in code order; filled by LoadFlags.
    std::vector<std::string> CountryFlagSprites;
    std::string UnknownFlag = kUnknownFlag;

    void Awake() override;
    bool WantsUpdate() const override { return false; }

    // Reads FlagFolder afresh. A missing folder (the package not installed) leaves only the
    // unknown flag and logs one warning; unreadable pictures are left out with one warning.
    void LoadFlags();

    // The flag sprite of a code; UnknownFlag for an empty code or one without a picture. Codes
    // are compared exactly: callers pass lower-case codes.
    std::string GetCountryFlag(const std::string& countryCode) const;
    bool HasCountry(const std::string& countryCode) const;

private:
    std::map<std::string, std::string> _countryFlagDictionary;
};

}  // namespace orbit
