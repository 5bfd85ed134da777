/*
 * Converts integers to text, numeric records, narrower integers and single-field intervals by
 * passing each value's address, or its exact form, to a kernel. The kernel writes the target and
 * posts to the listener, and the step returns the indicator. The steps for bits, general integers
 * and floating point are complete in the header and need nothing here.
 */
#include "support/conversion/sql_to_c/IntegerSteps.h"

#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/IntegerKernels.h"
#include "support/conversion/sql_to_c/CharacterSteps.h"
#include "support/typed_data/TDWExactNumericType.h"

namespace Orvane::Support::SqlToCSteps
{
using namespace ConversionKernels;

template <typename S> SQLLEN IntegerToText<S>::operator()(const S& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertIntegerToChar<S>(&value, target.As<char>(), length, listener);
    return length;
}

template <typename S>
SQLLEN IntegerToWideText<S>::operator()(const S& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertIntegerToWChar<S>(&value, target.Address, length, Encoding, listener);
    return length;
}

template <typename S>
SQLLEN IntegerToNumeric<S>::operator()(const S& value, CTarget target, IWarningListener& listener) const
{
    auto* numeric = target.As<SQL_NUMERIC_STRUCT>();
    // Signed types share one kernel by way of TDWExactNumericType, while unsigned types keep their
    // own type S up to the kernel. Both paths use the same target precision and scale.
    if constexpr (std::is_signed_v<S>)
    {
        ConvertExactNumericToNumeric(TDWExactNumericType(value), numeric, Precision, Scale, listener);
    }
    else
    {
        ConvertUnsignedToNumeric<S>(&value, numeric, Precision, Scale, listener);
    }
    return kSizeOf<SQL_NUMERIC_STRUCT>;
}

template <typename T>
SQLLEN BigIntToNarrower<T>::operator()(const std::int64_t& value, CTarget target, IWarningListener& listener) const
{
    // The kernel receives the length, whereas IntegerToInteger always reports T's size.
    SQLLEN length = target.Capacity;
    ConvertSBigIntToNarrower<T>(&value, target.As<T>(), length, listener);
    return length;
}
// These three are the only targets that link; another T needs its own line here.
template struct BigIntToNarrower<std::int32_t>;
template struct BigIntToNarrower<std::int16_t>;
template struct BigIntToNarrower<std::uint16_t>;

// Keeps no seconds precision, even for SQL_IS_SECOND, because the integer supplies just the
// leading field.
template <typename S, SQLINTERVAL Kind>
IntegerToInterval<S, Kind>::IntegerToInterval(const SqlTypeMetadata&, const SqlCTypeMetadata& target)
    : LeadingPrecision(LeadingPrecisionOf(target))
{
}

template <typename S, SQLINTERVAL Kind>
SQLLEN IntegerToInterval<S, Kind>::operator()(const S& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    // Kind is a template argument of the step but an ordinary argument of the kernel, so one
    // kernel per source type covers all kinds.
    ConvertIntegerToInterval<S>(&value, Kind, target.As<SQL_INTERVAL_STRUCT>(), length, LeadingPrecision, listener);
    return length;
}

// Lists single-field kinds only, as one integer cannot fill a range such as day to hour. Using a
// kind that is not listed compiles but fails to link.
#define ORVANE_INSTANTIATE_SOURCE(S)                                                                            \
    template struct IntegerToText<S>;                                                                           \
    template struct IntegerToWideText<S>;                                                                       \
    template struct IntegerToNumeric<S>;                                                                        \
    template struct IntegerToInterval<S, SQL_IS_YEAR>;                                                          \
    template struct IntegerToInterval<S, SQL_IS_MONTH>;                                                         \
    template struct IntegerToInterval<S, SQL_IS_DAY>;                                                           \
    template struct IntegerToInterval<S, SQL_IS_HOUR>;                                                          \
    template struct IntegerToInterval<S, SQL_IS_MINUTE>;                                                        \
    template struct IntegerToInterval<S, SQL_IS_SECOND>;
// Applies the list to each integer type the shared macro names, so the set of source types is not
// repeated here.
ORVANE_FOR_INTEGER_TYPES(ORVANE_INSTANTIATE_SOURCE)
#undef ORVANE_INSTANTIATE_SOURCE
} // namespace Orvane::Support::SqlToCSteps
