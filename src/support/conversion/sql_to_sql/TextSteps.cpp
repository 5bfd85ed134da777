/*
 * Writes SQL values as narrow text into a caller's buffer and places such text in a character
 * target, widening it where the target is wide. Each writer returns the length of its text, or -1
 * once it has posted an error. Writers backed by a kernel go through KernelText, which keeps the
 * kernel's result apart until it is known whether it is an error. TextFitsSqlValue has to accept a
 * length before WriteNarrowTextToSqlData gets it, because the latter narrows byte counts to 32
 * bits unchecked. The writers hold no state and take precisions from the source description at
 * each call.
 */
#include "support/conversion/sql_to_sql/TextSteps.h"

#include "support/conversion/ApproximateNumericKernels.h"
#include "support/conversion/DateTimeKernels.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/IntegerKernels.h"
#include "support/conversion/IntervalKernels.h"
#include "support/conversion/IntervalRecords.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/c_to_sql/IntervalShape.h"
#include "support/conversion/c_to_sql/TextSteps.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/EncodingUtils.h"

#include <limits>

namespace Orvane::Support::SqlToSqlSteps
{
// Heap memory is taken only when the room exceeds the local array; a room of exactly its size
// still uses the array.
TextScratch::TextScratch(std::size_t room)
{
    if (room > sizeof(m_local))
    {
        m_heap = std::make_unique<char[]>(room);
    }
}

// Dividing the limit avoids the overflow that multiplying the length could cause. With a unit of 2
// the largest length is (2147483647 - 2) / 2 = 1073741822, which needs 2147483646 bytes with its
// terminator. A false result comes with a posted error, so the caller must write nothing.
bool TextFitsSqlValue(std::size_t length, bool wide, const Types& types, IWarningListener& listener)
{
    const auto unit = static_cast<std::size_t>(CToSqlSteps::PlacementFor(wide, types.Target).Unit);
    // The bytes of the text and of the terminator unit a wide text is widened with.
    if (length > (static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - unit) / unit)
    {
        listener.PostResult(ConversionResult::STRING_RIGHT_TRUNCATION_ERROR());
        return false;
    }
    return true;
}

// Sizes the target for the whole text, places it, then sets the lengths to what was really placed.
// Five characters with a wide unit of 2 give 10 bytes and a room of 12; the data length ends as
// 10, or as 12 with countTerminator, and the converted length is 10 both times.
void WriteNarrowTextToSqlData(const char* text, std::int32_t length, bool wide, SqlData& target,
                              const Types& types, IWarningListener& listener, bool countTerminator)
{
    const CToSqlSteps::TextPlacement placement = CToSqlSteps::PlacementFor(wide, types.Target);
    const std::int64_t bytes = static_cast<std::int64_t>(length) * placement.Unit;
    // A wide text is widened with its terminator unit, which the lengths do not count unless
    // countTerminator asks the data length to.
    const auto room = static_cast<std::int32_t>(wide || countTerminator ? bytes + placement.Unit : bytes);
    // Must come before GetBuffer is called, since sizing may change the buffer.
    target.SetLength(room);
    const std::int64_t placed =
        placement.Place(text, length, CToSqlSteps::SqlTarget{target.GetBuffer(), room}, listener);
    std::int64_t stored = placed;
    // Text that was cut has placed fewer bytes than it needs, so no terminator is added or counted
    // for it.
    if (countTerminator && placed == bytes)
    {
        if (!wide)
        {
            // Only wide text is placed with its terminator. For narrow text it is written here,
            // into the extra byte that countTerminator reserved above.
            static_cast<char*>(target.GetBuffer())[placed] = '\0';
        }
        stored += placement.Unit;
    }
    // Takes back the room that was reserved but not used, such as an uncounted wide terminator.
    target.SetLength(static_cast<std::int32_t>(stored));
    target.SetConvertedLength(static_cast<std::int32_t>(placed));
}

namespace
{
// The kernels' narrow text: the length holds the room on entry and the text's length after.
template <typename Kernel>
std::int32_t KernelText(char* text, std::size_t room, IWarningListener& listener, Kernel&& kernel)
{
    // A listener of its own makes the error test below speak of this kernel call alone, not of
    // something posted earlier.
    SimpleWarningListener local;
    SQLLEN length = static_cast<SQLLEN>(room);
    kernel(text, length, local);
    // A warning is passed on too, but the text and its length stay valid; only an error gives -1.
    if (PassOnKernelResult(local, listener))
    {
        return -1;
    }
    return static_cast<std::int32_t>(length);
}

// Takes 0 to 9 digits: 0 gives 1, and 9 gives 1000000000, which still fits 32 bits, while 10 would
// overflow. SecondsPrecisionOf keeps its result in that range.
std::uint32_t PowerOfTen(std::int16_t digits)
{
    std::uint32_t power = 1;
    for (std::int16_t i = 0; i < digits; ++i)
    {
        power *= 10;
    }
    return power;
}
} // namespace

template <typename T>
std::int32_t IntegerWriter<T>::Write(const T& value, const Types&, char* text, std::size_t room,
                                     IWarningListener& listener) const
{
    return KernelText(text, room, listener,
                      [&](char* out, SQLLEN& length, IWarningListener& local)
                      { ConversionKernels::ConvertIntegerToChar<T>(&value, out, length, local); });
}

std::int32_t BitWriter::Write(const std::uint8_t& value, const Types&, char* text, std::size_t,
                              IWarningListener&) const
{
    // Any value but 0 is written as 1. The room is not checked, so the buffer needs at least one
    // byte, and no terminator is written.
    text[0] = value != 0 ? '1' : '0';
    return 1;
}

std::int32_t ExactWriter::Write(const TDWExactNumericType& value, const Types&, char* text, std::size_t room,
                                IWarningListener& listener) const
{
    return KernelText(text, room, listener,
                      [&](char* out, SQLLEN& length, IWarningListener& local)
                      { ConversionKernels::ConvertExactNumericToChar(value, out, length, local, true); });
}

template <typename F>
std::int32_t FloatingWriter<F>::Write(const F& value, const Types&, char* text, std::size_t room,
                                      IWarningListener& listener) const
{
    return KernelText(text, room, listener,
                      [&](char* out, SQLLEN& length, IWarningListener& local)
                      { ConversionKernels::ConvertFloatingToChar<F>(&value, out, length, local); });
}

std::int32_t DateWriter::Write(const TDWDate& value, const Types&, char* text, std::size_t room,
                               IWarningListener& listener) const
{
    return KernelText(text, room, listener,
                      [&](char* out, SQLLEN& length, IWarningListener& local)
                      { ConversionKernels::ConvertDateToChar(value, out, length, local); });
}

std::int32_t TimeWriter::Write(const TDWTime& value, const Types& types, char* text, std::size_t room,
                               IWarningListener& listener) const
{
    // The fields are checked before the kernel runs, so a record out of range posts an overflow
    // and produces no text.
    if (!TDWTime::IsValid(value.Hour, value.Minute, value.Second, value.Fraction))
    {
        listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
        return -1;
    }
    return KernelText(text, room, listener,
                      [&](char* out, SQLLEN& length, IWarningListener& local) {
                          // The fraction digits follow the source column's precision, not the
                          // target's; without a source description the precision is 0.
                          ConversionKernels::ConvertTimeToChar(value, SecondsPrecisionOf(types.Source), out,
                                                               length, local);
                      });
}

std::int32_t TimestampWriter::Write(const TDWTimestamp& value, const Types& types, char* text,
                                    std::size_t room, IWarningListener& listener) const
{
    if (!value.IsValid())
    {
        listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
        return -1;
    }
    return KernelText(text, room, listener,
                      [&](char* out, SQLLEN& length, IWarningListener& local) {
                          ConversionKernels::ConvertTimestampToChar(value, SecondsPrecisionOf(types.Source),
                                                                    out, length, local);
                      });
}

std::int32_t GuidWriter::Write(const TDWGuid& value, const Types&, char* text, std::size_t,
                               IWarningListener&) const
{
    value.ToCharBuffer(text, true);
    // The length is fixed: 32 hexadecimal digits and 4 hyphens. The room is ignored, so the
    // caller's buffer must be large enough for what ToCharBuffer writes.
    return 36;
}

std::int32_t BinaryWriter::Write(const SourceBytes& value, const Types&, char* text, std::size_t room,
                                 IWarningListener& listener) const
{
    return KernelText(
        text, room, listener,
        [&](char* out, SQLLEN& length, IWarningListener& local)
        { ConversionKernels::ConvertBinaryToChar(value.Data, value.Length, out, length, local); });
}

template <std::size_t N, SQLINTERVAL Kind>
std::int32_t IntervalWriter<N, Kind>::Write(const Source& value, const Types& types, char* text,
                                            std::size_t room, IWarningListener& listener) const
{
    constexpr CToSqlSteps::IntervalShape kShape = CToSqlSteps::ShapeOf(Kind);
    const std::int16_t seconds = kShape.HasSeconds() ? SecondsPrecisionOf(types.Source) : 0;
    // Without a source description the leading field may have up to 9 digits, while the seconds
    // precision above falls to 0.
    const std::uint32_t leading = types.Source != nullptr ? LeadingPrecisionOf(*types.Source) : 9;
    // Starts after the leading field, which is bound by the column's precision and tested further
    // down. Fields are stored from the kind's first part on, hence the subtraction: for
    // SQL_IS_HOUR_TO_SECOND the minute is Fields[1] and the second Fields[2]. The fraction in
    // Fields[3] has no position of its own and is tested separately.
    for (std::uint8_t position = kShape.First + 1; position <= kShape.Last; ++position)
    {
        if (value.Fields[position - kShape.First] > CToSqlSteps::FieldLimit(kShape, position))
        {
            listener.PostResult(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold));
            return -1;
        }
    }
    // The fraction is the last field and counts units of the seconds precision. With precision 3
    // the bound is 1000, so 999 passes and 1000 overflows; with precision 0 only 0 passes.
    if (kShape.HasSeconds() && value.Fields[N - 1] >= PowerOfTen(seconds))
    {
        listener.PostResult(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold));
        return -1;
    }
    // Tested last, and with a result of its own: a leading field too long for the column is told
    // apart from a later field out of range.
    if (!ConversionKernels::LeadingFieldFits(value.Fields[0], leading))
    {
        listener.PostResult(ConversionResult::INVALID_LEADING_PRECISION());
        return -1;
    }
    return KernelText(text, room, listener,
                      [&](char* out, SQLLEN& length, IWarningListener& local)
                      {
                          ConversionKernels::ConvertIntervalToChar(
                              value.Fields, value.IsNegative != 0, Kind, out, length,
                              static_cast<std::int32_t>(leading), seconds, local);
                      });
}

#define ORVANE_INSTANTIATE(T) template struct IntegerWriter<T>;
ORVANE_SQL_TO_SQL_INTEGERS(ORVANE_INSTANTIATE)
#undef ORVANE_INSTANTIATE
template struct FloatingWriter<float>;
template struct FloatingWriter<double>;
// The writer bodies are defined in this source file, so each pair that a cell uses must be listed
// here or it will not link. The number must match the stored fields of the kind's record: 5 for
// SQL_IS_DAY_TO_SECOND, with the fraction as the fifth.
template struct IntervalWriter<1, SQL_IS_YEAR>;
template struct IntervalWriter<1, SQL_IS_MONTH>;
template struct IntervalWriter<1, SQL_IS_DAY>;
template struct IntervalWriter<1, SQL_IS_HOUR>;
template struct IntervalWriter<1, SQL_IS_MINUTE>;
template struct IntervalWriter<2, SQL_IS_SECOND>;
template struct IntervalWriter<2, SQL_IS_YEAR_TO_MONTH>;
template struct IntervalWriter<2, SQL_IS_DAY_TO_HOUR>;
template struct IntervalWriter<3, SQL_IS_DAY_TO_MINUTE>;
template struct IntervalWriter<5, SQL_IS_DAY_TO_SECOND>;
template struct IntervalWriter<2, SQL_IS_HOUR_TO_MINUTE>;
template struct IntervalWriter<4, SQL_IS_HOUR_TO_SECOND>;
template struct IntervalWriter<3, SQL_IS_MINUTE_TO_SECOND>;
} // namespace Orvane::Support::SqlToSqlSteps
