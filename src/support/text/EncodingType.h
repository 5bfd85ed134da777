// The numbers of the text encodings every buffer is tagged with, and the ICU converter name
// behind each number.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
// Values 0 to 118 name encodings; ENC_INVALID stands where a setting gives no value. Only the
// values that code refers to by name have enumerators; every other number in range is valid too.
enum EncodingType : std::int32_t
{
    ENC_INVALID = -1,
    ENC_UTF8 = 0,
    ENC_UTF16_LE = 1,
    ENC_UTF16_BE = 2,
    ENC_UTF32_LE = 3,
    ENC_UTF32_BE = 4,
    ENC_ISO_8859_1 = 5,
    ENC_CP1252 = 6,
    ENC_US_ASCII = 7,
    ENC_ISO_646_IRV = 20,
    ENC_IBM037 = 41,
    ENC_IBM_5348 = 96, // ICU's own name for Windows-1252; treated as ENC_CP1252 by the kernels
    ENC_IBM868 = 118,
};

inline constexpr std::int32_t ENCODING_COUNT = 119;

constexpr bool IsValidEncoding(std::int32_t encoding) noexcept
{
    return encoding >= 0 && encoding < ENCODING_COUNT;
}

// The exact name handed to ICU to open the encoding's converter; null outside 0 to 118.
const char* GetCanonicalEncodingName(EncodingType encoding) noexcept;
} // namespace Orvane::Support
