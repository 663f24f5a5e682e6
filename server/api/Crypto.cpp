/*
 * Wraps OpenSSL for random texts, digests, signatures and password hashes, and turns raw bytes
 * into hexadecimal or URL-safe Base64 text. The random helpers all draw through RandomBytes, which
 * throws rather than let a weak value out. Sha256Stream and HmacSha256Key::Sign each keep one
 * digest state per thread between calls, so a stream moves through construct, Add, then one final
 * digest. HashPassword writes its parameters into its result, and VerifyPassword reads them back
 * to repeat the derivation. Malformed text gives false, while failures in the digest classes
 * throw.
 */
#include "server/api/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace server {

namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Sized once and written in place: every signed answer carries one of these.
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = kHex[data[i] >> 4];
        out[2 * i + 1] = kHex[data[i] & 0xF];
    }
    return out;
}

// Takes pairs of digits in either letter case. On false, `out` may already hold the bytes read
// before the bad pair.
bool Unhex(std::string_view text, std::vector<unsigned char>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // Both characters must be consumed: for "4g" the parser stops happily after the 4, and
        // only the end pointer shows that the pair is bad.
        if (ec != std::errc() || end != text.data() + i + 2) return false;
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

void RandomBytes(unsigned char* out, std::size_t size) {
    if (RAND_bytes(out, static_cast<int>(size)) != 1) throw std::runtime_error("no random bytes available");
}

}  // namespace

// The text is twice as long as the count asked for: 16 bytes give 32 characters.
std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    RandomBytes(buffer.data(), bytes);
    return Hex(buffer.data(), bytes);
}

std::string RandomId() {
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::array<unsigned char, 15> bytes{};
    std::string id;
    // One draw of 15 bytes usually fills the id. Each byte of 252 or more is dropped, so another
    // round may be needed to make up the length. Byte 251 is the last one kept: 251 % 36 = 35,
    // which is 'z'.
    while (id.size() < bytes.size()) {
        RandomBytes(bytes.data(), bytes.size());
        for (unsigned char b : bytes) {
            if (b < 252 && id.size() < bytes.size()) id += kAlphabet[b % 36];  // 252 = 7 * 36: no bias
        }
    }
    return id;
}

std::string RandomPassword() {
    // 18 bytes are 144 bits, exactly 24 Base64 characters with no bits left over.
    std::array<unsigned char, 18> buffer{};
    RandomBytes(buffer.data(), buffer.size());
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
}

std::string RandomSalt() {
    // Every signed answer draws one: the generator's bytes are fetched a page at a time per
    // thread, as one call for a thousand salts costs little more than one for a single salt.
    // They are still the generator's bytes, each used once.
    thread_local std::array<unsigned char, 4096> pool{};
    // Starting at the end of the pool makes a thread's first call fill it. `used` goes back to 0
    // only after a successful fill, so a throw leaves the pool marked as spent and the next call
    // tries again.
    thread_local std::size_t used = pool.size();
    for (;;) {
        if (used + sizeof(std::uint32_t) > pool.size()) {
            RandomBytes(pool.data(), pool.size());
            used = 0;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, pool.data() + used, sizeof value);
        used += sizeof value;
        // Keeps 31 bits, so 0x80000005 becomes 5. The one value outside the range, 2147483647, is
        // drawn again instead of being folded onto another, which keeps the salts evenly spread.
        value &= 0x7FFFFFFFu;
        if (value != 0x7FFFFFFFu) return std::to_string(value);
    }
}

namespace {

const EVP_MD* Sha256Digest() {
    // Fetched once: the implicit fetch of EVP_sha256() looks the provider up at every use.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

// The thread's spare digest state, kept for its next stream.
struct SpareContext {
    EVP_MD_CTX* context = nullptr;
    ~SpareContext() { EVP_MD_CTX_free(context); }
};
thread_local SpareContext spare;

}  // namespace

// Takes the spare out of its slot, so a second stream alive on the same thread finds null and
// allocates its own state. The init then clears whatever the previous stream left in it.
Sha256Stream::Sha256Stream() : context_(std::exchange(spare.context, nullptr)) {
    if (context_ == nullptr) context_ = EVP_MD_CTX_new();
    if (context_ == nullptr || EVP_DigestInit_ex(context_, Sha256Digest(), nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the state is freed here.
        EVP_MD_CTX_free(context_);
        throw std::runtime_error("SHA-256 is not available");
    }
}

// Keeps at most one state per thread. When two streams overlap, the first to end refills the slot
// and the other frees its own.
Sha256Stream::~Sha256Stream() {
    if (spare.context == nullptr)
        spare.context = context_;
    else
        EVP_MD_CTX_free(context_);
}

void Sha256Stream::Add(std::string_view data) {
    if (EVP_DigestUpdate(context_, data.data(), data.size()) != 1)
        throw std::runtime_error("SHA-256 update failed");
}

std::string Sha256Stream::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_, digest, &length) != 1) throw std::runtime_error("SHA-256 final failed");
    return Hex(digest, length);
}

bool Sha256Stream::MatchesHex(std::string_view hex) {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_, digest, &length) != 1) throw std::runtime_error("SHA-256 final failed");
    // Only the length can end the comparison early; for SHA-256 it must be 64.
    if (hex.size() != 2 * std::size_t{length}) return false;
    // Only A-Z fold to lower case, without a branch on the text.
    const auto lower = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // The subtraction wraps for characters below 'A': '0' gives 239 and stays as it is, 'A'
        // gives 0 and becomes 'a', and 'a' gives 32 and is left alone.
        return static_cast<unsigned char>(u + (static_cast<unsigned char>(u - 'A') < 26u ? 32u : 0u));
    };
    unsigned difference = 0;
    for (unsigned int i = 0; i < length; ++i) {
        // Differences are gathered with OR and judged after the loop, so a mismatch in the first
        // digit costs as much as one in the last.
        difference |= lower(hex[2 * i]) ^ static_cast<unsigned char>(kHex[digest[i] >> 4]);
        difference |= lower(hex[2 * i + 1]) ^ static_cast<unsigned char>(kHex[digest[i] & 0xF]);
    }
    return difference == 0;
}

std::string Sha256Hex(std::string_view data) {
    Sha256Stream digest;
    digest.Add(data);
    return digest.HexDigest();
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

HmacSha256Key::HmacSha256Key(std::string_view key) : inner_(EVP_MD_CTX_new()), outer_(EVP_MD_CTX_new()) {
    constexpr std::size_t kBlock = 64;  // SHA-256's block size
    // Zero-filled, so a short key, or the 32-byte digest of a long one, is padded with zeros to
    // the block size as HMAC requires.
    std::array<unsigned char, kBlock> padded{};
    if (key.size() > kBlock) {
        // A key longer than a block is replaced by its digest, as HMAC defines.
        unsigned int length = 0;
        if (EVP_Digest(key.data(), key.size(), padded.data(), &length, Sha256Digest(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    } else {
        std::memcpy(padded.data(), key.data(), key.size());
    }
    std::array<unsigned char, kBlock> pad{};
    const auto start = [&](EVP_MD_CTX* context, unsigned char with) {
        for (std::size_t i = 0; i < kBlock; ++i) pad[i] = padded[i] ^ with;
        if (context == nullptr || EVP_DigestInit_ex(context, Sha256Digest(), nullptr) != 1 ||
            EVP_DigestUpdate(context, pad.data(), pad.size()) != 1)
            throw std::runtime_error("SHA-256 is not available");
    };
    // The two states are raw pointers and no destructor follows a throwing constructor, so both
    // are freed before the error goes on.
    try {
        start(inner_, 0x36);
        start(outer_, 0x5c);
    } catch (...) {
        EVP_MD_CTX_free(inner_);
        EVP_MD_CTX_free(outer_);
        throw;
    }
    // Both buffers hold the key or the key under a known XOR. OPENSSL_cleanse is used because a
    // plain memset before the end of scope may be optimised away.
    OPENSSL_cleanse(padded.data(), padded.size());
    OPENSSL_cleanse(pad.data(), pad.size());
}

HmacSha256Key::~HmacSha256Key() {
    EVP_MD_CTX_free(inner_);
    EVP_MD_CTX_free(outer_);
}

// Works on copies: the inner state is copied to scratch and fed the data, then the outer state is
// copied over it and fed the inner digest. The members are only read, which is what lets threads
// share one key.
std::string HmacSha256Key::Sign(std::string_view data) const {
    thread_local SpareContext scratch;
    if (scratch.context == nullptr) scratch.context = EVP_MD_CTX_new();
    EVP_MD_CTX* context = scratch.context;
    unsigned char inner[EVP_MAX_MD_SIZE];
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int innerLength = 0;
    unsigned int macLength = 0;
    if (context == nullptr || EVP_MD_CTX_copy_ex(context, inner_) != 1 ||
        EVP_DigestUpdate(context, data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(context, inner, &innerLength) != 1 || EVP_MD_CTX_copy_ex(context, outer_) != 1 ||
        EVP_DigestUpdate(context, inner, innerLength) != 1 ||
        EVP_DigestFinal_ex(context, mac, &macLength) != 1)
        throw std::runtime_error("HMAC-SHA256 failed");
    return std::string(reinterpret_cast<const char*>(mac), macLength);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Returns before the data pointers are used, since an empty view may carry a null one.
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string HashPassword(std::string_view password, int iterations) {
    std::array<unsigned char, 16> salt{};
    RandomBytes(salt.data(), salt.size());
    std::array<unsigned char, 32> hash{};
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), salt.size(),
                      iterations, EVP_sha256(), hash.size(), hash.data());
    // The iteration count and salt travel with the hash, so passwords stored under an older count
    // still verify after the setting changes.
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) + "$" +
           Hex(hash.data(), hash.size());
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    constexpr std::string_view kScheme = "pbkdf2-sha256$";
    if (stored.substr(0, kScheme.size()) != kScheme) return false;
    std::string_view rest = stored.substr(kScheme.size());
    const auto first = rest.find('$');
    // When the first '$' is missing the search starts at npos and also finds nothing. For
    // "1000$ab$cd" the marks are at 4 and 7, giving the salt "ab" and the hash "cd".
    const auto second = rest.find('$', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return false;
    int iterations = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + first, iterations);
    // The upper bound limits how much work a damaged stored text can demand. Trailing characters
    // after the number are refused too.
    if (ec != std::errc() || end != rest.data() + first || iterations < 1 || iterations > 10'000'000)
        return false;
    std::vector<unsigned char> salt, expected;
    if (!Unhex(rest.substr(first + 1, second - first - 1), salt) ||
        !Unhex(rest.substr(second + 1), expected) || expected.empty()) {
        return false;
    }
    // The derived length follows the stored hash, so the two buffers compared below are equally
    // long.
    std::vector<unsigned char> actual(expected.size());
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                      static_cast<int>(salt.size()), iterations, EVP_sha256(),
                      static_cast<int>(actual.size()), actual.data());
    return CRYPTO_memcmp(actual.data(), expected.data(), actual.size()) == 0;
}

std::string Base64UrlEncode(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // Older bits simply fall off the top; only the lowest `bits` bits are still to be written,
        // never more than 12.
        buffer = buffer << 8 | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 63];
        }
    }
    // The last 2 or 4 bits are filled up with zeros on the right, and no '=' is added. The single
    // byte 0xFF gives 63 and then 48, so "_w".
    if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 63];
    return out;
}

// Refuses characters outside the URL-safe alphabet, '=' included. On false, `out` may hold a
// partly decoded text.
bool Base64UrlDecode(std::string_view text, std::string& out) {
    out.clear();
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '-')
            value = 62;
        else if (c == '_')
            value = 63;
        else
            return false;
        buffer = buffer << 6 | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Whole input leaves 0, 2 or 4 bits. Six left over means a lone last character, as in a text
    // of 5, which cannot make a byte.
    return bits < 6;
}

}  // namespace server
