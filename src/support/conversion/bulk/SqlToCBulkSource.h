// One result column over a block of rows, as a result hands it to a bulk converter: either the
// values and their lengths at fixed strides, or an array of (address, length) entries (of the
// values, or of the texts of exact numbers).
#pragma once

#include <cstdint>

namespace Orvane::Support
{
enum SqlToCBulkLayout : std::int32_t
{
    kBulkLayoutStrided = 1,
    kBulkLayoutIndexed = 2,
    // The indexed layout's entries, each a plain decimal text (support/numbers/PlainDecimalText.h)
    // of an exact number, for the converters that read it (ISqlToCBulkConverter::ReadsLayout).
    kBulkLayoutPlainDecimal = 3,
    // This value and above (compared unsigned) are layouts of a custom converter.
    kBulkLayoutCustom = 0x8000,
};

// Lengths of a bulk source row besides the byte lengths (0 and above).
inline constexpr std::int32_t kBulkNullLength = INT32_MIN;              // 0x80000000: NULL
inline constexpr std::int32_t kBulkFirstReservedLength = INT32_MIN + 1; // 0x80000001
inline constexpr std::int32_t kBulkLastReservedLength = INT32_MIN + 3;  // 0x80000003

// One row of the indexed layout. The address keeps its full width.
struct SqlToCBulkEntry
{
    const void* value;
    std::int32_t length;
};

struct SqlToCBulkSource
{
    std::int32_t layout = kBulkLayoutStrided;
    std::uint32_t rowCount = 0;
    // Strided: the first row's value; indexed: the SqlToCBulkEntry array.
    const void* data = nullptr;
    // Strided only.
    std::int32_t dataStride = 0;
    const std::int32_t* lengths = nullptr;
    std::int32_t lengthStride = sizeof(std::int32_t);
};
} // namespace Orvane::Support
