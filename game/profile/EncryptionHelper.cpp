/*
 * Recovers the clear text of a stored value in stages: Base64 decoding, key derivation, AES
 * decryption and conversion from UTF-16 to UTF-8. The one-argument Decrypt only fetches the key
 * from the client settings and hands over to the other overload. Text is returned only when all
 * stages succeed; otherwise the error is a phrase from Describe, worded to follow the name of the
 * value in a log line.
 */
#include "game/profile/EncryptionHelper.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "game/core/ClientSettings.h"
#include "protocol/Base64.h"

namespace orbit {

using namespace protocol;

namespace {

// These three numbers are part of the stored format; with a changed one, existing values no longer
// decrypt.
constexpr int kIterations = 1000;
constexpr int kKeyBytes = 32;
constexpr int kIvBytes = 16;

// Spreads the bits over one to four bytes, six in each continuation byte: U+20AC becomes E2 82 AC.
// Surrogates are not checked here, so the caller has to replace them first.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool Utf16LeToUtf8(std::string_view bytes, std::string& out) {
    // Tested before out is cleared, so an odd size leaves the caller's string untouched.
    if (bytes.size() % 2 != 0) return false;
    out.clear();
    out.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        // Going through unsigned char keeps a byte of 0x80 or above from being sign-extended into
        // the higher bits.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = unit(i);
        // The bound keeps a high surrogate in last place from reading past the end.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const std::uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For the pair D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
                // extra increment then skips the low half.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // Only the lone unit is replaced; the unit after it is examined on its own in the next
        // round.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return true;
}

engine::Result<std::string> EncryptionHelper::Decrypt(std::string_view cipherText) {
    const ClientSettings* settings = GetClientSettings();
    if (!settings) return engine::Fail(Describe(Failure::NoKey));
    return Decrypt(cipherText, LegacyKey{settings->LegacyPassphrase, settings->legacySalt});
}

engine::Result<std::string> EncryptionHelper::Decrypt(std::string_view cipherText, const LegacyKey& key) {
    // Older releases let a "+" turn into a space on its way through a URL-style encoder.
    std::string base64(cipherText);
    std::replace(base64.begin(), base64.end(), ' ', '+');
    const auto cipher = DecodeBase64(base64);
    if (!cipher) return engine::Fail(Describe(Failure::NotBase64));

    // One derivation yields both parts, the first 32 bytes as the key and the last 16 as the IV,
    // so no IV is stored with the value.
    unsigned char derived[kKeyBytes + kIvBytes];
    if (PKCS5_PBKDF2_HMAC(key.passphrase.data(), static_cast<int>(key.passphrase.size()), key.salt.data(),
                          static_cast<int>(key.salt.size()), kIterations, EVP_sha1(), sizeof derived,
                          derived) != 1)
        return engine::Fail(Describe(Failure::DoesNotDecrypt));

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    // One block of spare room, as EVP_DecryptUpdate may write up to a block more than its input.
    std::string clear(cipher->size() + kIvBytes, '\0');
    int written = 0, tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(clear.data());
    // The chain stops at the first failure, and the size test stands before the cast to int that
    // relies on it. The final call checks the padding, which is where a wrong key usually shows.
    const bool ok =
        ctx && cipher->size() <= static_cast<std::size_t>(INT32_MAX - kIvBytes) &&
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, derived, derived + kKeyBytes) == 1 &&
        EVP_DecryptUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(cipher->data()),
                          static_cast<int>(cipher->size())) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), out + written, &tail) == 1;
    // Wipes the key material before ok is examined, so success and failure both pass through it. A
    // plain memset of a buffer that is not read again could be optimised away.
    OPENSSL_cleanse(derived, sizeof derived);
    if (!ok) return engine::Fail(Describe(Failure::DoesNotDecrypt));
    // Drops the spare room and the removed padding, which would otherwise be converted as text.
    clear.resize(static_cast<std::size_t>(written + tail));

    std::string text;
    if (!Utf16LeToUtf8(clear, text)) return engine::Fail(Describe(Failure::NotText));
    return text;
}

const char* EncryptionHelper::Describe(Failure failure) {
    switch (failure) {
        case Failure::None:
            return "decrypts";
        case Failure::NoKey:
            return "cannot be decrypted without the client settings";
        case Failure::NotBase64:
            return "is not Base64";
        case Failure::DoesNotDecrypt:
            return "does not decrypt";
        case Failure::NotText:
            return "does not decrypt to UTF-16 text";
    }
    return "cannot be read";
}

}  // namespace orbit
