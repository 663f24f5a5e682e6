#pragma once
// Salted SHA-256 in lower-case hexadecimal, used for the stored records and for the backend's
// request and answer signatures. The hash prefix is a build setting handed in by the owner.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace protocol {

class HashStringHelper {
public:
    // A draw from the owner's random generator: an integer in [minInclusive, maxExclusive).
    using RandomRange = std::function<std::int32_t(std::int32_t minInclusive, std::int32_t maxExclusive)>;

    explicit HashStringHelper(std::string hashPrefix);

    // SHA-256 over prefix + salt + input, as 64 lower-case hexadecimal digits.
    std::string GetSha256Hash(std::string_view input, std::string_view salt) const;

    // True when `hash` is the hash of (input, salt), letter case ignored. The comparison takes the
    // same time wherever the first difference is, so a server can use it on untrusted headers.
    bool VerifySha256Hash(std::string_view input, std::string_view salt, std::string_view hash) const;

    // The decimal text of a random integer 0 <= r < 2147483647.
    static std::string GetSalt(const RandomRange& random);

    const std::string& GetHashPrefix() const { return _hashPrefix; }

private:
    std::string _hashPrefix;
};

}  // namespace protocol
