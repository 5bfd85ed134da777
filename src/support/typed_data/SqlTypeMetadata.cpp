/*
 * Derives and guards the sizes, precision and signedness of an SQL type description. Size
 * questions go through ComputeSizes, which works in 64 bits from the type, the precision and the
 * length passed in, and the result is narrowed to 32 bits on return. The precision and length
 * setters check a value against the current type before they store it, so the type has to be set
 * first and a refused value changes nothing. A signedness change asks the process-wide factory
 * first and falls back to ApplySignedness, which moves an integer to its other type index.
 */
#include "support/typed_data/SqlTypeMetadata.h"

#include "support/exceptions/SupportException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/utilities/SaturateToInt32.h"

#include <string_view>

namespace Orvane::Support
{
namespace
{
// Also caps the leading precision of intervals. ThrowPrecisionExceeded spells the same 9 in its
// message, so the two change together.
constexpr std::int16_t kMaxTimePrecision = 9;

// Takes 64 bits so that an unsigned 32-bit length such as 4294967295 is reported as it is, not as
// a negative number.
[[noreturn]] void ThrowPrecisionExceeded(std::int64_t value)
{
    ORVANE_THROW(BadPrecisionException(SupportError(SI_ERR_PREC_EXCEEDED),
                                       {NumberConverter::ConvertInt64ToWString(value), orvane_wstring("9")}));
}

[[noreturn]] void ThrowPrecisionBelowZero()
{
    ORVANE_THROW(BadPrecisionException(SupportError(SI_ERR_PREC_LESS_THAN_ZERO)));
}

// Column and display size of an interval from its leading precision and seconds precision.
bool IntervalSizes(TDWType type, std::int64_t lead, std::int64_t p, std::int64_t& column,
                   std::int64_t& display)
{
    switch (type)
    {
    case TDW_SQL_INTERVAL_YEAR:
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_MINUTE:
        column = lead;
        display = lead + 1;
        return true;
    // The column size counts the point just when there are fraction digits: lead 2 gives 2 at p 0
    // and 9 at p 6. The display size adds one for the sign and counts the point in both cases: 4
    // and 10.
    case TDW_SQL_INTERVAL_SECOND:
        column = p == 0 ? lead : lead + p + 1;
        display = lead + p + 2;
        return true;
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
        column = lead + 3;
        display = lead + 4;
        return true;
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
        column = lead + 6;
        display = lead + 7;
        return true;
    // Nine characters follow the days, a separator and HH:MM:SS: lead 2 gives 11 at p 0, and 18 at
    // p 6 with the point.
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
        column = p == 0 ? lead + 9 : lead + p + 10;
        display = lead + p + 11;
        return true;
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
        column = p == 0 ? lead + 6 : lead + p + 7;
        display = lead + p + 8;
        return true;
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        column = p == 0 ? lead + 3 : lead + p + 4;
        display = lead + p + 5;
        return true;
    default:
        return false;
    }
}
} // namespace

void SqlTypeMetadata::CheckValidity() const
{
    if (!IsExactNumericType())
    {
        return;
    }
    // Precision is tested first, so it names the error when both are negative.
    if (m_precision < 0)
    {
        ThrowPrecisionBelowZero();
    }
    if (m_scale < 0)
    {
        ORVANE_THROW(BadScaleException(SupportError(SI_ERR_SCALE_LESS_THAN_ZERO)));
    }
}

void SqlTypeMetadata::ComputeSizes(std::uint32_t length, std::int64_t& column, std::int64_t& display) const
{
    // The stored sizes are the answer for types that no branch below covers; IntervalSizes leaves
    // both untouched when it returns false.
    column = m_columnSize;
    display = m_displaySize;
    const std::int64_t p = m_precision;
    if (IsCharacterType())
    {
        column = display = length;
    }
    else if (IsBinaryType())
    {
        column = length;
        // Two hex digits a byte. The widening comes before the multiplication, as 2 * 3000000000
        // would wrap in 32 bits.
        display = 2 * static_cast<std::int64_t>(length);
    }
    else if (IsExactNumericType())
    {
        column = p;
        // Room for a sign and a decimal point: precision 10 displays in 12.
        display = p + 2;
    }
    else if (GetTDWType() == TDW_SQL_TYPE_TIMESTAMP)
    {
        // 19 is YYYY-MM-DD HH:MM:SS; a fraction adds the point and p digits, so p 3 gives 23.
        column = display = p == 0 ? 19 : 20 + p;
    }
    else if (GetTDWType() == TDW_SQL_TYPE_TIME)
    {
        column = display = p == 0 ? 8 : 9 + p;
    }
    else
    {
        IntervalSizes(GetTDWType(), m_lengthOrIntervalPrecision, p, column, display);
    }
}

std::int32_t SqlTypeMetadata::GetColumnSize(std::uint32_t length) const
{
    std::int64_t column = 0;
    std::int64_t display = 0;
    ComputeSizes(length, column, display);
    return SaturateToInt32(column);
}

std::int32_t SqlTypeMetadata::GetDisplaySize(std::uint32_t length) const
{
    std::int64_t column = 0;
    std::int64_t display = 0;
    ComputeSizes(length, column, display);
    return SaturateToInt32(display);
}

void SqlTypeMetadata::SetScale(std::int16_t scale)
{
    m_scale = scale;
}

void SqlTypeMetadata::SetPrecision(std::int16_t precision)
{
    if (IsIntervalType())
    {
        if (precision > kMaxTimePrecision)
        {
            ThrowPrecisionExceeded(precision);
        }
        if (precision < 0)
        {
            ThrowPrecisionBelowZero();
        }
    }
    else if (IsExactNumericType())
    {
        if (precision < 0)
        {
            ThrowPrecisionBelowZero();
        }
        SetOctetLength(precision + 2);
    }
    else if (GetTDWType() == TDW_SQL_TYPE_TIMESTAMP || GetTDWType() == TDW_SQL_TYPE_TIME)
    {
        if (precision < 0)
        {
            ThrowPrecisionBelowZero();
        }
        if (precision > kMaxTimePrecision)
        {
            ThrowPrecisionExceeded(precision);
        }
    }
    m_precision = precision;
}

void SqlTypeMetadata::SetLengthOrIntervalPrecision(std::uint32_t length)
{
    // The length is unsigned, so an upper bound is enough.
    if (IsIntervalType() && length > static_cast<std::uint32_t>(kMaxTimePrecision))
    {
        ThrowPrecisionExceeded(length);
    }
    m_lengthOrIntervalPrecision = length;
}

bool SqlTypeMetadata::ApplySignedness(bool isUnsigned)
{
    const TDWType index = TypeFacts::IndexOfSqlCode(m_conciseType);
    if (TypeFacts::Sign(index) == Signedness::kNoSign)
    {
        return false;
    }
    const SqlTypeRow& form = TypeFacts::Sql(TypeFacts::SqlForm(index, isUnsigned));
    const SqlTypeRow& otherForm = TypeFacts::Sql(TypeFacts::SqlForm(index, !isUnsigned));
    m_unsigned = isUnsigned;
    SetTDWType(form.index);
    // An integer form's local type name is its enumerator without the prefix ("UTINYINT").
    const std::string_view localName = form.enumerator.substr(std::string_view("TDW_SQL_").size());
    m_localTypeName = orvane_wstring(localName.data(), static_cast<std::ptrdiff_t>(localName.size()));
    m_displaySize = form.displaySize;
    // Forms with equal column sizes keep the stored column size and precision, so values set
    // earlier survive; otherwise both come from the new form.
    if (form.columnSize != otherForm.columnSize)
    {
        m_columnSize = form.columnSize;
        SetPrecision(form.precision);
    }
    return true;
}

void SqlTypeMetadata::SetUnsigned(bool isUnsigned)
{
    // Code that needs the form applied although the flag already matches has to call
    // ApplySignedness directly, as SetupStandardMetadata does.
    if (isUnsigned == m_unsigned)
    {
        return;
    }
    SqlTypeMetadataFactory* factory = TypedDataGlobals::FindSqlTypeMetadataFactory();
    if (factory != nullptr && factory->SetCustomUnsigned(*this, isUnsigned))
    {
        return;
    }
    if (!ApplySignedness(isUnsigned))
    {
        // A type without signed and unsigned forms just records the flag.
        m_unsigned = isUnsigned;
    }
}
} // namespace Orvane::Support
