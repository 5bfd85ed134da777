// Steps of the eight integer rows (STINYINT ... UBIGINT): decimal text, BIT, the numeric record,
// every integer C type, the two floating-point types and the single-field intervals. S is the
// source's integer type.
#pragma once

#include "support/conversion/KernelResults.h"
#include "support/conversion/sql_to_c/NumericSteps.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace Orvane::Support::SqlToCSteps
{
template <typename S> struct IntegerToText : NoCapture
{
    using NoCapture::NoCapture;
    using Source = S;
    SQLLEN operator()(const S& value, CTarget target, IWarningListener& listener) const;
};

template <typename S> struct IntegerToWideText : TargetEncoding
{
    using TargetEncoding::TargetEncoding;
    using Source = S;
    SQLLEN operator()(const S& value, CTarget target, IWarningListener& listener) const;
};

// 0 and 1 only; a larger value is 22003 (info 0), a negative one 22003 (info 1).
template <typename S> struct IntegerToBit : NoCapture
{
    using NoCapture::NoCapture;
    using Source = S;
    SQLLEN operator()(S value, CTarget target, IWarningListener& listener) const
    {
        if (std::cmp_greater(value, 1) || std::cmp_less(value, 0))
        {
            ConversionKernels::PostOutOfRangeBySign(listener, std::cmp_less(value, 0));
        }
        else
        {
            Store(target.Address, static_cast<std::uint8_t>(value));
        }
        return 1;
    }
};

// Signed values through their exact value, unsigned ones through the unsigned kernels.
template <typename S> struct IntegerToNumeric : NumericTarget
{
    using NumericTarget::NumericTarget;
    using Source = S;
    SQLLEN operator()(const S& value, CTarget target, IWarningListener& listener) const;
};

// The value in T's width when T holds it; else 22003 by direction and nothing stored. The
// indicator is T's size either way.
template <typename S, typename T> struct IntegerToInteger : NoCapture
{
    using NoCapture::NoCapture;
    using Source = S;
    SQLLEN operator()(S value, CTarget target, IWarningListener& listener) const
    {
        if (std::in_range<T>(value))
        {
            Store(target.Address, static_cast<T>(value));
        }
        else
        {
            ConversionKernels::PostOutOfRangeBySign(listener, std::cmp_less(value, 0));
        }
        return kSizeOf<T>;
    }
};

// BIGINT into SLONG, SSHORT and USHORT, through the narrowing kernels.
template <typename T> struct BigIntToNarrower : NoCapture
{
    using NoCapture::NoCapture;
    using Source = std::int64_t;
    SQLLEN operator()(const std::int64_t& value, CTarget target, IWarningListener& listener) const;
};

// The nearest float or double, in one rounding: a 64-bit value rounded to a double first could
// land on a tie that the float then rounds the wrong way.
template <typename S, typename F> struct IntegerToFloating : NoCapture
{
    using NoCapture::NoCapture;
    using Source = S;
    SQLLEN operator()(S value, CTarget target, IWarningListener&) const
    {
        Store(target.Address, static_cast<F>(value));
        return kSizeOf<F>;
    }
};

template <typename S, SQLINTERVAL Kind> struct IntegerToInterval
{
    IntegerToInterval(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = S;
    SQLLEN operator()(const S& value, CTarget target, IWarningListener& listener) const;
    std::uint32_t LeadingPrecision;
};
} // namespace Orvane::Support::SqlToCSteps
