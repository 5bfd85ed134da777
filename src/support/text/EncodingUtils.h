// Size facts about encodings that buffer sizing everywhere relies on.
#pragma once

#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support
{
class EncodingUtils
{
public:
    // Bytes of one code unit: 2 for UTF-16, 4 for UTF-32, 1 for every other encoding.
    static std::int32_t GetCodeUnitSize(EncodingType encoding) noexcept;

    // The most code units one character can take. Buffers are sized as characters x this x
    // GetCodeUnitSize, so it never under-counts: stateful and multi-byte code pages take what
    // their ICU converter reports as its largest character.
    static std::int32_t GetMaxCodeUnitsPerChar(EncodingType encoding);

    // Bytes before the first NUL code unit of the encoding (a zero unit of GetCodeUnitSize bytes).
    static std::int32_t GetNulTerminatedLength(const void* text, EncodingType encoding) noexcept;
};
} // namespace Orvane::Support
