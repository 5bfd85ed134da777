#include "vazedez/client/QNConnectionId.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"

#include <array>
#include <openssl/err.h>
#include <openssl/rand.h>

namespace Orvane::Vazedez
{
std::string GenerateConnectionId()
{
    // 16 bytes give the 32 digits of the identifier.
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    {
        char reason[256] = "no reason given";
        const unsigned long code = ERR_get_error();
        if (code != 0)
        {
            ERR_error_string_n(code, reason, sizeof reason);
        }
        ERR_clear_error();
        ORVANE_THROW(MakeVazedezError("QNRandomBytesFailed", {Support::orvane_wstring(reason)}));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
        {
            id += '-';
        }
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0xF];
    }
    return id;
}
} // namespace Orvane::Vazedez
