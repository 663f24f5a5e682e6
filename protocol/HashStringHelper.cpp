/*
 * Hashes prefix, salt and input with SHA-256 and checks a given hash against a fresh one. Both
 * directions go through GetSha256Hash, whose empty result stands for failure and is turned into a
 * refusal by VerifySha256Hash. The hashing methods only read the stored prefix.
 */
#include "protocol/HashStringHelper.h"

#include <openssl/evp.h>

#include <array>
#include <limits>
#include <memory>

namespace protocol {

namespace {

const EVP_MD* Sha256() {
    // Fetched once: an implicit fetch on every call would cost a provider lookup each time.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

HashStringHelper::HashStringHelper(std::string hashPrefix) : _hashPrefix(std::move(hashPrefix)) {}

std::string HashStringHelper::GetSha256Hash(std::string_view input, std::string_view salt) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The context is freed on the early return as well as the normal one.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), Sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), _hashPrefix.data(), _hashPrefix.size()) != 1 ||
        EVP_DigestUpdate(ctx.get(), salt.data(), salt.size()) != 1 ||
        EVP_DigestUpdate(ctx.get(), input.data(), input.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1) {
        return {};  // only when the crypto library itself is broken; never equals a real hash
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    // High half of the byte first: 0xA7 becomes "a7", and 32 bytes become 64 digits.
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

bool HashStringHelper::VerifySha256Hash(std::string_view input, std::string_view salt,
                                        std::string_view hash) const {
    const std::string expected = GetSha256Hash(input, salt);
    // An empty expected hash would otherwise match an empty input hash, and the loop below needs
    // equal lengths to index both texts.
    if (expected.empty() || hash.size() != expected.size()) return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Differences pile up without an early exit: 'a' against 'b' leaves 3, and later equal
        // characters cannot clear it.
        difference |= static_cast<unsigned char>(Lower(hash[i]) ^ expected[i]);
    }
    return difference == 0;
}

std::string HashStringHelper::GetSalt(const RandomRange& random) {
    constexpr std::int32_t kEnd = std::numeric_limits<std::int32_t>::max();
    // Calling an empty std::function would throw, so that case gives the salt "0".
    std::int32_t r = random ? random(0, kEnd) : 0;
    if (r < 0 || r >= kEnd) r = 0;  // a generator outside its contract must not produce a sign
    return std::to_string(r);
}

}  // namespace protocol
