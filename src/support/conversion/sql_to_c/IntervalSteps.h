// Steps of the thirteen interval rows: text, the numeric record and the integer C types (from the
// single-field kinds), and interval records of the same class. N is the number of fields the
// source value holds, Kind its interval code.
#pragma once

#include "support/conversion/IntervalKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/text/EncodingType.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TDWInterval.h"

#include <cstdint>

namespace Orvane::Support::SqlToCSteps
{
// What interval text is written with: the source's leading precision and, for kinds with seconds,
// its seconds precision.
template <SQLINTERVAL Kind> struct IntervalTextShape
{
    IntervalTextShape(const SqlTypeMetadata& source, const SqlCTypeMetadata&);
    std::int32_t LeadingPrecision;
    std::int16_t SecondsPrecision;
};

template <std::size_t N, SQLINTERVAL Kind> struct IntervalToText : IntervalTextShape<Kind>
{
    using IntervalTextShape<Kind>::IntervalTextShape;
    using Source = TDWIntervalValue<N>;
    SQLLEN operator()(const TDWIntervalValue<N>& value, CTarget target, IWarningListener& listener) const;
};

// In the driver-manager encoding of the moment the converter is made.
template <std::size_t N, SQLINTERVAL Kind> struct IntervalToWideText : IntervalTextShape<Kind>
{
    IntervalToWideText(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = TDWIntervalValue<N>;
    SQLLEN operator()(const TDWIntervalValue<N>& value, CTarget target, IWarningListener& listener) const;
    EncodingType Encoding;
};

// DAY, HOUR, MINUTE, MONTH, YEAR: the signed field at the target's precision and scale.
struct WholeUnitIntervalToNumeric
{
    WholeUnitIntervalToNumeric(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = TDWIntervalValue<1>;
    SQLLEN operator()(const TDWIntervalValue<1>& value, CTarget target, IWarningListener& listener) const;
    std::int16_t Precision;
    std::int16_t Scale;
};

// SECOND: seconds and fraction at the target's scale.
struct SecondIntervalToNumeric
{
    SecondIntervalToNumeric(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = TDWIntervalValue<2>;
    SQLLEN operator()(const TDWIntervalValue<2>& value, CTarget target, IWarningListener& listener) const;
    std::int16_t Precision;
    std::int16_t Scale;
    std::int16_t SecondsPrecision;
};

// A single-field value as an integer of T: the signed magnitude when T holds it (a negative zero
// is zero, also for unsigned T), else 22003 by direction; a SECOND fraction is dropped with
// 01S07. The indicator is the target's length.
template <std::size_t N, typename T> struct IntervalToInteger : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWIntervalValue<N>;
    SQLLEN operator()(const TDWIntervalValue<N>& value, CTarget target, IWarningListener& listener) const;
};

// A value of one kind as a record of another kind of the same class: the folded leading field is
// held to the target's leading precision (22015 by sign), computed in 64 bits so that nothing
// wraps. Between two kinds with seconds the fraction moves from the source's seconds precision to
// the target's.
template <std::size_t N, SQLINTERVAL SourceKind, SQLINTERVAL TargetKind> struct IntervalToInterval
{
    IntervalToInterval(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = TDWIntervalValue<N>;
    SQLLEN operator()(const TDWIntervalValue<N>& value, CTarget target, IWarningListener& listener) const;
    std::uint32_t LeadingPrecision;
    std::int16_t SourceSecondsPrecision;
    std::int16_t TargetSecondsPrecision;
};

// Moves a fraction counted in 10^-from seconds to 10^-to seconds; digits that go post 01S07 by
// the sign. Precisions outside 0 to 9 count as their nearest end.
std::uint32_t RescaleIntervalFraction(std::uint32_t fraction, std::int16_t from, std::int16_t to, bool negative,
                                      IWarningListener& listener);

// The source's leading precision as the text kernels take it.
std::int32_t SourceLeadingPrecisionOf(const SqlTypeMetadata& source);

template <SQLINTERVAL Kind>
IntervalTextShape<Kind>::IntervalTextShape(const SqlTypeMetadata& source, const SqlCTypeMetadata&)
    : LeadingPrecision(SourceLeadingPrecisionOf(source)),
      SecondsPrecision(IntervalKindHasSeconds(Kind) ? source.GetPrecision() : std::int16_t{0})
{
}

template <std::size_t N, SQLINTERVAL Kind>
SQLLEN IntervalToText<N, Kind>::operator()(const TDWIntervalValue<N>& value, CTarget target,
                                          IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConversionKernels::ConvertIntervalToChar(value.Fields, value.IsNegative != 0, Kind, target.As<char>(), length,
                                             this->LeadingPrecision, this->SecondsPrecision, listener);
    return length;
}

template <std::size_t N, SQLINTERVAL Kind>
IntervalToWideText<N, Kind>::IntervalToWideText(const SqlTypeMetadata& source, const SqlCTypeMetadata& target)
    : IntervalTextShape<Kind>(source, target), Encoding(orvane_wstring::GetDriverManagerEncoding())
{
}

template <std::size_t N, SQLINTERVAL Kind>
SQLLEN IntervalToWideText<N, Kind>::operator()(const TDWIntervalValue<N>& value, CTarget target,
                                              IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConversionKernels::ConvertIntervalToWChar(value.Fields, value.IsNegative != 0, Kind, target.Address, length,
                                              this->LeadingPrecision, this->SecondsPrecision, Encoding, listener);
    return length;
}

template <std::size_t N, typename T>
SQLLEN IntervalToInteger<N, T>::operator()(const TDWIntervalValue<N>& value, CTarget target,
                                          IWarningListener& listener) const
{
    const std::uint32_t magnitude = value.Fields[0];
    const bool negative = value.IsNegative != 0;
    // Only a magnitude carries a sign: "-0" is 0, for the unsigned types too.
    if (ConversionKernels::ConvertIntervalFieldToInteger<T>(magnitude, negative && magnitude != 0, target.As<T>(),
                                                            target.Capacity, listener))
    {
        if constexpr (N == 2)
        {
            if (value.Fields[1] != 0)
            {
                ConversionKernels::PostFractionalTruncation(listener, negative);
            }
        }
    }
    return target.Capacity;
}

template <std::size_t N, SQLINTERVAL SourceKind, SQLINTERVAL TargetKind>
IntervalToInterval<N, SourceKind, TargetKind>::IntervalToInterval(const SqlTypeMetadata& source,
                                                                  const SqlCTypeMetadata& target)
    : LeadingPrecision(LeadingPrecisionOf(target)), SourceSecondsPrecision(source.GetPrecision()),
      TargetSecondsPrecision(target.GetPrecision())
{
}

template <std::size_t N, SQLINTERVAL SourceKind, SQLINTERVAL TargetKind>
SQLLEN IntervalToInterval<N, SourceKind, TargetKind>::operator()(const TDWIntervalValue<N>& value,
                                                                 CTarget target,
                                                                 IWarningListener& listener) const
{
    auto& record = *target.As<SQL_INTERVAL_STRUCT>();
    const bool negative = value.IsNegative != 0;
    ConversionKernels::ConvertIntervalToInterval(value.Fields, negative, SourceKind, TargetKind, record,
                                                 LeadingPrecision, listener);
    if constexpr (IntervalKindHasSeconds(SourceKind) && IntervalKindHasSeconds(TargetKind))
    {
        record.intval.day_second.fraction = RescaleIntervalFraction(
            record.intval.day_second.fraction, SourceSecondsPrecision, TargetSecondsPrecision, negative, listener);
    }
    return target.Capacity;
}
} // namespace Orvane::Support::SqlToCSteps
