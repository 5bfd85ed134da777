// Helpers that sources of column data share: copying a text or byte string into a typed value
// piece by piece (RetrieveData and GetMetadata deliver long values over several calls), converting
// between encodings on the way, and binary <-> hexadecimal text.
//
// Offsets are byte positions in the value as the target receives it; a maximum of kRetrieveAll
// (any negative number) means everything from the offset on. Each copy sets the target's length
// to the bytes it wrote, clears its null flag, and returns true when more of the value remains;
// a null source sets the null flag instead and returns false, and an offset at or past the end
// writes 0 bytes and returns false.
#pragma once

#include "support/text/EncodingType.h"
#include "support/text/orvane_wstring.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvane::Support
{
class SqlData;
}

namespace Orvane::DSI
{
class DSITypeUtilities
{
public:
    // Byte strings: pieces end wherever the maximum says.
    static bool CopyStringToSqlData(const std::string& text, Support::SqlData& target, std::int64_t offset,
                                    std::int64_t maxSize);
    static bool CopyBytesToSqlData(const void* bytes, std::int64_t totalLength, Support::SqlData& target,
                                   std::int64_t offset, std::int64_t maxSize);

    // Text into the encoding of the target's type metadata: in the same encoding a piece ends on a
    // code-unit boundary; otherwise the text is converted whole, or streamed from its start when
    // a later piece or a small maximum is asked for.
    static bool CopyWideStringToSqlData(const Support::orvane_wstring& text, Support::SqlData& target,
                                        std::int64_t offset, std::int64_t maxSize);
    static bool CopyTextToSqlData(const void* bytes, std::int64_t byteLength, Support::EncodingType sourceEncoding,
                                  Support::SqlData& target, std::int64_t offset, std::int64_t maxSize);

    // A value of fixed size (an integer, a structure) into the target's buffer, null flag cleared;
    // a target of another size throws InvalidArgument. Returns false: nothing more remains.
    template <typename T> static bool CopyFixedToSqlData(const T& value, Support::SqlData& target)
    {
        return CopyFixedBytesToSqlData(&value, static_cast<std::int32_t>(sizeof(T)), target);
    }
    static bool CopyFixedBytesToSqlData(const void* value, std::int32_t size, Support::SqlData& target);

    // The integer of 1, 2, 4 or 8 bytes in machine order, widened with its sign unless unsigned;
    // 0 for any other length or no bytes.
    static std::int64_t ReadInteger(const void* bytes, std::int32_t length, bool isUnsigned);

    // An upper bound of the bytes a text of that byte length takes in the target encoding.
    static std::int64_t EstimateConvertedSize(std::int64_t byteLength, Support::EncodingType source,
                                              Support::EncodingType target);

    // Two upper-case digits per byte, no terminator; returns the position after the last digit.
    static char* BinaryToHexString(const void* bytes, std::size_t length, char* out);
    // Pairs of digits (either case) into bytes. An odd length throws
    // "DSIHexToBinaryConversionOddLengthError" before writing; a character that is no digit throws
    // "DSIHexToBinaryConversionInvalidCharacterError" with it, after the bytes before it.
    static void HexStringToBinary(const char* hex, std::size_t length, void* out);
};
} // namespace Orvane::DSI
