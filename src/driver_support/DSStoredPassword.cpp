#include "driver_support/DSStoredPassword.h"

#include "driver_support/DSErrors.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/exceptions/ProductException.h"
#include "support/files/FileSystemUtils.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/settings/RegistryConfigurationReader.h"
#include "support/text/NarrowStringUtils.h"
#include "support/trace/TraceMacros.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

namespace
{
// The documented defaults of the key text and salt: every installation that sets neither shares
// them, so a value stored under them protects against casual reading only.
constexpr char kDefaultKeyText[] = "Vz7qR2mZ9pL4wT6nB8hD3fG5kJ1xC0sY";
constexpr std::array<std::uint8_t, 8> kDefaultSalt{0x3a, 0x91, 0x5c, 0x07, 0xe2, 0x44, 0xb8, 0x1f};
constexpr std::size_t kKeyTextLength = 32;
constexpr const char* kDefaultKeyFileName = "stored-password.key";
// The driver-wide settings of the key material.
constexpr char kKeyFileSetting[] = "StoredPasswordKeyFile";
constexpr char kKeyTextSetting[] = "StoredPasswordKeyText";
constexpr char kSaltSetting[] = "StoredPasswordSalt";

constexpr std::string_view kKeyFileTag = "V1F:";
constexpr std::string_view kPairTag = "V1P:";
constexpr int kPairIterations = 10000;
constexpr int kOldFormIterations = 5;
constexpr std::size_t kIvLength = 12;
constexpr std::size_t kTagLength = 16;
// Far beyond any password; keeps every length inside OpenSSL's int.
constexpr std::size_t kLongestText = 1 << 20;

using Key = std::array<unsigned char, 32>;
using Iv = std::array<std::uint8_t, kIvLength>;

struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

[[noreturn]] void ThrowOpenSslError(const char* step)
{
    const unsigned long code = ERR_get_error();
    char text[256] = "no further detail";
    if (code != 0)
    {
        ERR_error_string_n(code, text, sizeof text);
    }
    ORVANE_THROW(MakeDriverSupportError("DSOpenSSLError", {orvane_wstring(step), orvane_wstring(text)}));
}

// Each step starts with a clear error queue, so that a failure reports its own error.
void Check(int result, const char* step)
{
    if (result != 1)
    {
        ThrowOpenSslError(step);
    }
}

CipherContext NewContext()
{
    ERR_clear_error();
    CipherContext context(EVP_CIPHER_CTX_new());
    if (context == nullptr)
    {
        ThrowOpenSslError("EVP_CIPHER_CTX_new()");
    }
    return context;
}

int Length(std::size_t size)
{
    if (size > kLongestText)
    {
        ORVANE_THROW(MakeDriverSupportError("DSStoredPasswordTooLong"));
    }
    return static_cast<int>(size);
}

const unsigned char* Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Hex(std::string_view bytes)
{
    std::string text(2 * bytes.size(), '\0');
    DSI::DSITypeUtilities::BinaryToHexString(bytes.data(), bytes.size(), text.data());
    return text;
}

std::string Unhex(std::string_view text)
{
    Length(text.size());
    std::string bytes(text.size() / 2, '\0');
    DSI::DSITypeUtilities::HexStringToBinary(text.data(), text.size(), bytes.data());
    return bytes;
}

[[noreturn]] void ThrowSettingInvalid(const char* setting)
{
    ORVANE_THROW(MakeDriverSupportError("DSStoredPasswordSettingInvalid", {orvane_wstring(setting)}));
}

std::string DefaultKeyFile()
{
    orvane_wstring directory;
    orvane_wstring fileName;
    Support::FileSystemUtils::SplitPath(Support::GetRegistryFilePath(Support::RegistryRoot::CurrentUser),
                                        directory, fileName);
    return directory.IsEmpty() ? std::string() : directory.GetAsUTF8() + kDefaultKeyFileName;
}

// Each part of the key material is read from its driver-wide setting only by a step that uses it,
// so that one malformed setting fails only the passwords that need it.
std::string KeyFileOf(const DSEncryptionSettings& settings)
{
    if (!settings.fromDriverSettings)
    {
        return settings.keyFile;
    }
    const std::string keyFile = Support::OrvaneSettingReader::GetSetting(kKeyFileSetting);
    return keyFile.empty() ? DefaultKeyFile() : keyFile;
}

std::string KeyTextOf(const DSEncryptionSettings& settings)
{
    std::string keyText = settings.keyText;
    if (settings.fromDriverSettings)
    {
        if (std::string setting = Support::OrvaneSettingReader::GetSetting(kKeyTextSetting); !setting.empty())
        {
            keyText = std::move(setting);
        }
    }
    if (keyText.size() != kKeyTextLength)
    {
        ThrowSettingInvalid(kKeyTextSetting);
    }
    return keyText;
}

std::array<std::uint8_t, 8> SaltOf(const DSEncryptionSettings& settings)
{
    std::array<std::uint8_t, 8> salt = settings.salt;
    const std::string text =
        settings.fromDriverSettings ? Support::OrvaneSettingReader::GetSetting(kSaltSetting) : std::string();
    if (text.empty())
    {
        return salt;
    }
    if (text.size() != 2 * salt.size())
    {
        ThrowSettingInvalid(kSaltSetting);
    }
    try
    {
        DSI::DSITypeUtilities::HexStringToBinary(text.data(), text.size(), salt.data());
    }
    catch (const Support::ErrorException&)
    {
        ThrowSettingInvalid(kSaltSetting);
    }
    return salt;
}

Key PairKey(const DSEncryptionSettings& settings)
{
    const std::string keyText = KeyTextOf(settings);
    const std::array<std::uint8_t, 8> salt = SaltOf(settings);
    Key key{};
    ERR_clear_error();
    Check(PKCS5_PBKDF2_HMAC(keyText.data(), static_cast<int>(keyText.size()), salt.data(),
                            static_cast<int>(salt.size()), kPairIterations, EVP_sha256(),
                            static_cast<int>(key.size()), key.data()),
          "PKCS5_PBKDF2_HMAC");
    return key;
}

[[noreturn]] void ThrowKeyFileError(const std::string& path, const orvane_wstring& reason)
{
    ORVANE_THROW(MakeDriverSupportError("DSStoredPasswordKeyFile", {orvane_wstring(path), reason}));
}

[[noreturn]] void ThrowKeyFileRefused(const char* key, const std::string& path, const std::string& detail)
{
    ORVANE_THROW(MakeDriverSupportError(key, {orvane_wstring(path), orvane_wstring(detail)}));
}

// A key file must be its user's (or root's, for a key that the users of a system DSN share through
// the file's group): one that another user owns or may change, or that every user may read, gives
// the password away.
void CheckKeyFileIsPrivate(int fd, const std::string& path)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
    {
        ThrowKeyFileError(path, orvane_wstring(std::strerror(errno)));
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
    {
        ThrowKeyFileRefused("DSStoredPasswordKeyFileOwner", path, std::to_string(info.st_uid));
    }
    if ((info.st_mode & (S_IRWXO | S_IWGRP)) != 0)
    {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        ThrowKeyFileRefused("DSStoredPasswordKeyFileOpen", path, mode);
    }
}

// The key of the file; none when the file does not exist. A file that cannot be read, is not
// private to its user, or holds anything but 64 hex digits (and white space after them) throws.
std::optional<Key> ReadKeyFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
        {
            return std::nullopt;
        }
        ThrowKeyFileError(path, orvane_wstring(std::strerror(errno)));
    }
    try
    {
        CheckKeyFileIsPrivate(fd, path);
    }
    catch (...)
    {
        ::close(fd);
        throw;
    }
    char buffer[130];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    std::string_view text(buffer, count > 0 ? static_cast<std::size_t>(count) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    {
        text.remove_suffix(1);
    }
    Key key{};
    if (text.size() != 2 * key.size())
    {
        ThrowKeyFileError(path, orvane_wstring("the file does not hold 64 hexadecimal digits"));
    }
    try
    {
        DSI::DSITypeUtilities::HexStringToBinary(text.data(), text.size(), key.data());
    }
    catch (const Support::ErrorException&)
    {
        ThrowKeyFileError(path, orvane_wstring("the file does not hold 64 hexadecimal digits"));
    }
    return key;
}

// A new random key in a new file of mode 0600. The file appears whole or not at all: it is
// written under a temporary name and linked into place, which never replaces a file that another
// process made meanwhile (that one is read instead). None when no file can be made there, with
// the system's reason in failure.
std::optional<Key> CreateKeyFile(const std::string& path, std::string& failure)
{
    try
    {
        Support::FileSystemUtils::CreateFileDirectory(orvane_wstring(path));
    }
    catch (const Support::ProductException&)
    {
        failure = "its folder cannot be made";
        return std::nullopt;
    }
    Key key{};
    ERR_clear_error();
    Check(RAND_bytes(key.data(), static_cast<int>(key.size())), "RAND_bytes");
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        failure = std::strerror(errno);
        return std::nullopt;
    }
    const std::string text =
        Hex(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())) + "\n";
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                         ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fsync(fd) == 0;
    failure = std::strerror(errno != 0 ? errno : EIO);
    ::close(fd);
    const bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked)
    {
        return key;
    }
    if (written && linkError == EEXIST)
    {
        return ReadKeyFile(path);
    }
    if (written)
    {
        failure = std::strerror(linkError);
    }
    return std::nullopt;
}

std::string SealGcm(std::string_view plainText, const Key& key, std::string_view tag, const Iv& iv)
{
    const CipherContext context = NewContext();
    Check(EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data()),
          "EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), NULL, key, iv)");
    int length = 0;
    // The form's tag is authenticated too: a text cannot be moved to the other key.
    Check(EVP_EncryptUpdate(context.get(), nullptr, &length, Bytes(tag), Length(tag.size())),
          "EVP_EncryptUpdate(ctx, NULL, &len, tag, tagLen)");
    std::string sealed(iv.begin(), iv.end());
    sealed.resize(kIvLength + plainText.size() + kTagLength);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data()) + kIvLength;
    Check(EVP_EncryptUpdate(context.get(), out, &length, Bytes(plainText), Length(plainText.size())),
          "EVP_EncryptUpdate(ctx, out, &len, in, inLen)");
    int last = 0;
    Check(EVP_EncryptFinal_ex(context.get(), out + length, &last),
          "EVP_EncryptFinal_ex(ctx, out + len, &f_len)");
    Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLength),
                              out + plainText.size()),
          "EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag)");
    return std::string(tag) + Hex(sealed);
}

std::string OpenGcm(std::string_view sealedHex, const Key& key, std::string_view tag)
{
    std::string sealed = Unhex(sealedHex);
    if (sealed.size() < kIvLength + kTagLength)
    {
        ORVANE_THROW(MakeDriverSupportError("DSStoredPasswordMalformed"));
    }
    const std::size_t plainLength = sealed.size() - kIvLength - kTagLength;
    auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
    const CipherContext context = NewContext();
    Check(EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes),
          "EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), NULL, key, iv)");
    int length = 0;
    Check(EVP_DecryptUpdate(context.get(), nullptr, &length, Bytes(tag), Length(tag.size())),
          "EVP_DecryptUpdate(ctx, NULL, &len, tag, tagLen)");
    std::string plain(plainLength, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    Check(EVP_DecryptUpdate(context.get(), out, &length, bytes + kIvLength, Length(plainLength)),
          "EVP_DecryptUpdate(ctx, out, &len, in, inLen)");
    Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLength),
                              bytes + kIvLength + plainLength),
          "EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag)");
    int last = 0;
    Check(EVP_DecryptFinal_ex(context.get(), out + length, &last),
          "EVP_DecryptFinal_ex(ctx, out + len, &f_len)");
    return plain;
}

// The older form: AES-256-CBC, key and IV from EVP_BytesToKey (SHA-1, 5 rounds) over the key text.
std::string DecryptOldForm(const std::string& storedText, const DSEncryptionSettings& settings)
{
    const std::string cipherText = Unhex(storedText);
    const std::string keyText = KeyTextOf(settings);
    const std::array<std::uint8_t, 8> salt = SaltOf(settings);
    unsigned char key[32];
    unsigned char iv[16];
    ERR_clear_error();
    if (EVP_BytesToKey(EVP_aes_256_cbc(), EVP_sha1(), salt.data(), Bytes(keyText),
                       static_cast<int>(kKeyTextLength), kOldFormIterations, key,
                       iv) != static_cast<int>(sizeof key))
    {
        ThrowOpenSslError("EVP_BytesToKey(EVP_aes_256_cbc(), EVP_sha1(), salt, keyText, 32, 5, key, iv)");
    }
    const CipherContext context = NewContext();
    Check(EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv),
          "EVP_DecryptInit_ex(out_dCtx, EVP_aes_256_cbc(), NULL, key, iv)");
    std::string plain(cipherText.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int length = 0;
    ERR_clear_error();
    Check(EVP_DecryptUpdate(context.get(), out, &length, Bytes(cipherText), Length(cipherText.size())),
          "EVP_DecryptUpdate( de.Get(), &decryptedText[0], &len, reinterpret_cast<const unsigned "
          "char*>(&in_encryptedText[0]), static_cast<int>(encryptedTextLen))");
    int last = 0;
    ERR_clear_error();
    Check(EVP_DecryptFinal_ex(context.get(), out + length, &last),
          "EVP_DecryptFinal_ex(de.Get(), &decryptedText[0] + len, &f_len)");
    plain.resize(static_cast<std::size_t>(length + last));
    return plain;
}

std::string EncryptWith(const std::string& plainText, const DSEncryptionSettings& settings, const Iv& iv)
{
    if (plainText.empty())
    {
        return {};
    }
    const std::string keyFile = KeyFileOf(settings);
    std::string failure = "HOME is not set";
    std::optional<Key> fileKey;
    if (!keyFile.empty())
    {
        fileKey = ReadKeyFile(keyFile);
        if (!fileKey)
        {
            fileKey = CreateKeyFile(keyFile, failure);
        }
    }
    if (fileKey)
    {
        return SealGcm(plainText, *fileKey, kKeyFileTag, iv);
    }
    // The built-in key text is in every copy of the library: a password stored under it is
    // hidden from no one, so it is stored only under a key text of the installation's own.
    const std::string keyText = KeyTextOf(settings);
    if (keyText == kDefaultKeyText)
    {
        ORVANE_THROW(MakeDriverSupportError(
            "DSStoredPasswordNoKeyFile",
            {orvane_wstring(keyFile.empty() ? std::string("~/.orvane/") + kDefaultKeyFileName : keyFile),
             orvane_wstring(failure)}));
    }
    return SealGcm(plainText, PairKey(settings), kPairTag, iv);
}
} // namespace

DSEncryptionSettings DSEncryptionSettings::Defaults(const std::string& keyFile)
{
    DSEncryptionSettings settings;
    settings.keyFile = keyFile;
    settings.keyText = kDefaultKeyText;
    settings.salt = kDefaultSalt;
    return settings;
}

DSEncryptionSettings DSEncryptionSettings::FromDriverSettings()
{
    DSEncryptionSettings settings = Defaults();
    settings.fromDriverSettings = true;
    return settings;
}

std::string EncryptPasswordForStorage(const std::string& plainText, const DSEncryptionSettings& settings)
{
    Iv iv{};
    ERR_clear_error();
    Check(RAND_bytes(iv.data(), static_cast<int>(iv.size())), "RAND_bytes");
    return EncryptWith(plainText, settings, iv);
}

std::string DecryptStoredPassword(const std::string& storedText, const DSEncryptionSettings& settings)
{
    if (storedText.empty())
    {
        return {};
    }
    const std::string_view text = storedText;
    if (text.starts_with(kKeyFileTag))
    {
        const std::string keyFile = KeyFileOf(settings);
        const std::optional<Key> key = keyFile.empty() ? std::nullopt : ReadKeyFile(keyFile);
        if (!key)
        {
            ThrowKeyFileError(keyFile, orvane_wstring("the file does not exist"));
        }
        return OpenGcm(text.substr(kKeyFileTag.size()), *key, kKeyFileTag);
    }
    if (text.starts_with(kPairTag))
    {
        return OpenGcm(text.substr(kPairTag.size()), PairKey(settings), kPairTag);
    }
    return DecryptOldForm(storedText, settings);
}

namespace Detail
{
std::string EncryptWithIv(const std::string& plainText, const DSEncryptionSettings& settings, const Iv& iv)
{
    return EncryptWith(plainText, settings, iv);
}
} // namespace Detail
} // namespace Orvane::DriverSupport
