// AES-256-CBC with PKCS#7 padding, its key and initialisation vector derived from a pass phrase
// and an 8-byte salt (EVP_BytesToKey over SHA-256). The product-information file and the stored
// password are written and read with it; both sides must use the same derivation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::DriverSupport
{
struct DSCipherKey
{
    std::string passPhrase;
    std::array<std::uint8_t, 8> salt{};

    bool IsSet() const { return !passPhrase.empty(); }
};

// The key of a pass phrase and a salt written as 16 hexadecimal digits; none for a malformed salt.
std::optional<DSCipherKey> MakeCipherKey(std::string_view passPhrase, std::string_view saltHex);

// The plain text, or none when the text is no whole cipher text under that key (a wrong key shows
// as bad padding at the end): a partial plain text is never returned.
std::optional<std::string> DecryptAes256Cbc(std::string_view cipherText, const DSCipherKey& key, int iterations);
std::string EncryptAes256Cbc(std::string_view plainText, const DSCipherKey& key, int iterations);
} // namespace Orvane::DriverSupport
