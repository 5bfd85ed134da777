#include "driver_support/DSAesCipher.h"

#include "driver_support/DSErrors.h"
#include "support/text/NarrowStringUtils.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <memory>
#include <openssl/evp.h>

namespace Orvane::DriverSupport
{
namespace
{
struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

struct DerivedKey
{
    unsigned char key[32];
    unsigned char iv[16];
};

bool Derive(const DSCipherKey& key, int iterations, DerivedKey& derived)
{
    return EVP_BytesToKey(EVP_aes_256_cbc(), EVP_sha256(), key.salt.data(),
                          reinterpret_cast<const unsigned char*>(key.passPhrase.data()),
                          static_cast<int>(key.passPhrase.size()), iterations, derived.key, derived.iv) == 32;
}

// Runs the whole text through one cipher pass; none when a step fails.
std::optional<std::string> RunCipher(std::string_view input, const DSCipherKey& key, int iterations, bool encrypt)
{
    DerivedKey derived{};
    const CipherContext context(EVP_CIPHER_CTX_new());
    if (context == nullptr || !key.IsSet() || !Derive(key, iterations, derived) ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, derived.key, derived.iv, encrypt ? 1 : 0) != 1)
    {
        return std::nullopt;
    }
    std::string output(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    std::size_t written = 0;
    // EVP takes int lengths: feed the text in pieces that fit.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t offset = 0; offset < input.size(); offset += kPiece)
    {
        const int pieceLength = static_cast<int>(std::min(kPiece, input.size() - offset));
        int produced = 0;
        if (EVP_CipherUpdate(context.get(), out + written, &produced, in + offset, pieceLength) != 1)
        {
            return std::nullopt;
        }
        written += static_cast<std::size_t>(produced);
    }
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
    {
        return std::nullopt;
    }
    output.resize(written + static_cast<std::size_t>(last));
    return output;
}
} // namespace

std::optional<DSCipherKey> MakeCipherKey(std::string_view passPhrase, std::string_view saltHex)
{
    DSCipherKey key;
    if (saltHex.size() != 2 * key.salt.size())
    {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < key.salt.size(); ++i)
    {
        const int high = Support::HexDigitValue(saltHex[2 * i]);
        const int low = Support::HexDigitValue(saltHex[2 * i + 1]);
        if (high < 0 || low < 0)
        {
            return std::nullopt;
        }
        key.salt[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    key.passPhrase = passPhrase;
    return key;
}

std::optional<std::string> DecryptAes256Cbc(std::string_view cipherText, const DSCipherKey& key, int iterations)
{
    return RunCipher(cipherText, key, iterations, false);
}

std::string EncryptAes256Cbc(std::string_view plainText, const DSCipherKey& key, int iterations)
{
    std::optional<std::string> cipherText = RunCipher(plainText, key, iterations, true);
    if (!cipherText)
    {
        ORVANE_THROW(MakeDriverSupportError("DSEncryptionFailed"));
    }
    return *std::move(cipherText);
}
} // namespace Orvane::DriverSupport
