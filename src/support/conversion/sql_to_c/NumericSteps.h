// Steps of the exact numeric rows (NUMERIC, DECIMAL: the exact value) and of the approximate rows
// (REAL: a float; FLOAT, DOUBLE: a double), each into text, BIT, the numeric record, every integer
// width, the two floating-point types and the single-field intervals.
#pragma once

#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/numbers/PlainDecimalText.h"
#include "support/text/EncodingType.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <cstdint>

namespace Orvane::Support::SqlToCSteps
{
// The encoding of the target's metadata, for wide text of numbers, dates and times.
struct TargetEncoding
{
    TargetEncoding(const SqlTypeMetadata&, const SqlCTypeMetadata& target);
    EncodingType Encoding;
};

// The target's precision and scale, for SQL_C_NUMERIC.
struct NumericTarget
{
    NumericTarget(const SqlTypeMetadata&, const SqlCTypeMetadata& target);
    std::int16_t Precision;
    std::int16_t Scale;
};

// The target's leading precision and seconds precision, for single-field interval targets.
template <SQLINTERVAL Kind> struct IntervalTarget
{
    IntervalTarget(const SqlTypeMetadata&, const SqlCTypeMetadata& target);
    std::uint32_t LeadingPrecision;
    std::int16_t SecondsPrecision;
};

struct ExactToText : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWExactNumericType;
    SQLLEN operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const;
    // The same of the value a plain decimal text reads as, from the text.
    SQLLEN operator()(const PlainDecimalText& text, CTarget target, IWarningListener& listener) const;
};

struct ExactToWideText : TargetEncoding
{
    using TargetEncoding::TargetEncoding;
    using Source = TDWExactNumericType;
    SQLLEN operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const;
};

struct ExactToBit : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWExactNumericType;
    SQLLEN operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const;
};

struct ExactToNumeric : NumericTarget
{
    using NumericTarget::NumericTarget;
    using Source = TDWExactNumericType;
    SQLLEN operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const;
};

// The integer part (01S07 for a dropped fraction), T an integer, float or double.
template <typename T> struct ExactToNumber : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWExactNumericType;
    SQLLEN operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const;
};

template <SQLINTERVAL Kind> struct ExactToInterval : IntervalTarget<Kind>
{
    using IntervalTarget<Kind>::IntervalTarget;
    using Source = TDWExactNumericType;
    SQLLEN operator()(const TDWExactNumericType& value, CTarget target, IWarningListener& listener) const;
};

// F is float (REAL) or double (FLOAT, DOUBLE).
template <typename F> struct FloatingToText : NoCapture
{
    using NoCapture::NoCapture;
    using Source = F;
    SQLLEN operator()(const F& value, CTarget target, IWarningListener& listener) const;
};

template <typename F> struct FloatingToWideText : TargetEncoding
{
    using TargetEncoding::TargetEncoding;
    using Source = F;
    SQLLEN operator()(const F& value, CTarget target, IWarningListener& listener) const;
};

template <typename F> struct FloatingToBit : NoCapture
{
    using NoCapture::NoCapture;
    using Source = F;
    SQLLEN operator()(F value, CTarget target, IWarningListener& listener) const;
};

// Through the exact value of the number's 17 (float: 9) significant digits. NaN and the
// infinities have none: 22003 with info 2, 0 and 1.
template <typename F> struct FloatingToNumeric : NumericTarget
{
    using NumericTarget::NumericTarget;
    using Source = F;
    SQLLEN operator()(F value, CTarget target, IWarningListener& listener) const;
};

template <typename F, typename T> struct FloatingToInteger : NoCapture
{
    using NoCapture::NoCapture;
    using Source = F;
    SQLLEN operator()(F value, CTarget target, IWarningListener& listener) const;
};

// A double narrowed to SQL_C_FLOAT; beyond the float range the infinity is stored and 22003
// posted by its direction.
struct DoubleToFloat : NoCapture
{
    using NoCapture::NoCapture;
    using Source = double;
    SQLLEN operator()(double value, CTarget target, IWarningListener& listener) const;
};

// Widened or copied into SQL_C_DOUBLE.
template <typename F> struct FloatingToDouble : NoCapture
{
    using NoCapture::NoCapture;
    using Source = F;
    SQLLEN operator()(F value, CTarget target, IWarningListener&) const
    {
        Store(target.Address, static_cast<double>(value));
        return kSizeOf<double>;
    }
};

template <typename F, SQLINTERVAL Kind> struct FloatingToInterval : IntervalTarget<Kind>
{
    using IntervalTarget<Kind>::IntervalTarget;
    using Source = F;
    SQLLEN operator()(const F& value, CTarget target, IWarningListener& listener) const;
};
} // namespace Orvane::Support::SqlToCSteps
