// The stored password of a DSN ("EncryptedPWD"). New values are AES-256-GCM with a random IV
// under the user's key file (or, where no key file can be made, a key derived from a key text of
// the installation's own and the salt), written "V1F:" or "V1P:" followed by the upper-case hex of
// IV, cipher text and tag. Older values, the plain hex of AES-256-CBC under the key text and salt,
// are still read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Orvane::DriverSupport
{
// The key material the DSN setup and every connection share. Each field comes from a driver-wide
// setting of its own, with the documented default when the setting is not set.
struct DSEncryptionSettings
{
    // "StoredPasswordKeyFile": 64 hex digits, created with mode 0600 by the first save; by default
    // "stored-password.key" beside the current user's registry file. It must belong to the user
    // (or to root) and be neither writable by its group nor open to other users.
    std::string keyFile;
    // "StoredPasswordKeyText": exactly 32 bytes.
    std::string keyText;
    // "StoredPasswordSalt": 16 hex digits.
    std::array<std::uint8_t, 8> salt{};
    // The fields are the defaults and each setting is read when a step needs it: a malformed one
    // ("DSStoredPasswordSettingInvalid", naming it) fails only the passwords that use it.
    bool fromDriverSettings = false;

    // The settings of the driver-wide setting reader, read when a password is encrypted or
    // decrypted.
    static DSEncryptionSettings FromDriverSettings();
    // Only the defaults (no key file unless one is given).
    static DSEncryptionSettings Defaults(const std::string& keyFile = {});
};

// The stored text of a password (UTF-8); the empty password is the empty text. A failing cipher
// step throws "DSOpenSSLError" (step, OpenSSL's text). Where no key file can be made the key text
// and salt serve, but only a key text other than the built-in one: otherwise the password is not
// stored and "DSStoredPasswordNoKeyFile" (file, reason) is thrown. A key file that another user
// owns or may read is refused ("DSStoredPasswordKeyFileOwner", "DSStoredPasswordKeyFileOpen").
std::string EncryptPasswordForStorage(const std::string& plainText, const DSEncryptionSettings& settings);

// The password (UTF-8) of a stored text of either form. A text that is not whole under the key
// (another key, damage) throws "DSOpenSSLError"; an odd-length or non-hex old text throws the hex
// decoder's error; a missing or malformed key file throws "DSStoredPasswordKeyFile", one that is
// not private as for encryption.
std::string DecryptStoredPassword(const std::string& storedText, const DSEncryptionSettings& settings);

namespace Detail
{
// Encryption with a given IV, so that tests can check fixed vectors.
std::string EncryptWithIv(const std::string& plainText, const DSEncryptionSettings& settings,
                          const std::array<std::uint8_t, 12>& iv);
} // namespace Detail
} // namespace Orvane::DriverSupport
