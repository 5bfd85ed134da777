/*
 * Copies byte strings and text into typed values piece by piece, and reads integers and
 * hexadecimal text. For bytes, and for text already in the target's encoding, SameEncodingPiece
 * picks the length and Deliver copies it. Other text is brought to UTF-16, then either converted
 * whole or passed to StreamPiece, which converts from the start and discards what lies before the
 * offset. No position is kept here between calls, so a caller reading a long value advances the
 * offset itself by the length each call left in the target.
 */
#include "dsi/results/DSITypeUtilities.h"

#include "dsi/DSIException.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/EncodingUtils.h"
#include "support/text/IStreamConverter.h"
#include "support/text/IWideStringConverter.h"
#include "support/text/NarrowStringUtils.h"
#include "support/text/Platform.h"
#include "support/text/StreamConverterFactory.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "support/utilities/MemUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Orvane::DSI
{
using Support::EncodingType;
using Support::EncodingUtils;
using Support::orvane_wstring;
using Support::SqlData;

namespace
{
// A typed value holds at most this many bytes; a longer piece is cut there and reports more.
constexpr std::int64_t kMaxPiece = std::numeric_limits<std::int32_t>::max();
// The scratch buffer that converted bytes before the offset pass through.
constexpr std::int64_t kSkipChunk = 32768;

// The bytes of a piece of at most wanted bytes that the target can hold: a fixed-size value
// never takes more than its own size.
std::int64_t MakeRoom(SqlData& target, std::int64_t wanted)
{
    // The length is read back because the target may settle on less: a 4-byte fixed-size value
    // asked for 8 gives 4. Callers keep wanted at or below kMaxPiece, so the cast does not
    // overflow.
    target.SetLength(static_cast<std::int32_t>(wanted));
    return std::min<std::int64_t>(wanted, target.GetLength());
}

bool Deliver(SqlData& target, const void* source, std::int64_t bytes, bool more)
{
    const std::int64_t n = MakeRoom(target, bytes);
    if (n > 0)
    {
        Support::MemCopy(target.GetBuffer(), static_cast<std::size_t>(n), source, static_cast<std::size_t>(n));
    }
    // A target that took less than the piece also counts as having more: 8 bytes offered to a
    // 4-byte value return true even if they were the last.
    return more || n < bytes;
}

// Callers have cleared the null flag by now, so the target ends up empty rather than null.
bool DeliverNothing(SqlData& target)
{
    target.SetLength(0);
    return false;
}

// The length of a piece that ends on a code-unit boundary of the value: a maximum of m from
// offset o gives m - ((o + m) mod unit).
std::int64_t WholeUnits(std::int64_t offset, std::int64_t maxSize, std::int64_t unit)
{
    // With 2-byte units, offset 0 and maximum 5 give 5 - 1 = 4; offset 3 and maximum 4 give 4 - 1
    // = 3, which ends the piece at byte 6.
    return maxSize - ((offset + maxSize) % unit);
}

// The same-encoding piece: (length, more).
std::pair<std::int64_t, bool> SameEncodingPiece(std::int64_t remaining, std::int64_t offset, std::int64_t maxSize,
                                                std::int64_t unit)
{
    // Either no maximum was given or the rest fits in it, so only kMaxPiece can still cut the
    // piece. With 2-byte units and offset 0 that cut falls at 2147483646 bytes.
    if (maxSize < 0 || remaining <= maxSize)
    {
        if (remaining <= kMaxPiece)
        {
            return {remaining, false};
        }
        return {WholeUnits(offset, kMaxPiece, unit), true};
    }
    return {WholeUnits(offset, std::min(maxSize, kMaxPiece), unit), true};
}

// Converts the UTF-16 text from the start, passes the first offset bytes by, and delivers the
// next piece of at most capacity bytes.
bool StreamPiece(const char16_t* text, std::int32_t units, EncodingType targetEncoding, SqlData& target,
                 std::int64_t offset, std::int64_t capacity)
{
    std::unique_ptr<Support::IStreamConverter> converter =
        Support::Platform::Get().GetStreamConverterFactory().CreateConverter(Support::kEncUtf16Le, targetEncoding,
                                                                             false);
    converter->SetSource(text, 2 * units);
    // Offsets count converted bytes, and characters can differ in converted size, so the place in
    // the source is found only by converting up to it. If each call fills its chunk, offset 70000
    // is passed in steps of 32768, 32768 and 4464. The last step is shortened so that the next
    // conversion starts exactly at the offset.
    if (offset > 0)
    {
        std::vector<unsigned char> scratch(static_cast<std::size_t>(std::min(offset, kSkipChunk)));
        std::int64_t passed = 0;
        while (passed < offset)
        {
            const std::int64_t chunk = std::min<std::int64_t>(offset - passed, static_cast<std::int64_t>(scratch.size()));
            converter->SetTarget(scratch.data(), static_cast<std::int32_t>(chunk));
            const std::int32_t produced = converter->Convert(true);
            if (produced <= 0)
            {
                return DeliverNothing(target); // the text ends before the offset
            }
            passed += produced;
        }
    }
    // WholeUnits can leave no room: offset 0, maximum 1 and 2-byte units give 1 - 1 = 0. Nothing
    // is written then, and the result only tells whether text remains.
    if (capacity <= 0)
    {
        target.SetLength(0);
        return converter->HasMoreData();
    }
    const std::int64_t room = MakeRoom(target, capacity);
    converter->SetTarget(target.GetBuffer(), static_cast<std::int32_t>(room));
    const std::int32_t produced = converter->Convert(true);
    // Replaces the room asked for with the bytes really written; a negative result counts as 0.
    target.SetLength(std::max(produced, 0));
    return converter->HasMoreData();
}
} // namespace

bool DSITypeUtilities::CopyStringToSqlData(const std::string& text, SqlData& target, std::int64_t offset,
                                           std::int64_t maxSize)
{
    // data() of a std::string is never null, so an empty string arrives as an empty value and not
    // as a null one.
    return CopyBytesToSqlData(text.data(), static_cast<std::int64_t>(text.size()), target, offset, maxSize);
}

std::int64_t DSITypeUtilities::ReadInteger(const void* bytes, std::int32_t length, bool isUnsigned)
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    // A null pointer is treated as length 0 and so falls to the default case, before anything is
    // read.
    switch (at != nullptr ? length : 0)
    {
    case 1:
        // The byte 0xFF gives 255 when unsigned and -1 when signed.
        return isUnsigned ? static_cast<std::int64_t>(at[0]) : static_cast<std::int64_t>(static_cast<std::int8_t>(at[0]));
    case 2:
    {
        std::int16_t v;
        // memcpy lets the bytes sit at any alignment, which a cast pointer would not.
        std::memcpy(&v, at, 2);
        return isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint16_t>(v)) : v;
    }
    case 4:
    {
        std::int32_t v;
        std::memcpy(&v, at, 4);
        return isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint32_t>(v)) : v;
    }
    case 8:
    {
        std::int64_t v;
        std::memcpy(&v, at, 8);
        // There is nothing to widen, so isUnsigned has no effect here; a cast to uint64_t gives
        // back a large unsigned value.
        return v;
    }
    default:
        return 0;
    }
}

bool DSITypeUtilities::CopyBytesToSqlData(const void* bytes, std::int64_t totalLength, SqlData& target,
                                          std::int64_t offset, std::int64_t maxSize)
{
    if (bytes == nullptr)
    {
        target.SetNull(true);
        return false;
    }
    target.SetNull(false);
    offset = std::max<std::int64_t>(offset, 0);
    // A total length of zero or less also ends here, since the offset is at least 0 by now.
    if (offset >= totalLength)
    {
        return DeliverNothing(target);
    }
    // With a unit of 1, WholeUnits takes nothing off, so a piece may end at any byte.
    const auto [n, more] = SameEncodingPiece(totalLength - offset, offset, maxSize, 1);
    return Deliver(target, static_cast<const unsigned char*>(bytes) + offset, n, more);
}

bool DSITypeUtilities::CopyWideStringToSqlData(const orvane_wstring& text, SqlData& target, std::int64_t offset,
                                               std::int64_t maxSize)
{
    if (text.IsNull())
    {
        target.SetNull(true);
        return false;
    }
    // CopyTextToSqlData takes a null pointer for a null value, so a string that is not null but
    // has no buffer needs a real address to arrive as empty.
    static constexpr char16_t kEmpty[1] = {0};
    const char16_t* units = text.GetBuffer() != nullptr ? text.GetBuffer() : kEmpty;
    return CopyTextToSqlData(units, text.GetLengthInBytes(), Support::kEncUtf16Le, target, offset, maxSize);
}

bool DSITypeUtilities::CopyTextToSqlData(const void* bytes, std::int64_t byteLength, EncodingType sourceEncoding,
                                         SqlData& target, std::int64_t offset, std::int64_t maxSize)
{
    if (bytes == nullptr)
    {
        target.SetNull(true);
        return false;
    }
    target.SetNull(false);
    offset = std::max<std::int64_t>(offset, 0);
    byteLength = std::max<std::int64_t>(byteLength, 0);
    const EncodingType targetEncoding = target.GetMetadata()->GetEncoding();
    if (sourceEncoding == targetEncoding)
    {
        if (offset >= byteLength)
        {
            return DeliverNothing(target);
        }
        const auto [n, more] =
            SameEncodingPiece(byteLength - offset, offset, maxSize, EncodingUtils::GetCodeUnitSize(targetEncoding));
        return Deliver(target, static_cast<const unsigned char*>(bytes) + offset, n, more);
    }

    // Everything else goes through UTF-16.
    orvane_wstring decoded;
    const char16_t* text = static_cast<const char16_t*>(bytes);
    // Used as it stands only for UTF-16 sources, where an odd last byte is dropped: 7 bytes give 3
    // units. The cap also keeps the 2 * units in StreamPiece within 32 bits.
    std::int32_t units = static_cast<std::int32_t>(std::min<std::int64_t>(byteLength, kMaxPiece) / 2);
    if (sourceEncoding != Support::kEncUtf16Le)
    {
        decoded = orvane_wstring(bytes, static_cast<std::int32_t>(std::min(byteLength, kMaxPiece)), sourceEncoding);
        // text now points into decoded, which is declared outside this block so that the buffer
        // lasts until the conversion below is done.
        text = decoded.GetBuffer();
        units = decoded.GetLength();
    }
    const std::int64_t estimate = EstimateConvertedSize(byteLength, sourceEncoding, targetEncoding);
    // A maximum at or above the upper bound cannot cut the text, so it is converted in one go. A
    // smaller maximum may still be enough, but that is known only after converting, so it takes
    // the streaming path.
    if (offset == 0 && (maxSize < 0 || maxSize >= estimate))
    {
        Support::IWideStringConverter& converter = Support::Platform::Get().GetWideStringConverter();
        const std::int32_t size = converter.GetEncodedLength(text, units, targetEncoding);
        // A fixed-size target may offer less room than the encoded length; the converter then
        // reports truncation, and the length is set to that room.
        const std::int64_t room = MakeRoom(target, size);
        bool truncated = false;
        const std::int32_t produced = converter.ConvertFromWString(text, units, target.GetBuffer(),
                                                                   static_cast<std::int32_t>(room), targetEncoding,
                                                                   truncated);
        target.SetLength(truncated ? static_cast<std::int32_t>(room) : produced);
        return truncated;
    }
    const std::int64_t unit = EncodingUtils::GetCodeUnitSize(targetEncoding);
    // Without a maximum the piece may take all that the bound leaves after the offset. This is
    // zero or negative for an offset at or past the bound, and StreamPiece then delivers no bytes.
    const std::int64_t capacity = maxSize < 0 ? std::min(estimate - offset, kMaxPiece)
                                              : WholeUnits(offset, std::min(maxSize, kMaxPiece), unit);
    return StreamPiece(text, units, targetEncoding, target, offset, capacity);
}

bool DSITypeUtilities::CopyFixedBytesToSqlData(const void* value, std::int32_t size, SqlData& target)
{
    target.SetLength(size);
    // Reading the length back exposes a fixed-size target of another size. The check comes before
    // the null flag and the buffer are touched, though the length may already have changed.
    if (target.GetLength() != size || target.GetBuffer() == nullptr)
    {
        ORVANE_THROW(Support::InvalidArgumentException(
            Support::kDsiComponent, Support::SupportError(Support::SI_ERR_INVALID_ARG),
            {orvane_wstring("dsi/results/DSITypeUtilities.cpp"), Support::NumberConverter::ConvertInt32ToWString(__LINE__)}));
    }
    target.SetNull(false);
    Support::MemCopy(target.GetBuffer(), static_cast<std::size_t>(size), value, static_cast<std::size_t>(size));
    return false;
}

std::int64_t DSITypeUtilities::EstimateConvertedSize(std::int64_t byteLength, EncodingType source,
                                                     EncodingType target)
{
    // Each source unit is counted as a character of the longest form. For 10 bytes in 2-byte units
    // and a target of 1-byte units with up to 4 per character, this is 10 / 2 * 1 * 4 = 20.
    return byteLength / EncodingUtils::GetCodeUnitSize(source) * EncodingUtils::GetCodeUnitSize(target) *
           EncodingUtils::GetMaxCodeUnitsPerChar(target);
}

// The caller provides 2 * length characters at out. The high half of each byte comes first, so
// 0x3A becomes "3A".
char* DSITypeUtilities::BinaryToHexString(const void* bytes, std::size_t length, char* out)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* in = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < length; ++i)
    {
        *out++ = kDigits[in[i] >> 4];
        *out++ = kDigits[in[i] & 0x0F];
    }
    return out;
}

void DSITypeUtilities::HexStringToBinary(const char* hex, std::size_t length, void* out)
{
    if (length % 2 != 0)
    {
        ORVANE_THROW(DSIException(orvane_wstring("DSIHexToBinaryConversionOddLengthError")));
    }
    auto* bytes = static_cast<unsigned char*>(out);
    for (std::size_t i = 0; i + 1 < length; i += 2)
    {
        int nibbles[2];
        for (int k = 0; k < 2; ++k)
        {
            // A negative value marks a character that is no digit, so both halves are checked
            // before their byte is written. "3A" gives 3 and 10, stored as 3 * 16 + 10 = 58.
            nibbles[k] = Support::HexDigitValue(hex[i + static_cast<std::size_t>(k)]);
            if (nibbles[k] < 0)
            {
                ORVANE_THROW(DSIException(orvane_wstring("DSIHexToBinaryConversionInvalidCharacterError"),
                                          {orvane_wstring(hex + i + k, 1)}));
            }
        }
        *bytes++ = static_cast<unsigned char>(nibbles[0] << 4 | nibbles[1]);
    }
}
} // namespace Orvane::DSI
