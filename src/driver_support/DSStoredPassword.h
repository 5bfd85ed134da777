// The stored password of a DSN ("EncryptedPWD"), written by the DSN setup with its cipher.
#pragma once

#include <string>

namespace Orvane::DriverSupport
{
// The settings of the stored-password cipher: the key text and salt the DSN setup and the
// connection share.
struct DSEncryptionSettings
{
    std::string keyText;
    std::string salt;
};

// The plain password of an "EncryptedPWD" text; a text that cannot be decrypted throws an
// ErrorException. Until the DSN setup provides its cipher, every call fails with
// "DSStoredPasswordUnavailable", which asks for the password as PWD.
std::string DecryptStoredPassword(const std::string& storedText, const DSEncryptionSettings& settings);
} // namespace Orvane::DriverSupport
