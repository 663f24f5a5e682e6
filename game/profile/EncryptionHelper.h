#pragma once
// Reads values that earlier releases stored enciphered: Base64 text (spaces read as "+") of
// AES-256-CBC with PKCS#7 padding over UTF-16LE text, with key and IV from PBKDF2-HMAC-SHA1
// (1000 iterations, 48 bytes). The game never writes this form.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace orbit {

struct LegacyKey {
    std::string passphrase;           // UTF-8 bytes are the PBKDF2 password
    std::vector<unsigned char> salt;  // the PBKDF2 salt
};

class EncryptionHelper {
public:
    enum class Failure { None, NoKey, NotBase64, DoesNotDecrypt, NotText };

    // The UTF-8 clear text; a failure's message is Describe() of the reason, for log lines about a
    // stored value. With the key of the build's client settings (NoKey when they are unusable).
    static engine::Result<std::string> Decrypt(std::string_view cipherText);
    static engine::Result<std::string> Decrypt(std::string_view cipherText, const LegacyKey& key);

    // "is not Base64", "does not decrypt", ...
    static const char* Describe(Failure failure);
};

// UTF-16 little-endian bytes to UTF-8; a lone surrogate becomes U+FFFD. False for an odd
// number of bytes.
bool Utf16LeToUtf8(std::string_view bytes, std::string& out);

}  // namespace orbit
