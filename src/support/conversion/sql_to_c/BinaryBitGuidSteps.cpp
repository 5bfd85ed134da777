/*
 * Writes binary, BIT and GUID values into an application's buffer and returns the length for the
 * indicator. Constructors take what a step needs beyond the value, such as an encoding or a
 * leading precision, and the call operator then converts one value. Some steps test the buffer
 * themselves; others hand the converter a length that holds the capacity on entry and the
 * indicator on return. A returned length does not prove that data was written, since several steps
 * also give it for a missing or short buffer.
 */
#include "support/conversion/sql_to_c/BinaryBitGuidSteps.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/DateTimeKernels.h"
#include "support/conversion/IntegerKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/sql_to_c/CharacterSteps.h"
#include "support/text/orvane_wstring.h"

#include <cstring>

namespace Orvane::Support::SqlToCSteps
{
using namespace ConversionKernels;

// Neither metadata argument is used, because the encoding comes from a static call. The wide steps
// inherit this constructor and keep the value it read.
DriverManagerEncoding::DriverManagerEncoding(const SqlTypeMetadata&, const SqlCTypeMetadata&)
    : Encoding(orvane_wstring::GetDriverManagerEncoding())
{
}

SQLLEN BinaryToText::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    // Capacity goes in and the full text length comes out. Three bytes need 7 characters with the
    // terminator; a buffer of 6 gets two bytes as 4 digits, and the indicator is still 6.
    SQLLEN length = target.Capacity;
    ConvertBinaryToChar(source.Data, source.Length, target.As<char>(), length, listener);
    return length;
}

SQLLEN BinaryToWideText::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertBinaryToWChar(source.Data, source.Length, target.Address, length, Encoding, listener);
    return length;
}

SQLLEN BitToText::operator()(std::uint8_t bit, CTarget target, IWarningListener& listener) const
{
    if (target.Address == nullptr)
    {
        return 1;
    }
    // One byte would hold the digit but not the terminator, so the buffer is left untouched.
    if (Capacity(target.Capacity) < 2)
    {
        PostTargetTooShort(listener);
        return 1;
    }
    auto* text = target.As<char>();
    text[0] = bit != 0 ? '1' : '0';
    text[1] = '\0';
    return 1;
}

SQLLEN BitToWideText::operator()(std::uint8_t bit, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    // A true result means the text did not fit. The indicator is whatever the converter left in
    // length, not a fixed 1 as in BitToText.
    if (ConvertCharToWCharBuffer(bit != 0 ? "1" : "0", 1, target.Address, length, Encoding))
    {
        PostTargetTooShort(listener);
    }
    return length;
}

template <typename T> SQLLEN BitToNumber<T>::operator()(std::uint8_t bit, CTarget target, IWarningListener& listener) const
{
    // Without a buffer (SQL_C_BINARY; a fixed-size C type always has room) only the length is asked for.
    if (target.Address == nullptr)
    {
        return kSizeOf<T>;
    }
    // A double needs 8 bytes: with a capacity of 4 nothing is stored, yet 8 is returned, so the
    // caller learns the size needed.
    if (Capacity(target.Capacity) < kSizeOf<T>)
    {
        PostTargetTooShort(listener);
    }
    else
    {
        Store(target.Address, static_cast<T>(bit));
    }
    return kSizeOf<T>;
}
// The operator is defined here and only declared in the header, so a further C type needs its own
// line or the link fails.
template struct BitToNumber<std::uint8_t>;
template struct BitToNumber<std::int8_t>;
template struct BitToNumber<std::int16_t>;
template struct BitToNumber<std::uint16_t>;
template struct BitToNumber<std::int32_t>;
template struct BitToNumber<std::uint32_t>;
template struct BitToNumber<std::int64_t>;
template struct BitToNumber<std::uint64_t>;
template struct BitToNumber<float>;
template struct BitToNumber<double>;

SQLLEN BitToNumeric::operator()(std::uint8_t bit, CTarget target, IWarningListener& listener) const
{
    // The whole record must fit, as a part of it would be of no use. Precision and Scale come from
    // the NumericTarget base.
    if (Capacity(target.Capacity) < kSizeOf<SQL_NUMERIC_STRUCT>)
    {
        PostTargetTooShort(listener);
    }
    else
    {
        ConvertUnsignedToNumeric(&bit, target.As<SQL_NUMERIC_STRUCT>(), Precision, Scale, listener);
    }
    return kSizeOf<SQL_NUMERIC_STRUCT>;
}

// The precision is read once from the C target's metadata, not from the column, and serves every
// later call.
template <SQLINTERVAL Kind>
BitToInterval<Kind>::BitToInterval(const SqlTypeMetadata&, const SqlCTypeMetadata& target)
    : LeadingPrecision(LeadingPrecisionOf(target))
{
}

template <SQLINTERVAL Kind>
SQLLEN BitToInterval<Kind>::operator()(const std::uint8_t& bit, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertBitToInterval(&bit, Kind, target.As<SQL_INTERVAL_STRUCT>(), length, LeadingPrecision, listener);
    return length;
}
// Only single-field kinds are instantiated, since one bit can fill just one field; another kind
// would fail to link.
template struct BitToInterval<SQL_IS_YEAR>;
template struct BitToInterval<SQL_IS_MONTH>;
template struct BitToInterval<SQL_IS_DAY>;
template struct BitToInterval<SQL_IS_HOUR>;
template struct BitToInterval<SQL_IS_MINUTE>;
template struct BitToInterval<SQL_IS_SECOND>;

SQLLEN GuidToText::operator()(const TDWGuid& guid, CTarget target, IWarningListener& listener) const
{
    constexpr SQLLEN kText = 36;
    if (target.Address == nullptr)
    {
        return kText;
    }
    // A GUID is never cut short as binary text is: a buffer of 36 bytes lacks room for the
    // terminator and gets nothing.
    if (Capacity(target.Capacity) < kText + 1)
    {
        PostTargetTooShort(listener);
        return Capacity(target.Capacity);
    }
    guid.ToCharBuffer(target.As<char>(), true);
    return kText;
}

SQLLEN GuidToWideText::operator()(const TDWGuid& guid, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    // Capacity, encoding and listener all go to the converter; this step makes no check of its
    // own.
    ConvertGuidToWChar(guid, target.Address, length, Encoding, listener);
    return length;
}

SQLLEN GuidToGuid::operator()(const TDWGuid& guid, CTarget target, IWarningListener&) const
{
    // Neither address nor capacity is tested, so the caller must supply room for a whole SQLGUID.
    Store(target.Address, guid.ToSqlGuid());
    return kSizeOf<SQLGUID>;
}
} // namespace Orvane::Support::SqlToCSteps
