/*
 * Moves short ASCII text into narrow or wide targets and narrows wide text into an owned array.
 * The writers share one convention: the length holds the capacity in bytes on entry and the text's
 * size without its terminator on return. The widening helper reports a shortfall through its
 * return value and leaves the posting to its caller, while the fixed-word writers post it
 * themselves.
 */
#include "support/conversion/CharacterBuffers.h"

#include "support/conversion/KernelResults.h"
#include "support/text/EncodingUtils.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <cstring>
#include <limits>

namespace Orvane::Support::ConversionKernels
{
bool ConvertCharToWCharBuffer(const char* text, std::size_t n, void* target, SQLLEN& length, EncodingType encoding)
{
    const SQLLEN capacity = Capacity(length);
    const auto unit = static_cast<SQLLEN>(EncodingUtils::GetCodeUnitSize(encoding));
    length = static_cast<SQLLEN>(n) * unit;
    if (target == nullptr)
    {
        return false;
    }
    // The terminator counts as one more code unit: three characters in two-byte units need 8
    // bytes, though the length reports 6.
    const SQLLEN needed = static_cast<SQLLEN>(n + 1) * unit;
    if (needed > capacity)
    {
        std::memset(target, 0, static_cast<std::size_t>(capacity));
        return true;
    }
    EncodingUtils::ConvertASCIIToEncoding(
        text, static_cast<std::int32_t>(n), target, static_cast<std::int32_t>(needed), encoding, true);
    return false;
}

void ConvertWCharToCharBuffer(OwnedCharArray& out, const void* source, std::size_t byteLength, EncodingType encoding)
{
    out.Size = 0;
    out.Data.reset();
    const auto unit = static_cast<std::size_t>(EncodingUtils::GetCodeUnitSize(encoding));
    const std::size_t count = byteLength / unit;
    // Keeps both count * unit and count + 1 within the 32-bit sizes the encoding call takes.
    // Oversized text ends like a failed narrowing, with null Data.
    if (count >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / unit)
    {
        return;
    }
    auto buffer = std::make_unique<char[]>(count + 1);
    if (count > 0 && source == nullptr)
    {
        return;
    }
    static const char kEmpty = 0;
    // Empty text goes in through a valid pointer and succeeds with Size 1 and non-null Data.
    // Length() is 0 there and after a failure alike, so callers must test Data to tell them apart.
    const bool clean = EncodingUtils::ConvertEncodingToASCII(
        count == 0 ? &kEmpty : source, static_cast<std::int32_t>(count * unit), encoding, buffer.get(),
        static_cast<std::int32_t>(count + 1));
    if (!clean)
    {
        return;
    }
    out.Size = count + 1;
    out.Data = std::move(buffer);
}

void CopyStringToCharBuffer(std::string_view text, char* target, SQLLEN& length, IWarningListener& listener)
{
    const SQLLEN capacity = Capacity(length);
    length = static_cast<SQLLEN>(text.size());
    if (target == nullptr)
    {
        return;
    }
    if (capacity <= static_cast<SQLLEN>(text.size()))
    {
        PostTargetTooShort(listener);
        return;
    }
    std::memcpy(target, text.data(), text.size());
    // The view need not be terminated, so the zero is written separately; the check above has kept
    // a byte for it.
    target[text.size()] = '\0';
}

void CopyWStringToWCharBuffer(std::string_view text, void* target, SQLLEN& length, EncodingType encoding,
                              IWarningListener& listener)
{
    const SQLLEN capacity = Capacity(length);
    const auto unit = static_cast<SQLLEN>(EncodingUtils::GetCodeUnitSize(encoding));
    // The same fit test as in ConvertCharToWCharBuffer, made beforehand because that helper
    // zero-fills a target that is too small, while a fixed word must leave it untouched. It also
    // means the helper's result needs no check below.
    if (target != nullptr && capacity - unit < static_cast<SQLLEN>(text.size()) * unit)
    {
        length = static_cast<SQLLEN>(text.size()) * unit;
        PostTargetTooShort(listener);
        return;
    }
    length = capacity;
    ConvertCharToWCharBuffer(text.data(), text.size(), target, length, encoding);
}

void PostFractionalTruncIfFraction(const TDWExactNumericType& value, IWarningListener& listener)
{
    if (value.HasFractionalPart())
    {
        PostFractionalTruncation(listener, !value.IsNonNegative());
    }
}

std::int32_t FinishIntegralIntervalField()
{
    return 0;
}
} // namespace Orvane::Support::ConversionKernels
