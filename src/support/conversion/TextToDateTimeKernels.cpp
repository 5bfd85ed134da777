/*
 * Reads text into date, time, timestamp and GUID values. The narrow kernels share one path: trim
 * blanks, refuse empty text, strip an ODBC escape, parse, and then deal with parts the target
 * cannot hold. They return nothing, so the caller learns of a refusal or a dropped part only
 * through the listener. Dates and times all go through one TDWTimestamp, which is why the date and
 * time kernels also look at the text itself to see which part was really written. The wide kernels
 * narrow their text first and then call the narrow ones with strict off.
 */
#include "support/conversion/TextToDateTimeKernels.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/KernelText.h"
#include "support/typed_data/TDWTimestamp.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Orvane::Support::ConversionKernels
{
namespace
{
// Indexed by precision: the entry is ten to the power of 9 minus the precision, which is the
// weight of the last digit kept in a fraction counted in billionths. Precision 3 gives 1,000,000.
constexpr std::uint32_t kFractionDivisors[10] = {1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 100'000,
                                                 10'000,        1'000,       100,        10,        1};

// The text between an escape's opening and "'}", when the text is that escape and longer than
// 'minimum'.
bool Unescape(std::string_view& text, std::string_view opening, std::size_t minimum)
{
    // The minimum is one less than the shortest full escape: {d '2024-01-31'} has 16 characters,
    // passes 15 and leaves 10. It also covers the opening and the closing together, so the length
    // below cannot wrap. On failure the text stays untouched, so a caller can try another opening.
    if (text.size() > minimum && StartsWith(text, opening) && EndsWith(text, "'}"))
    {
        text = text.substr(opening.size(), text.size() - opening.size() - 2);
        return true;
    }
    return false;
}

// Empty text and broken escapes of DATE and TIMESTAMP: 22003 (info 2), or 22018 when strict.
void PostNoValue(IWarningListener& listener, bool strict)
{
    if (strict)
    {
        PostInvalidCharacterValue(listener);
    }
    else
    {
        PostTargetTooShort(listener);
    }
}

bool ParseValid(std::string_view text, TDWTimestamp& value)
{
    value.ParseDatePart(text.data(), text.size());
    return value.IsValid();
}

// The dash after a four-digit year is at index 4, or at 5 behind a leading minus. This tells a
// written date from a time alone, which the parser completes with a date of its own.
bool HasDatePart(std::string_view text)
{
    const std::size_t dash = !text.empty() && text[0] == '-' ? 5 : 4;
    return text.size() > dash && text[dash] == '-';
}

// Fraction digits beyond the precision: cut with 01S07, or kept with 22008 when strict. Returns
// the fraction to store.
std::uint32_t CheckFraction(std::string_view text, std::uint32_t fraction, bool strict, std::int16_t precision,
                            IWarningListener& listener)
{
    // The text must already be trimmed and unescaped, because everything after the last point
    // counts as a digit, a closing quote included.
    const std::size_t point = text.rfind('.');
    const std::size_t digits = point == std::string_view::npos ? 0 : text.size() - point - 1;
    const std::int16_t p = std::clamp<std::int16_t>(precision, 0, 9);
    if (digits <= static_cast<std::size_t>(p))
    {
        return fraction;
    }
    // What lies below the last kept digit. With precision 3, .123456 is 123,456,000 and leaves a
    // rest of 456,000, so 123,000,000 is stored. Surplus zeros, as in .500 at precision 1, leave
    // no rest and post nothing.
    const std::uint32_t rest = fraction % kFractionDivisors[p];
    if (rest == 0)
    {
        return fraction;
    }
    if (strict)
    {
        listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
        return fraction;
    }
    // A date or time value has no sign here, so the truncation is posted as that of a non-negative
    // value.
    PostFractionalTruncation(listener, false);
    return fraction - rest;
}

// Runs the kernel on a narrow copy that lives only for this call, so the kernel must not keep the
// pointer. If there is no copy, 22018 is posted and the kernel is not called.
template <typename Narrow>
void WithNarrowText(const void* text, std::size_t byteLength, EncodingType encoding, IWarningListener& listener,
                    Narrow&& narrowKernel)
{
    OwnedCharArray narrow;
    ConvertWCharToCharBuffer(narrow, text, byteLength, encoding);
    if (!narrow.Data)
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    narrowKernel(narrow.Data.get(), narrow.Length());
}
} // namespace

void ConvertCharToDate(const char* text, std::size_t length, bool strict, std::int16_t* year, std::uint16_t* month,
                       std::uint16_t* day, IWarningListener& listener)
{
    const std::string_view whole(text, text == nullptr ? 0 : length);
    std::string_view value = TrimBlanks(whole);
    if (value.empty())
    {
        PostNoValue(listener, strict);
        return;
    }
    // The openings are tried in turn, and the text is refused only when neither matches. The {ts
    // '...'} form is allowed too; its time part is judged after the parse.
    if (whole[0] == '{' && !Unescape(value, "{d '", 15) && !Unescape(value, "{ts '", 25))
    {
        PostNoValue(listener, strict);
        return;
    }
    TDWTimestamp parsed;
    if (!ParseValid(value, parsed) || !HasDatePart(value))
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    *year = parsed.Year;
    *month = parsed.Month;
    *day = parsed.Day;
    // The date is already stored at this point, so even the strict error leaves it in the outputs.
    if (parsed.Hour != 0 || parsed.Minute != 0 || parsed.Second != 0 || parsed.Fraction != 0)
    {
        if (strict)
        {
            listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
        }
        else
        {
            PostFractionalTruncation(listener, false);
        }
    }
}

void ConvertCharToTime(const char* text, std::size_t length, bool strict, std::int16_t precision,
                       std::uint16_t* hour, std::uint16_t* minute, std::uint16_t* second, std::uint32_t* fraction,
                       IWarningListener& listener)
{
    std::string_view value = TrimBlanks(std::string_view(text, text == nullptr ? 0 : length));
    if (value.empty())
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    // The shortest time escape, {t '10:20:30'}, has 14 characters and so passes 13.
    if (value[0] == '{' && !Unescape(value, "{t '", 13) && !Unescape(value, "{ts '", 25))
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    TDWTimestamp parsed;
    // A date alone parses as midnight, so an all-zero time counts only if the text has a colon:
    // 00:00:00 is accepted, 2024-01-31 is refused.
    if (!ParseValid(value, parsed) ||
        (parsed.Hour == 0 && parsed.Minute == 0 && parsed.Second == 0 && value.find(':') == std::string_view::npos))
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    *hour = parsed.Hour;
    *minute = parsed.Minute;
    *second = parsed.Second;
    *fraction = parsed.Fraction;
    *fraction = CheckFraction(value, parsed.Fraction, strict, precision, listener);
}

void ConvertCharToTimestamp(const char* text, std::size_t length, bool strict, std::int16_t precision,
                            SQL_TIMESTAMP_STRUCT* target, IWarningListener& listener)
{
    const std::string_view whole(text, text == nullptr ? 0 : length);
    std::string_view value = TrimBlanks(whole);
    if (value.empty())
    {
        PostNoValue(listener, strict);
        return;
    }
    if (whole[0] == '{' && value.size() > 25 && !Unescape(value, "{ts '", 25))
    {
        PostNoValue(listener, strict);
        return;
    }
    TDWTimestamp parsed;
    if (!ParseValid(value, parsed))
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    // The target is written only after a valid parse; each refusal above leaves it as the caller
    // gave it.
    target->year = parsed.Year;
    target->month = parsed.Month;
    target->day = parsed.Day;
    target->hour = parsed.Hour;
    target->minute = parsed.Minute;
    target->second = parsed.Second;
    target->fraction = parsed.Fraction == 0 ? 0 : CheckFraction(value, parsed.Fraction, strict, precision, listener);
}

void ConvertCharToGuid(const char* text, std::size_t length, TDWGuid* target, SQLLEN& producedLength,
                       IWarningListener& listener)
{
    std::string_view value = TrimBlanks(std::string_view(text, text == nullptr ? 0 : length));
    // Only a braced text longer than 44 characters must be an escape, since {guid '...'} around 36
    // characters has 45. A shorter one, such as a GUID in plain braces with 38, goes to Set with
    // its braces on.
    if (value.empty() || (value[0] == '{' && value.size() > 44 && !Unescape(value, "{guid '", 44)))
    {
        PostTargetTooShort(listener);
        return;
    }
    if (!target->Set(value.data(), value.size(), false) || !target->Valid)
    {
        PostTargetTooShort(listener);
        return;
    }
    producedLength = sizeof(TDWGuid);
}

void ConvertCharToGuidStruct(const char* text, std::size_t length, SQLGUID* target, SQLLEN& producedLength,
                             IWarningListener& listener)
{
    TDWGuid guid;
    SQLLEN guidLength = 0;
    // The length this call produces is that of TDWGuid, not of SQLGUID, so it goes to a local and
    // is dropped. The call has also posted any error, so nothing more is posted here.
    ConvertCharToGuid(text, length, &guid, guidLength, listener);
    if (guid.Valid)
    {
        *target = guid.ToSqlGuid();
    }
    // Set on both paths, also when the text was refused and the target was not written.
    producedLength = sizeof(SQLGUID);
}

void ConvertWCharToDate(const void* text, std::size_t byteLength, EncodingType encoding, SQL_DATE_STRUCT* target,
                        SQLLEN& producedLength, IWarningListener& listener)
{
    producedLength = sizeof(SQL_DATE_STRUCT);
    SQL_DATE_STRUCT scratch{};
    // The scratch record stands in for a null target, so the text is still parsed and its results
    // are posted. The length is set before the narrowing and so holds even if that fails.
    SQL_DATE_STRUCT& out = target != nullptr ? *target : scratch;
    WithNarrowText(text, byteLength, encoding, listener, [&](const char* narrow, std::size_t n)
                   { ConvertCharToDate(narrow, n, false, &out.year, &out.month, &out.day, listener); });
}

void ConvertWCharToTime(const void* text, std::size_t byteLength, EncodingType encoding, SQL_TIME_STRUCT* target,
                        SQLLEN& producedLength, IWarningListener& listener)
{
    producedLength = sizeof(SQL_TIME_STRUCT);
    SQL_TIME_STRUCT scratch{};
    SQL_TIME_STRUCT& out = target != nullptr ? *target : scratch;
    // SQL_TIME_STRUCT has no field for a fraction. It is read into this local with precision 0, so
    // that dropping it is still reported.
    std::uint32_t fraction = 0;
    WithNarrowText(text, byteLength, encoding, listener, [&](const char* narrow, std::size_t n)
                   { ConvertCharToTime(narrow, n, false, 0, &out.hour, &out.minute, &out.second, &fraction, listener); });
}

void ConvertWCharToTimestamp(const void* text, std::size_t byteLength, EncodingType encoding,
                             SQL_TIMESTAMP_STRUCT* target, SQLLEN& producedLength, std::int16_t precision,
                             IWarningListener& listener)
{
    producedLength = sizeof(SQL_TIMESTAMP_STRUCT);
    SQL_TIMESTAMP_STRUCT scratch{};
    SQL_TIMESTAMP_STRUCT* out = target != nullptr ? target : &scratch;
    WithNarrowText(text, byteLength, encoding, listener, [&](const char* narrow, std::size_t n)
                   { ConvertCharToTimestamp(narrow, n, false, precision, out, listener); });
}

// There is no scratch record here, so a valid GUID needs a target that is not null. The length is
// set inside the narrow kernel and stays unchanged when the narrowing fails.
void ConvertWCharToGuidStruct(const void* text, std::size_t byteLength, EncodingType encoding, SQLGUID* target,
                              SQLLEN& producedLength, IWarningListener& listener)
{
    WithNarrowText(text, byteLength, encoding, listener, [&](const char* narrow, std::size_t n)
                   { ConvertCharToGuidStruct(narrow, n, target, producedLength, listener); });
}
} // namespace Orvane::Support::ConversionKernels
