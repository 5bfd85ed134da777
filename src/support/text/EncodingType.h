// The numbers of the text encodings every buffer is tagged with, and the ICU converter name
// behind each number.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
// Values 0 to 118 name encodings; kEncInvalid stands where a setting gives no value. Only the
// values that code refers to by name have enumerators; every other number in range is valid too.
enum EncodingType : std::int32_t
{
    kEncInvalid = -1,
    kEncUtf8 = 0,
    kEncUtf16Le = 1,
    kEncUtf16Be = 2,
    kEncUtf32Le = 3,
    kEncUtf32Be = 4,
    kEncIso8859_1 = 5,
    kEncCp1252 = 6,
    kEncUsAscii = 7,
    kEncIso646Irv = 20,
    kEncIbm037 = 41,
    kEncIbm5348 = 96, // ICU's own name for Windows-1252; treated as kEncCp1252 by the kernels
    kEncIbm868 = 118,
};

inline constexpr std::int32_t kEncodingCount = 119;

constexpr bool IsValidEncoding(std::int32_t encoding) noexcept
{
    return encoding >= 0 && encoding < kEncodingCount;
}

// The exact name handed to ICU to open the encoding's converter; null outside 0 to 118.
const char* GetCanonicalEncodingName(EncodingType encoding) noexcept;
} // namespace Orvane::Support
