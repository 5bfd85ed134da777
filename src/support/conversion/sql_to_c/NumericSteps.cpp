/*
 * Hands exact and floating-point values to the conversion kernels, one step type for each kind of
 * C target. Base classes read the encoding, precision or scale from the target's metadata at
 * construction, and the const call operators combine that state with the value and the buffer.
 * Text and interval steps return the length variable they passed to the kernel, while the bit and
 * numeric record steps return a fixed size. Template bodies are defined here, so the explicit
 * instantiations at the end determine which types other sources can link against.
 */
#include "support/conversion/sql_to_c/NumericSteps.h"

#include "support/conversion/ApproximateNumericKernels.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/sql_to_c/CharacterSteps.h"
#include "support/typed_data/SqlCTypeMetadata.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace Orvane::Support::SqlToCSteps
{
using namespace ConversionKernels;

TargetEncoding::TargetEncoding(const SqlTypeMetadata&, const SqlCTypeMetadata& target)
    : Encoding(target.GetEncoding())
{
}

NumericTarget::NumericTarget(const SqlTypeMetadata&, const SqlCTypeMetadata& target)
    : Precision(target.GetPrecision()), Scale(target.GetScale())
{
}

// Both helpers normalise the metadata: a negative leading precision becomes 0, and the seconds
// precision is 0 for a Kind without seconds.
template <SQLINTERVAL Kind>
IntervalTarget<Kind>::IntervalTarget(const SqlTypeMetadata&, const SqlCTypeMetadata& target)
    : LeadingPrecision(LeadingPrecisionOf(target)), SecondsPrecision(SecondsPrecisionOf(Kind, target))
{
}

SQLLEN ExactToText::operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertExactNumericToChar(value, target.As<char>(), length, listener, true);
    return length;
}

// Works from the text directly, with no exact value built first. The final argument matches the
// one in the overload above; keep the two alike, since both must give the same output for the same
// number.
SQLLEN ExactToText::operator()(const PlainDecimalText& text, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertPlainDecimalToChar(text, target.As<char>(), length, listener, true);
    return length;
}

SQLLEN ExactToWideText::operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    // The address goes in untyped, with Encoding beside it, because the character type is not
    // fixed at compile time.
    ConvertExactNumericToWChar(value, target.Address, length, Encoding, listener, true);
    return length;
}

SQLLEN ExactToBit::operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const
{
    ConvertExactNumericToBit(value, target.As<std::uint8_t>(), listener);
    // The indicator is one byte whatever the kernel reports to the listener.
    return 1;
}

SQLLEN ExactToNumeric::operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const
{
    ConvertExactNumericToNumeric(value, target.As<SQL_NUMERIC_STRUCT>(), Precision, Scale, listener);
    return kSizeOf<SQL_NUMERIC_STRUCT>;
}

template <typename T>
SQLLEN ExactToNumber<T>::operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    // The branch is chosen at compile time and the others are discarded, so the integer kernel is
    // not instantiated for float or double.
    if constexpr (std::is_same_v<T, float>)
    {
        ConvertExactNumericToReal(value, target.As<float>(), length, listener);
    }
    else if constexpr (std::is_same_v<T, double>)
    {
        ConvertExactNumericToDouble(value, target.As<double>(), length, listener);
    }
    else
    {
        ConvertExactNumericToInteger<T>(value, target.As<T>(), length, listener);
    }
    return length;
}

template <SQLINTERVAL Kind>
SQLLEN ExactToInterval<Kind>::operator()(const TDWExactNumericType& value, CTarget target,
                                         IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    // Seconds precision comes before leading precision here, the reverse of
    // ConvertFloatingToInterval below. Both are integers, so a swapped pair may well compile
    // unnoticed. The this-> is required because the members live in a base that depends on Kind.
    ConvertExactNumericToInterval(value, Kind, target.As<SQL_INTERVAL_STRUCT>(), length, this->SecondsPrecision,
                                  this->LeadingPrecision, listener);
    return length;
}

template <typename F> SQLLEN FloatingToText<F>::operator()(const F& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertFloatingToChar(&value, target.As<char>(), length, listener);
    return length;
}

template <typename F>
SQLLEN FloatingToWideText<F>::operator()(const F& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertFloatingToWChar(&value, target.Address, length, Encoding, listener);
    return length;
}

template <typename F> SQLLEN FloatingToBit<F>::operator()(F value, CTarget target, IWarningListener& listener) const
{
    ConvertFloatingToBit(target.As<std::uint8_t>(), listener, value);
    return 1;
}

template <typename F> SQLLEN FloatingToNumeric<F>::operator()(F value, CTarget target, IWarningListener& listener) const
{
    // NaN and the infinities must be caught before the exact value is built, as they have no
    // decimal digits. These two branches post a result and leave the target untouched, yet the
    // record size is still returned.
    if (std::isnan(value))
    {
        PostTargetTooShort(listener);
    }
    else if (std::isinf(value))
    {
        // Only the two infinities reach this test, so value < 0 tells negative infinity from
        // positive.
        PostOutOfRangeBySign(listener, value < 0);
    }
    else
    {
        TDWExactNumericType exact;
        // A float is not widened first, because 17 digits would expose its binary rounding: 0.1f
        // would read as 0.10000000149011612, where 9 digits give 0.100000001.
        if constexpr (std::is_same_v<F, float>)
        {
            exact.SetFromFloat(value);
        }
        else
        {
            exact.SetFromDouble(value);
        }
        ConvertExactNumericToNumeric(exact, target.As<SQL_NUMERIC_STRUCT>(), Precision, Scale, listener);
    }
    return kSizeOf<SQL_NUMERIC_STRUCT>;
}

template <typename F, typename T>
SQLLEN FloatingToInteger<F, T>::operator()(F value, CTarget target, IWarningListener& listener) const
{
    // The kernel takes the target type first and the source type second, the opposite of this
    // step's own parameter order.
    ConvertFloatingToInteger<T, F>(target.As<T>(), listener, value);
    return kSizeOf<T>;
}

SQLLEN DoubleToFloat::operator()(double value, CTarget target, IWarningListener& listener) const
{
    // The store does not depend on the range check: 1e39, beyond the largest float of about
    // 3.4e38, is reported and the kernel's result is still written.
    Store(target.Address, ConvertDoubleToReal(value, listener));
    return kSizeOf<float>;
}

template <typename F, SQLINTERVAL Kind>
SQLLEN FloatingToInterval<F, Kind>::operator()(const F& value, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    // Leading precision comes first in this call, unlike in ExactToInterval.
    ConvertFloatingToInterval(&value, Kind, target.As<SQL_INTERVAL_STRUCT>(), length, this->LeadingPrecision,
                              this->SecondsPrecision, listener);
    return length;
}

// The kinds with one field, listed once so that the three interval templates are instantiated for
// the same set. A kind left out compiles where it is used but fails to link. Multi-field kinds are
// answered by MultiFieldIntervalOverflow instead.
#define ORVANE_FOR_SINGLE_FIELD_KINDS(Apply)                                                                    \
    Apply(SQL_IS_YEAR) Apply(SQL_IS_MONTH) Apply(SQL_IS_DAY) Apply(SQL_IS_HOUR) Apply(SQL_IS_MINUTE)             \
        Apply(SQL_IS_SECOND)
#define ORVANE_INSTANTIATE_KIND(Kind)                                                                           \
    template struct IntervalTarget<Kind>;                                                                       \
    template struct ExactToInterval<Kind>;                                                                      \
    template struct FloatingToInterval<float, Kind>;                                                            \
    template struct FloatingToInterval<double, Kind>;
ORVANE_FOR_SINGLE_FIELD_KINDS(ORVANE_INSTANTIATE_KIND)
#undef ORVANE_INSTANTIATE_KIND
#undef ORVANE_FOR_SINGLE_FIELD_KINDS

#define ORVANE_INSTANTIATE_NUMBER(T)                                                                            \
    template struct ExactToNumber<T>;                                                                           \
    template struct FloatingToInteger<float, T>;                                                                \
    template struct FloatingToInteger<double, T>;
ORVANE_FOR_INTEGER_TYPES(ORVANE_INSTANTIATE_NUMBER)
#undef ORVANE_INSTANTIATE_NUMBER
template struct ExactToNumber<float>;
template struct ExactToNumber<double>;

// Float and double are the source types in use, so both are named for each of these steps.
// FloatingToDouble needs no entry because its body is in the header.
template struct FloatingToText<float>;
template struct FloatingToText<double>;
template struct FloatingToWideText<float>;
template struct FloatingToWideText<double>;
template struct FloatingToBit<float>;
template struct FloatingToBit<double>;
template struct FloatingToNumeric<float>;
template struct FloatingToNumeric<double>;
} // namespace Orvane::Support::SqlToCSteps
