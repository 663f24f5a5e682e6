#pragma once
// Small cryptographic helpers of the server: random texts, password hashing, token signing.
#include <cstdint>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace server {

// `bytes` random bytes from the operating system's generator, as lower-case hexadecimal.
std::string RandomHex(std::size_t bytes);
// A public account id: 15 characters of [0-9a-z] (77 random bits), short enough to be stored
// without a heap allocation in the boards.
std::string RandomId();
// A random password the account owner gets once (URL-safe characters).
std::string RandomPassword();
// A fresh answer salt: decimal, 0 <= r < 2147483647, like the game's own salts.
std::string RandomSalt();

std::string Sha256Hex(std::string_view data);

// SHA-256 fed in stretches, for a text that is never in one string (a signed answer whose rows go
// out straight from the boards' cache). The digest state is reused from the last one the thread
// finished, which spares two allocations and the digest look-up per answer.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void Add(std::string_view data);
    // 64 lower-case hexadecimal digits; the stream is spent.
    std::string HexDigest();
    // True when `hex` is the digest in hexadecimal, letter case ignored; the comparison takes the
    // same time wherever the texts differ. The stream is spent.
    bool MatchesHex(std::string_view hex);

private:
    evp_md_ctx_st* context_;  // OpenSSL's EVP_MD_CTX
};
std::string HmacSha256(std::string_view key, std::string_view data);  // raw 32 bytes

// HMAC-SHA256 under one key with its padded key states worked out once: each signature then costs
// the two digests of its own text, not a key set-up and a digest look-up (a token is checked on
// every signed-in request). Usable from several threads at once.
class HmacSha256Key {
public:
    explicit HmacSha256Key(std::string_view key);
    ~HmacSha256Key();
    HmacSha256Key(const HmacSha256Key&) = delete;
    HmacSha256Key& operator=(const HmacSha256Key&) = delete;

    std::string Sign(std::string_view data) const;  // raw 32 bytes, as HmacSha256(key, data)

private:
    evp_md_ctx_st* inner_;  // SHA-256 after (key ^ ipad)
    evp_md_ctx_st* outer_;  // SHA-256 after (key ^ opad)
};
// Equal texts, in time that depends only on the lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// PBKDF2-HMAC-SHA256 with a random 16-byte salt: "pbkdf2-sha256$ITERATIONS$SALT$HASH".
std::string HashPassword(std::string_view password, int iterations);
bool VerifyPassword(std::string_view password, std::string_view stored);

std::string Base64UrlEncode(std::string_view bytes);
bool Base64UrlDecode(std::string_view text, std::string& out);

}  // namespace server
