/*
 * Parses SQL text into numbers, bits, dates, times, GUIDs, bytes and intervals, and copies text or
 * moves it into another encoding. The parsers read narrow characters, so NarrowWorkBuffer first
 * converts wide text. Most fixed-size results are built by a kernel in a scratch value under
 * StoreUnlessError, while exact numbers go through StoreExactInColumn. Binary and text results are
 * written straight into SqlData, whose length must be set before its buffer is requested. For text
 * to text, the factory function at the end compares the two encodings and chooses the converter.
 */
#include "support/conversion/sql_to_sql/ParseSteps.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/CharacterConverters.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/TextToDateTimeKernels.h"
#include "support/conversion/TextToNumberKernels.h"
#include "support/conversion/c_to_sql/ParseSteps.h"
#include "support/conversion/sql_to_c/IntervalSteps.h"
#include "support/conversion/sql_to_sql/NumberSteps.h"
#include "support/exceptions/ErrorException.h"
#include "support/text/EncodingUtils.h"
#include "support/text/NarrowStringUtils.h"
#include "support/text/Platform.h"
#include "support/text/StreamConverterFactory.h"
#include "support/typed_data/SqlConverterFactory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orvane::Support::SqlToSqlSteps
{
namespace
{
// Hands the kernels' results on, with 22003 (info 2) read as what it means for a text kernel of
// a date, a timestamp or a GUID: the text is no such value (22018).
class MalformedTextListener final : public SimpleWarningListener
{
public:
    // Only the pair of range code and info 2 is replaced; a range result with other overflow info
    // passes unchanged. The swap happens before the base class records the result, so whoever
    // reads this listener afterwards sees the 22018.
    void PostResult(const ConversionResult& result) override
    {
        const bool malformed =
            result.GetResultCode() == kConvCodeNumericOutOfRange && result.GetOverflowInfo() == kInfoNotTold;
        SimpleWarningListener::PostResult(malformed ? ConversionResult::INVALID_CHAR_VAL_FOR_CAST() : result);
    }
};

// Empty text counts as blank, since all_of is true for an empty range. Only the space character
// counts, so a tab makes the text non-blank.
bool IsBlank(const char* text, std::size_t length)
{
    return std::all_of(text, text + length, [](char c) { return c == ' '; });
}
} // namespace

// Converts wide text once into an owned narrow buffer. Narrow text needs no conversion, so in that
// case the constructor only keeps the source.
NarrowWorkBuffer::NarrowWorkBuffer(const SourceBytes& source, bool wide, EncodingType encoding,
                                   IWarningListener& listener)
    : m_source(source), m_wide(wide)
{
    if (!wide)
    {
        return;
    }
    OwnedCharArray narrow;
    ConversionKernels::ConvertWCharToCharBuffer(narrow, source.Data, source.Size(), encoding);
    // An empty buffer, judged by Size and not by Length(), is treated as a failed conversion. The
    // error goes to the listener and m_text is not filled, so the caller has to look at the
    // listener before parsing.
    if (narrow.Size == 0)
    {
        ConversionKernels::PostInvalidCharacterValue(listener);
        return;
    }
    // The length is read while the array is still whole, before its data is moved out.
    m_length = narrow.Length();
    m_text = std::move(narrow.Data);
}

template <typename T>
void ParseInteger<T>::operator()(const char* text, std::size_t length, T& target, const Types&,
                                 IWarningListener& listener) const
{
    // The kernel fills a scratch value and reports to a local listener, so text that fails partway
    // does not leave a half-made number in the target.
    StoreUnlessError(target, listener,
                     [&](T& value, IWarningListener& local)
                     { ConversionKernels::ConvertCharToInteger<T>(text, length, false, &value, local); });
}

template <typename F>
void ParseFloating<F>::operator()(const char* text, std::size_t length, F& target, const Types&,
                                  IWarningListener& listener) const
{
    StoreUnlessError(target, listener,
                     [&](F& value, IWarningListener& local)
                     {
                         // One kernel serves both widths. The pointer, the size and the final flag
                         // all have to come from the same F, or the kernel would write the wrong
                         // number of bytes.
                         ConversionKernels::ConvertCharToDouble(text, length, &value, sizeof(F), local,
                                                                std::is_same_v<F, double>);
                     });
}

void ParseBit::operator()(const char* text, std::size_t length, std::uint8_t& target, const Types&,
                          IWarningListener& listener) const
{
    // Blank text, the empty string included, is refused before the kernel sees it, and the target
    // is not touched.
    if (IsBlank(text, length))
    {
        ConversionKernels::PostInvalidCharacterValue(listener);
        return;
    }
    StoreUnlessError(target, listener,
                     [&](std::uint8_t& value, IWarningListener& local)
                     { ConversionKernels::ConvertCharToBit(text, length, &value, local); });
}

// Parses the text at its own scale first and only then applies the column: "7.121" into precision
// 3, scale 2 is read as 7.121 and stored as 7.12 with a warning. A parse that fails returns false
// and nothing is stored.
void ParseExact::operator()(const char* text, std::size_t length, TDWExactNumericType& target,
                            const Types& types, IWarningListener& listener) const
{
    TDWExactNumericType value;
    std::int16_t digits = 0;
    if (ConversionKernels::ParseCharToExactNumeric(text, length, value, digits, listener))
    {
        StoreExactInColumn(value, types.Target, target, listener);
    }
}

void ParseDate::operator()(const char* text, std::size_t length, TDWDate& target, const Types&,
                           IWarningListener& listener) const
{
    // The special listener turns the kernel's range error for text that is no date into 22018, the
    // invalid cast.
    StoreUnlessError<MalformedTextListener>(target, listener,
                                            [&](TDWDate& value, IWarningListener& local) {
                                                ConversionKernels::ConvertCharToDate(
                                                    text, length, false, &value.Year, &value.Month,
                                                    &value.Day, local);
                                            });
}

void ParseTime::operator()(const char* text, std::size_t length, TDWTime& target, const Types& types,
                           IWarningListener& listener) const
{
    // Unlike dates and timestamps, times use the default listener, so a range error from this
    // kernel keeps its own code.
    StoreUnlessError(target, listener,
                     [&](TDWTime& value, IWarningListener& local)
                     {
                         ConversionKernels::ConvertCharToTime(
                             text, length, false, SecondsPrecisionOf(&types.Target), &value.Hour,
                             &value.Minute, &value.Second, &value.Fraction, local);
                     });
}

void ParseTimestamp::operator()(const char* text, std::size_t length, TDWTimestamp& target,
                                const Types& types, IWarningListener& listener) const
{
    StoreUnlessError<MalformedTextListener>(target, listener,
                                            [&](TDWTimestamp& value, IWarningListener& local)
                                            {
                                                // The kernel fills an ODBC record, which is then
                                                // copied field by field because TDWTimestamp is a
                                                // separate type.
                                                SQL_TIMESTAMP_STRUCT record{};
                                                ConversionKernels::ConvertCharToTimestamp(
                                                    text, length, false, SecondsPrecisionOf(&types.Target),
                                                    &record, local);
                                                // Reset first, so a member that is not assigned
                                                // below holds its default.
                                                value = TDWTimestamp{};
                                                value.Year = record.year;
                                                value.Month = record.month;
                                                value.Day = record.day;
                                                value.Hour = record.hour;
                                                value.Minute = record.minute;
                                                value.Second = record.second;
                                                value.Fraction = record.fraction;
                                            });
}

void ParseGuid::operator()(const char* text, std::size_t length, TDWGuid& target, const Types&,
                           IWarningListener& listener) const
{
    StoreUnlessError<MalformedTextListener>(target, listener,
                                            [&](TDWGuid& value, IWarningListener& local)
                                            {
                                                // The kernel requires this output; it is not used,
                                                // since a GUID has a fixed size.
                                                SQLLEN produced = 0;
                                                ConversionKernels::ConvertCharToGuid(text, length, &value,
                                                                                     produced, local);
                                            });
}

// Reads two hex digits per byte. The whole text is checked before the target is changed, so a bad
// digit beyond the declared length still fails: "4AZZ" into one byte is an error, while "4A6F"
// gives the byte 4A and a truncation warning.
void ParseBinary::operator()(const char* text, std::size_t length, SqlData& target, const Types& types,
                             IWarningListener& listener) const
{
    // An odd number of digits leaves half a byte, and the byte count must fit the 32-bit length of
    // SqlData. Empty text passes and yields zero bytes.
    if (length % 2 != 0 || length / 2 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    {
        ConversionKernels::PostInvalidCharacterValue(listener);
        return;
    }
    for (std::size_t i = 0; i < length; ++i)
    {
        if (HexDigitValue(text[i]) < 0)
        {
            ConversionKernels::PostInvalidCharacterValue(listener);
            return;
        }
    }
    const std::uint32_t declared = types.Target.GetLengthOrIntervalPrecision();
    const std::size_t bytes = length / 2;
    // A declared length of 0 means no limit here, so all bytes are kept.
    const std::size_t kept = declared == 0 ? bytes : std::min<std::size_t>(bytes, declared);
    target.SetLength(static_cast<std::int32_t>(kept));
    auto* out = static_cast<std::uint8_t*>(target.GetBuffer());
    for (std::size_t i = 0; i < kept; ++i)
    {
        // The first digit of a pair is the high half: "4A" is 4 * 16 + 10 = 74. The earlier check
        // guarantees that neither digit value is negative.
        out[i] = static_cast<std::uint8_t>(HexDigitValue(text[2 * i]) * 16 + HexDigitValue(text[2 * i + 1]));
    }
    target.SetConvertedLength(static_cast<std::int32_t>(kept));
    // Compared in bytes, not digits, and posted only after the kept bytes are in place.
    if (kept < bytes)
    {
        ConversionKernels::PostStringRightTruncation(listener);
    }
}

// For seconds kinds this is a read followed by a cut: "1.123456789" into SECOND at seconds
// precision 3 is folded to 1 and 123456789, and the fraction is then rescaled to 123 with a
// truncation warning.
template <SQLINTERVAL Kind, std::size_t N>
void ParseInterval<Kind, N>::operator()(const char* text, std::size_t length, Target& target,
                                        const Types& types, IWarningListener& listener) const
{
    constexpr CToSqlSteps::IntervalShape kShape = CToSqlSteps::ShapeOf(Kind);
    // Read with all nine fraction digits, then cut to the seconds precision: dropped digits are a
    // warning here, not an error.
    CToSqlSteps::IntervalTextFold fold(kShape, types.Target);
    // Replaces the precision the fold took from the column. Kinds without seconds read no fraction
    // digits.
    fold.Precision = kShape.HasSeconds() ? 9 : 0;
    StoreUnlessError(target, listener,
                     [&](Target& value, IWarningListener& local)
                     {
                         // A listener of its own lets the code ask whether the fold failed before
                         // it goes on to the fraction.
                         SimpleWarningListener folded;
                         fold.Fold(text, length, value.Fields, value.IsNegative, folded);
                         if constexpr (kShape.HasSeconds())
                         {
                             // After a failed fold the fields need not hold a usable value, so the
                             // fraction is rescaled only when there was no error.
                             if (!folded.HasError())
                             {
                                 // The fraction is the last field of a seconds kind, and it stands
                                 // at nine digits at this point: half a second is 500000000, which
                                 // becomes 500 at precision 3.
                                 value.Fields[N - 1] = SqlToCSteps::RescaleIntervalFraction(
                                     value.Fields[N - 1], 9, SecondsPrecisionOf(&types.Target),
                                     value.IsNegative != 0, folded);
                             }
                         }
                         // Hands on the outcome of both the fold and the rescaling. The return
                         // value can be ignored because StoreUnlessError judges the local
                         // listener.
                         PassOnKernelResult(folded, local);
                     });
}

void TextCopy::operator()(const SourceBytes& value, SqlData& target, const Types&, IWarningListener&) const
{
    const auto length = static_cast<std::int32_t>(value.Size());
    target.SetLength(length);
    // Empty text skips the copy, since memcpy needs valid pointers even for zero bytes.
    if (length > 0)
    {
        std::memcpy(target.GetBuffer(), value.Data, value.Size());
    }
    target.SetConvertedLength(length);
}

#define ORVANE_INSTANTIATE(T) template struct ParseInteger<T>;
// The parser bodies are in this source file, so a type missing from the list would fail to link
// where it is used.
ORVANE_SQL_TO_SQL_INTEGERS(ORVANE_INSTANTIATE)
#undef ORVANE_INSTANTIATE
template struct ParseFloating<float>;
template struct ParseFloating<double>;
// The second argument counts the fields, with the fraction as one of them: DAY_TO_SECOND has day,
// hour, minute, second and fraction, hence 5. It must match the kind, because the fraction is
// written at N - 1.
template struct ParseInterval<SQL_IS_YEAR, 1>;
template struct ParseInterval<SQL_IS_MONTH, 1>;
template struct ParseInterval<SQL_IS_DAY, 1>;
template struct ParseInterval<SQL_IS_HOUR, 1>;
template struct ParseInterval<SQL_IS_MINUTE, 1>;
template struct ParseInterval<SQL_IS_SECOND, 2>;
template struct ParseInterval<SQL_IS_YEAR_TO_MONTH, 2>;
template struct ParseInterval<SQL_IS_DAY_TO_HOUR, 2>;
template struct ParseInterval<SQL_IS_DAY_TO_MINUTE, 3>;
template struct ParseInterval<SQL_IS_DAY_TO_SECOND, 5>;
template struct ParseInterval<SQL_IS_HOUR_TO_MINUTE, 2>;
template struct ParseInterval<SQL_IS_HOUR_TO_SECOND, 4>;
template struct ParseInterval<SQL_IS_MINUTE_TO_SECOND, 3>;
} // namespace Orvane::Support::SqlToSqlSteps

namespace Orvane::Support
{
namespace
{
// Text in the source's encoding into the target's: sized for the most bytes one character can
// take in the target encoding, then cut to what the stream converter wrote.
void TranscodeText(const SqlToSqlSteps::SourceBytes& value, SqlData& target, EncodingType from,
                   EncodingType to, std::unique_ptr<IStreamConverter>& transcoder, IWarningListener& listener)
{
    // The converter belongs to the caller and is reused as long as the encoding pair stays the
    // same; otherwise a new one is made.
    if (!transcoder || !transcoder->HasEncodings(from, to))
    {
        // Dropped before the attempt, so a failed creation leaves null and not a converter for the
        // previous pair.
        transcoder.reset();
        try
        {
            transcoder = Platform::Get().GetStreamConverterFactory().CreateConverter(from, to, false);
        }
        catch (const ErrorException&)
        {
            // No converter for the pair: reported below.
        }
        if (!transcoder)
        {
            ConversionKernels::PostInvalidCharacterValue(listener);
            return;
        }
    }
    // Counts code units, which is never fewer than the characters. The lower bound of 1 prevents a
    // division by zero should the unit size be reported as 0.
    const std::int64_t characters = value.Size() / std::max(EncodingUtils::GetCodeUnitSize(from), 1);
    // For example, 10 bytes in two-byte units are 5 units; with a target of up to 4 one-byte units
    // per character, the room is 20 bytes. The product is taken in 64 bits and then capped,
    // because SetLength takes a 32-bit length.
    const std::int64_t room = std::min<std::int64_t>(characters * EncodingUtils::GetMaxCodeUnitsPerChar(to) *
                                                         EncodingUtils::GetCodeUnitSize(to),
                                                     std::numeric_limits<std::int32_t>::max());
    target.SetLength(static_cast<std::int32_t>(room));
    SQLLEN produced = 0;
    // With no room, as for empty text, a null pointer is passed in place of the target's buffer.
    ConversionKernels::TranscodeCharData(value.Data, value.Length, from,
                                         room > 0 ? target.GetBuffer() : nullptr, room, to, produced, nullptr,
                                         false, transcoder, listener);
    // The first SetLength reserved the worst case; this one brings the length down to the bytes
    // actually produced.
    target.SetLength(static_cast<std::int32_t>(produced));
    target.SetConvertedLength(static_cast<std::int32_t>(produced));
}

// Gives TranscodeText the Source, Target and call operator that ConvertSqlValue works with, taking
// both encodings from the types.
struct TranscodedText
{
    using Source = SqlToSqlSteps::SourceBytes;
    using Target = VarLengthBytes;
    // A reference, so a converter made for one value outlives this short-lived object and is there
    // for the next.
    std::unique_ptr<IStreamConverter>& Transcoder;
    void operator()(const Source& value, SqlData& target, const SqlToSqlSteps::Types& types,
                    IWarningListener& listener) const
    {
        TranscodeText(value, target, types.SourceEncoding, types.Target.GetEncoding(), Transcoder, listener);
    }
};
} // namespace

// Lends m_transcoder to each call, so successive values with the same encodings share one stream
// converter. Calls on one instance therefore share mutable state.
std::unique_ptr<ConversionResult> CharToFromWCharSqlToSqlConverter::Convert(SqlData& source, SqlData& target)
{
    return ConvertSqlValue(source, target, TranscodedText{m_transcoder});
}

// Only equality of the encodings decides. Despite its name, the second converter also serves two
// different narrow encodings, since it transcodes whatever pair the metadata gives.
void SqlConverterFactory::CreateCharToCharSqlToSqlConverter(std::unique_ptr<ISqlToSqlConverter>& out,
                                                            const SqlTypeMetadata& source,
                                                            const SqlTypeMetadata& target)
{
    if (source.GetEncoding() == target.GetEncoding())
    {
        out = std::make_unique<CharToCharIdentEncSqlToSqlConverter>();
    }
    else
    {
        out = std::make_unique<CharToFromWCharSqlToSqlConverter>();
    }
}
} // namespace Orvane::Support
