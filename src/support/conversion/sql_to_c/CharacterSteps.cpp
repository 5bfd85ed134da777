/*
 * Turns character data into ODBC C values, one value per call, by parsing the text or copying its
 * bytes. A step's constructor takes what it needs from the metadata, such as encoding, precision
 * and scale, and its const call operator only reads those fields afterwards. The call selects a
 * wide or narrow kernel at compile time, lets it write to the target address and post to the
 * listener, and returns the length to report as the indicator. That length is either fixed or held
 * in a variable that starts at the target's capacity and is handed to the kernel.
 */
#include "support/conversion/sql_to_c/CharacterSteps.h"

#include "support/conversion/DateTimeKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>

namespace Orvane::Support::SqlToCSteps
{
using namespace ConversionKernels;

// Reads the source metadata only. The unnamed target parameter keeps the signature uniform, so
// steps that inherit this constructor are built from the same pair of arguments as those that also
// read the target.
SourceEncoding::SourceEncoding(const SqlTypeMetadata& source, const SqlCTypeMetadata&)
    : Encoding(source.GetEncoding())
{
}

SQLLEN BytesToBinary::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    // Goes in as the room at the target and comes back as the source length, so a caller can tell
    // that its buffer was too small: 10 source bytes into room for 4 report 10.
    SQLLEN length = target.Capacity;
    ConvertBinaryToBinary(source.Data, source.Length, target.Address, length, listener);
    return length;
}

template <bool Wide>
SQLLEN TextToBit<Wide>::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    // Decided at compile time, so a narrow step never uses the Encoding it inherits. The wide
    // kernel gets the raw bytes and needs Encoding to know how they form code units.
    if constexpr (Wide)
    {
        ConvertWCharToBit(source.Data, source.Size(), target.As<std::uint8_t>(), Encoding, listener);
    }
    else
    {
        ConvertCharToBit(source.Text(), source.Size(), target.As<std::uint8_t>(), listener);
    }
    // The size of the one std::uint8_t written. It does not depend on what the kernel posted, so
    // the indicator alone does not show whether the text was a valid bit.
    return 1;
}

// Precision and scale describe the record the application wants, so they come from the target; the
// source contributes only its encoding, through the base class.
template <bool Wide>
TextToNumeric<Wide>::TextToNumeric(const SqlTypeMetadata& source, const SqlCTypeMetadata& target)
    : SourceEncoding(source, target), Precision(target.GetPrecision()), Scale(target.GetScale())
{
}

template <bool Wide>
SQLLEN TextToNumeric<Wide>::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    auto* numeric = target.As<SQL_NUMERIC_STRUCT>();
    if constexpr (Wide)
    {
        // The wide kernel takes Encoding before the record pointer, while the bit and integer
        // kernels take it just before the listener. Check the argument order when copying a call
        // from one step to another.
        ConvertWCharToNumeric(source.Data, source.Size(), Encoding, numeric, Precision, Scale, listener);
    }
    else
    {
        ConvertCharToNumeric(source.Text(), source.Size(), numeric, Precision, Scale, listener);
    }
    // Fixed, because the record has the same size whatever digits it holds; the kernel has no say
    // in the indicator here.
    return kSizeOf<SQL_NUMERIC_STRUCT>;
}

// T sets both the range the text must fit and the width written. The two branches get their
// indicator differently: the wide kernel may change it, the narrow branch always reports T's size.
template <typename T, bool Wide>
SQLLEN TextToInteger<T, Wide>::operator()(const SourceBytes& source, CTarget target,
                                          IWarningListener& listener) const
{
    if constexpr (Wide)
    {
        // The size once the text could be narrowed; the target's length when it could not.
        SQLLEN length = target.Capacity;
        // Passes length as a variable rather than a constant because the outcome of the narrowing
        // decides what is reported.
        ConvertWCharToInteger<T>(source.Data, source.Size(), target.As<T>(), length, Encoding, listener);
        return length;
    }
    else
    {
        ConvertCharToInteger<T>(source.Text(), source.Size(), false, target.As<T>(), listener);
        // No narrowing takes place here, so the size is known without asking the kernel: 4 for
        // std::int32_t, 8 for std::int64_t.
        return kSizeOf<T>;
    }
}

// One kernel serves both floating-point widths: it takes an untyped address and a capacity, and
// IsDouble becomes a run-time argument. The flag must match the buffer behind the address, 4 bytes
// for a float and 8 for a double, since the pointer's type cannot catch a mismatch.
template <bool IsDouble, bool Wide>
SQLLEN TextToFloating<IsDouble, Wide>::operator()(const SourceBytes& source, CTarget target,
                                                  IWarningListener& listener) const
{
    if constexpr (Wide)
    {
        ConvertWCharToDouble(source.Data, source.Size(), target.Address, target.Capacity, Encoding, listener, IsDouble);
    }
    else
    {
        ConvertCharToDouble(source.Text(), source.Size(), target.Address, target.Capacity, listener, IsDouble);
    }
    return target.Capacity;
}

template <bool Wide>
SQLLEN TextToDate<Wide>::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    auto* date = target.As<SQL_DATE_STRUCT>();
    if constexpr (Wide)
    {
        // Starts at the capacity, so that is what gets reported if the kernel leaves it unchanged.
        SQLLEN length = target.Capacity;
        ConvertWCharToDate(source.Data, source.Size(), Encoding, date, length, listener);
        return length;
    }
    else
    {
        // The narrow kernel takes separate year, month and day pointers, so the fields of the
        // application's record are filled in place, with no temporary to copy afterwards.
        ConvertCharToDate(source.Text(), source.Size(), false, &date->year, &date->month, &date->day, listener);
        return kSizeOf<SQL_DATE_STRUCT>;
    }
}

template <bool Wide>
SQLLEN TextToTime<Wide>::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    auto* time = target.As<SQL_TIME_STRUCT>();
    if constexpr (Wide)
    {
        SQLLEN length = target.Capacity;
        ConvertWCharToTime(source.Data, source.Size(), Encoding, time, length, listener);
        return length;
    }
    else
    {
        // Receives the fraction the kernel parses, for which SQL_TIME_STRUCT has no field. It is
        // not looked at after the call, so the warning for a dropped fraction has to come from the
        // kernel.
        std::uint32_t fraction = 0;
        ConvertCharToTime(source.Text(), source.Size(), false, 0, &time->hour, &time->minute, &time->second, &fraction,
                          listener);
        return kSizeOf<SQL_TIME_STRUCT>;
    }
}

// Precision is the target's, not the source's: a character column declares no fractional-second
// digits that could limit the result.
template <bool Wide>
TextToTimestamp<Wide>::TextToTimestamp(const SqlTypeMetadata& source, const SqlCTypeMetadata& target)
    : SourceEncoding(source, target), Precision(target.GetPrecision())
{
}

template <bool Wide>
SQLLEN TextToTimestamp<Wide>::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    auto* timestamp = target.As<SQL_TIMESTAMP_STRUCT>();
    if constexpr (Wide)
    {
        SQLLEN length = target.Capacity;
        ConvertWCharToTimestamp(source.Data, source.Size(), Encoding, timestamp, length, Precision, listener);
        return length;
    }
    else
    {
        // Unlike the narrow date and time kernels, this one fills a whole record, fraction
        // included, and takes the precision to which that fraction is kept.
        ConvertCharToTimestamp(source.Text(), source.Size(), false, Precision, timestamp, listener);
        return kSizeOf<SQL_TIMESTAMP_STRUCT>;
    }
}

// Both precisions are settled here, once per step. Kind goes to SecondsPrecisionOf because only
// some kinds have a seconds field for the precision to apply to.
template <SQLINTERVAL Kind, bool Wide>
TextToInterval<Kind, Wide>::TextToInterval(const SqlTypeMetadata& source, const SqlCTypeMetadata& target)
    : SourceEncoding(source, target), LeadingPrecision(LeadingPrecisionOf(target)),
      SecondsPrecision(SecondsPrecisionOf(Kind, target))
{
}

template <SQLINTERVAL Kind, bool Wide>
SQLLEN TextToInterval<Kind, Wide>::operator()(const SourceBytes& source, CTarget target,
                                              IWarningListener& listener) const
{
    // Shared by both branches: for intervals the narrow kernel receives the length too, so neither
    // branch returns a constant size.
    SQLLEN length = target.Capacity;
    auto* interval = target.As<SQL_INTERVAL_STRUCT>();
    if constexpr (Wide)
    {
        // Seconds precision goes before leading precision, the reverse of the order in which the
        // fields are declared. Both are integers, so swapping them would still compile.
        ConvertWCharToInterval(source.Data, source.Size(), Encoding, Kind, interval, length, SecondsPrecision,
                               LeadingPrecision, listener);
    }
    else
    {
        ConvertCharToInterval(source.Text(), source.Size(), Kind, interval, length, SecondsPrecision, LeadingPrecision,
                              listener);
    }
    return length;
}

template <bool Wide>
SQLLEN TextToGuid<Wide>::operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const
{
    // As with intervals, both kernels receive the length, and the capacity is only its starting
    // value.
    SQLLEN length = target.Capacity;
    if constexpr (Wide)
    {
        ConvertWCharToGuidStruct(source.Data, source.Size(), Encoding, target.As<SQLGUID>(), length, listener);
    }
    else
    {
        ConvertCharToGuidStruct(source.Text(), source.Size(), target.As<SQLGUID>(), length, listener);
    }
    return length;
}

// The template bodies live in this source file, so other files can link only to the combinations
// listed here. A new integer type or interval kind used in the conversion table needs its line in
// this list, or the link fails. Each use of the macro yields 29 steps, 13 of them intervals.
#define ORVANE_INSTANTIATE_TEXT_STEPS(Wide)                                                                     \
    template struct TextToBit<Wide>;                                                                            \
    template struct TextToNumeric<Wide>;                                                                        \
    template struct TextToInteger<std::int8_t, Wide>;                                                           \
    template struct TextToInteger<std::int16_t, Wide>;                                                          \
    template struct TextToInteger<std::int32_t, Wide>;                                                          \
    template struct TextToInteger<std::int64_t, Wide>;                                                          \
    template struct TextToInteger<std::uint8_t, Wide>;                                                          \
    template struct TextToInteger<std::uint16_t, Wide>;                                                         \
    template struct TextToInteger<std::uint32_t, Wide>;                                                         \
    template struct TextToInteger<std::uint64_t, Wide>;                                                         \
    template struct TextToFloating<false, Wide>;                                                                \
    template struct TextToFloating<true, Wide>;                                                                 \
    template struct TextToDate<Wide>;                                                                           \
    template struct TextToTime<Wide>;                                                                           \
    template struct TextToTimestamp<Wide>;                                                                      \
    template struct TextToInterval<SQL_IS_YEAR, Wide>;                                                          \
    template struct TextToInterval<SQL_IS_MONTH, Wide>;                                                         \
    template struct TextToInterval<SQL_IS_DAY, Wide>;                                                           \
    template struct TextToInterval<SQL_IS_HOUR, Wide>;                                                          \
    template struct TextToInterval<SQL_IS_MINUTE, Wide>;                                                        \
    template struct TextToInterval<SQL_IS_SECOND, Wide>;                                                        \
    template struct TextToInterval<SQL_IS_YEAR_TO_MONTH, Wide>;                                                 \
    template struct TextToInterval<SQL_IS_DAY_TO_HOUR, Wide>;                                                   \
    template struct TextToInterval<SQL_IS_DAY_TO_MINUTE, Wide>;                                                 \
    template struct TextToInterval<SQL_IS_DAY_TO_SECOND, Wide>;                                                 \
    template struct TextToInterval<SQL_IS_HOUR_TO_MINUTE, Wide>;                                                \
    template struct TextToInterval<SQL_IS_HOUR_TO_SECOND, Wide>;                                                \
    template struct TextToInterval<SQL_IS_MINUTE_TO_SECOND, Wide>;                                              \
    template struct TextToGuid<Wide>;
ORVANE_INSTANTIATE_TEXT_STEPS(false)
ORVANE_INSTANTIATE_TEXT_STEPS(true)
#undef ORVANE_INSTANTIATE_TEXT_STEPS
} // namespace Orvane::Support::SqlToCSteps
