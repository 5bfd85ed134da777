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

    // Each byte of a single-byte text becomes one code unit of the encoding (its low byte), a
    // zero unit following when asked; false when the capacity is too small (it is then
    // zero-filled).
    static bool ConvertASCIIToEncoding(const char* text, std::int32_t length, void* target, std::int32_t capacity,
                                       EncodingType encoding, bool addNul);
    // The low byte of each code unit, NUL-terminated; false when a unit had other bits set (the
    // copy goes on) or the capacity is below count + 1 (nothing written).
    static bool ConvertEncodingToASCII(const void* text, std::int32_t byteLength, EncodingType encoding, char* target,
                                       std::int32_t capacity);
};
} // namespace Orvane::Support
