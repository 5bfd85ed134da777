/*
 * Lays out GUIDs, exact numerics and dates as fixed byte images, and holds the precision readers
 * and the refusal step that interval targets share. Each image is assembled field by field in a
 * local array and copied out in one go. The Write functions do not check the buffer; BinaryImage
 * compares its size with kSize before calling them.
 */
#include "support/conversion/sql_to_c/SharedSteps.h"

#include "support/typed_data/SqlCTypeMetadata.h"

#include <algorithm>
#include <cstddef>

namespace Orvane::Support::SqlToCSteps
{
namespace
{
template <typename T> void Put(unsigned char* image, std::size_t offset, const T& value)
{
    // Writes sizeof(T) bytes in the machine's own order, at any alignment. The field's type sets
    // the width, so a wider type would run into the next offset.
    std::memcpy(image + offset, &value, sizeof(T));
}
} // namespace

void BinaryImageOf<TDWGuid>::Write(const TDWGuid& value, void* target)
{
    unsigned char image[sizeof(TDWGuid)] = {};
    Put(image, 0, value.Data1);
    Put(image, 4, value.Data2);
    Put(image, 6, value.Data3);
    std::memcpy(image + 8, value.Data4, sizeof(value.Data4));
    image[16] = value.Valid ? 1 : 0;
    std::memcpy(target, image, sizeof(image));
}

// Exponent (4 bytes), fourteen magnitude words least significant first, the count of words in
// use (2 bytes), 2 unused bytes, the sign (1 or 255), the invalid flag, 2 unused bytes.
void BinaryImageOf<TDWExactNumericType>::Write(const TDWExactNumericType& value, void* target)
{
    unsigned char image[sizeof(TDWExactNumericType)] = {};
    Put(image, 0, value.GetExponent());
    const LargeInteger& magnitude = value.GetMagnitude();
    // The cap keeps the words clear of the count: the fourteenth starts at 4 + 13 * 4 = 56 and
    // ends just before offset 60. Unused words stay zero from the initialiser.
    const std::uint16_t count = std::min<std::uint16_t>(magnitude.GetWordCount(), LargeInteger::kMaxWords);
    for (std::uint16_t word = 0; word < count; ++word)
    {
        Put(image, 4 + word * sizeof(std::uint32_t), magnitude.GetWord(word));
    }
    Put(image, 60, count);
    Put(image, 64, value.GetSign());
    image[65] = value.IsInvalid() ? 1 : 0;
    std::memcpy(target, image, sizeof(image));
}

void BinaryImageOf<TDWDate>::Write(const TDWDate& value, void* target)
{
    // No zeroing is needed, as three 16-bit fields fill the six bytes.
    unsigned char image[kSize];
    Put(image, 0, value.Year);
    Put(image, 2, value.Month);
    Put(image, 4, value.Day);
    std::memcpy(target, image, sizeof(image));
}

std::uint32_t LeadingPrecisionOf(const SqlCTypeMetadata& target)
{
    // Without the floor at 0, a precision of -1 would turn into 4294967295.
    return static_cast<std::uint32_t>(std::max(target.GetLengthOrIntervalPrecision(), 0));
}

std::int16_t SecondsPrecisionOf(SQLINTERVAL kind, const SqlCTypeMetadata& target)
{
    return IntervalKindHasSeconds(kind) ? target.GetPrecision() : std::int16_t{0};
}

SQLLEN MultiFieldIntervalOverflow::operator()(AnySource, CTarget target, IWarningListener& listener) const
{
    listener.PostResult(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold));
    return target.Capacity;
}
} // namespace Orvane::Support::SqlToCSteps
