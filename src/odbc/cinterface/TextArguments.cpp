/*
 * Carries text between the application's ANSI or wide buffers and the wide text that the handle
 * methods work with. On the way in, the InputText constructor measures, checks and copies an
 * argument into a wiped buffer, decoding ANSI text first. On the way out, OutputText sizes a wide
 * buffer from the application's buffer length, a handle method fills it, and DeliverText converts
 * the text, works out its full length and reports truncation. Lengths are kept in code units of
 * the driver manager's encoding and become bytes only where the caller counts in bytes.
 */
#include "odbc/cinterface/TextArguments.h"

#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/text/EncodingUtils.h"
#include "support/text/IODBCStringConverter.h"
#include "support/text/Platform.h"
#include "support/text/TextValidity.h"
#include "support/text/orvane_wstring.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <cstring>
#include <string.h>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
[[noreturn]] void ThrowBadLength()
{
    ORVANE_THROW(OdbcError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen"));
}

// Text read with replacement characters would run other SQL than the application wrote.
void RequireWellFormed(const void* text, std::int64_t bytes, EncodingType encoding)
{
    if (!IsWellFormedText(text, static_cast<std::int32_t>(bytes), encoding))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_CHAR_VAL_FOR_CAST, "InvalidCharacterInArgument"));
    }
}

// Overwrites the code units of a string that held the application's text.
void WipeText(orvane_wstring& text)
{
    const std::int32_t length = text.GetLength();
    if (length > 0)
    {
        char16_t* units = text.AcquireBuffer(length * 2);
        ::explicit_bzero(units, static_cast<std::size_t>(length) * 2);
        text.ReleaseBuffer(0);
    }
}

// Code units before the first zero unit, looking at no more than units of them.
std::int64_t BoundedLength(const unsigned char* text, std::int64_t units, std::int32_t unitSize)
{
    // Four zero bytes cover one unit of up to four bytes, so unitSize must not be larger.
    static const unsigned char zero[4] = {};
    for (std::int64_t i = 0; i < units; ++i)
    {
        // Comparing bytes works for each unit size and does not need the text to be aligned.
        if (std::memcmp(text + i * unitSize, zero, static_cast<std::size_t>(unitSize)) == 0)
        {
            return i;
        }
    }
    return units;
}

// The text of a NUL-terminated wide argument, in code units.
std::int64_t MeasureWide(const void* text, std::int32_t unitSize)
{
    // The bound is only the largest 32-bit length, so the caller's text must really be terminated.
    return BoundedLength(static_cast<const unsigned char*>(text), std::numeric_limits<std::int32_t>::max(), unitSize);
}
} // namespace

std::int64_t WithoutTrailingNuls(const void* text, std::int64_t units, std::int32_t unitSize)
{
    static const unsigned char zero[4] = {};
    const auto* bytes = static_cast<const unsigned char*>(text);
    // The count is tested before the read, so text made only of zero units ends at 0 and nothing
    // before its start is read. Zero units inside the text stay: A 0 B 0 0 gives 3.
    while (units > 0 &&
           std::memcmp(bytes + (units - 1) * unitSize, zero, static_cast<std::size_t>(unitSize)) == 0)
    {
        --units;
    }
    return units;
}

std::int32_t WideUnitSize()
{
    // Asked at run time because the driver manager's encoding sets the size: 2 bytes for UTF-16, 4
    // for UTF-32.
    return EncodingUtils::GetCodeUnitSize(orvane_wstring::GetDriverManagerEncoding());
}

WipedBuffer& WipedBuffer::operator=(WipedBuffer&& other) noexcept
{
    // Without this test, assigning a buffer to itself would wipe the bytes it is meant to keep.
    if (this != &other)
    {
        // The old bytes have to be overwritten before the move below lets go of them.
        Wipe();
        m_bytes = std::move(other.m_bytes);
    }
    return *this;
}

WipedBuffer::~WipedBuffer()
{
    Wipe();
}

void WipedBuffer::Wipe() noexcept
{
    if (!m_bytes.empty())
    {
        ::explicit_bzero(m_bytes.data(), m_bytes.size());
    }
}

InputText::InputText(TextForm form, const void* text, std::int64_t length, bool lengthInBytes,
                     std::int64_t limit, InputTextRules rules)
{
    if (text == nullptr)
    {
        // A null text is no error here. Its length is kept, clamped to 32 bits, for the handle
        // method to judge.
        m_length = static_cast<std::int32_t>(std::clamp<std::int64_t>(length, INT32_MIN, INT32_MAX));
        return;
    }
    if (length < 0 && length != SQL_NTS)
    {
        ThrowBadLength();
    }
    const std::int32_t unit = WideUnitSize();
    std::int64_t units = 0;
    if (form == TextForm::kWide)
    {
        // A byte count is rounded down to whole units: 7 bytes with two-byte units give 3.
        units = length == SQL_NTS ? MeasureWide(text, unit) : (lengthInBytes ? length / unit : length);
        if (length != SQL_NTS && rules.dropTrailingNuls)
        {
            units = WithoutTrailingNuls(text, units, unit);
        }
        // The limit applies in the caller's own measure, bytes or units, and is tested before
        // anything is allocated.
        if ((lengthInBytes ? units * unit : units) > limit)
        {
            ThrowBadLength();
        }
        // The extra unit leaves room for a terminator after the copied text.
        m_buffer = WipedBuffer(static_cast<std::size_t>((units + 1) * unit));
        std::memcpy(m_buffer.Data(), text, static_cast<std::size_t>(units * unit));
        if (rules.wholeCharacters)
        {
            // Checks the copy and not the application's memory, so the text that was checked is
            // the text that is used.
            RequireWellFormed(m_buffer.Data(), units * unit, orvane_wstring::GetDriverManagerEncoding());
        }
    }
    else
    {
        std::int64_t bytes = length == SQL_NTS ? std::strlen(static_cast<const char*>(text)) : length;
        if (length != SQL_NTS && rules.dropTrailingNuls)
        {
            bytes = WithoutTrailingNuls(text, bytes, 1);
        }
        // The calls below take a 32-bit length, so a longer text is refused before the casts.
        if (bytes > INT32_MAX)
        {
            ThrowBadLength();
        }
        if (rules.wholeCharacters)
        {
            RequireWellFormed(text, bytes, orvane_wstring::GetAnsiEncoding());
        }
        IODBCStringConverter& converter = Platform::Get().GetODBCStringConverter();
        orvane_wstring decoded;
        converter.ConvertSQLCHARStringToWString(static_cast<const char*>(text), static_cast<std::int32_t>(bytes),
                                                true, decoded);
        // The units are counted first so that the buffer can be sized to fit. The limit below
        // therefore applies to the decoded text, not to its ANSI bytes.
        units = converter.GetLengthAsSQLWCHARString(decoded, false);
        if ((lengthInBytes ? units * unit : units) > limit)
        {
            // Wiped here because the throw skips the WipeText that follows the conversion.
            WipeText(decoded);
            ThrowBadLength();
        }
        m_buffer = WipedBuffer(static_cast<std::size_t>((units + 1) * unit));
        bool truncated = false;
        const std::int64_t written = converter.ConvertWStringToSQLWCHARString(
            decoded, m_buffer.Data(), static_cast<std::int32_t>(units + 1), false, truncated);
        WipeText(decoded);
        // The conversion must yield exactly the units counted before. Anything else would pass
        // altered text to the handle method.
        if (truncated || written != units)
        {
            ORVANE_THROW(OdbcError(DIAG_GENERAL_ERROR, "InputStringToUnicodeConvErr"));
        }
    }
    m_null = false;
    m_length = static_cast<std::int32_t>(lengthInBytes ? units * unit : units);
}

OutputText::OutputText(TextForm form, const void* buffer, std::int64_t bufferLength, bool lengthInBytes,
                       std::int64_t limit, std::int64_t minimumUnits)
    : m_lengthInBytes(lengthInBytes)
{
    if (bufferLength < 0)
    {
        ThrowBadLength();
    }
    const std::int32_t unit = WideUnitSize();
    // An ANSI length is known only from the whole text: with a known room for it, the handle
    // method writes it even when the application asks for the length alone.
    const bool wholeForAnsi = form == TextForm::kAnsi && minimumUnits > 0;
    if ((buffer == nullptr || bufferLength == 0) && !wholeForAnsi)
    {
        // With no buffer to fill, the handle method is asked for the length alone and m_hasBuffer
        // stays unset.
        m_wideLength = static_cast<std::int32_t>(std::min(bufferLength, limit));
        return;
    }
    if (form == TextForm::kWide)
    {
        m_units = lengthInBytes ? bufferLength / unit : bufferLength;
    }
    else
    {
        // One ANSI byte is at most one character, of at most this many code units.
        const std::int64_t perCharacter =
            EncodingUtils::GetMaxCodeUnitsPerChar(orvane_wstring::GetDriverManagerEncoding());
        m_units = bufferLength * perCharacter;
    }
    const std::int64_t unitLimit = lengthInBytes ? limit / unit : limit;
    // Raises the size to minimumUnits, caps it at the limit and keeps at least one unit. A wide
    // buffer of 1 byte with two-byte units gives 0 and becomes 1; a limit of 32767 bytes caps the
    // size at 16383 units.
    m_units = std::max<std::int64_t>(1, std::min(std::max(m_units, minimumUnits), unitLimit));
    m_buffer = WipedBuffer(static_cast<std::size_t>(m_units * unit));
    m_hasBuffer = true;
    m_wideLength = static_cast<std::int32_t>(lengthInBytes ? m_units * unit : m_units);
}

SQLWCHAR* OutputText::WideBuffer() noexcept
{
    return m_hasBuffer ? reinterpret_cast<SQLWCHAR*>(m_buffer.Data()) : nullptr;
}

std::int64_t OutputText::ReadReported(std::size_t width) const noexcept
{
    // A width of 2 selects m_reported16, and other widths select m_reported32.
    return width == 2 ? m_reported16 : m_reported32;
}

std::optional<SQLRETURN> OutputText::DeliverText(SQLRETURN result, TextForm form, void* buffer,
                                                 std::int64_t bufferLength, std::int64_t reported,
                                                 std::int64_t lengthMax, std::int64_t& length,
                                                 DiagManager& diagnostics)
{
    // For other results, such as SQL_ERROR or SQL_NO_DATA, the buffer and length stay untouched,
    // and nullopt tells the caller so.
    if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO && result != SQL_NEED_DATA)
    {
        return std::nullopt;
    }
    if (bufferLength < 0)
    {
        ThrowBadLength();
    }
    const std::int32_t unit = WideUnitSize();
    // The text the handle method wrote, never read past the owned buffer.
    const std::int64_t written = m_hasBuffer ? BoundedLength(m_buffer.Data(), m_units, unit) : 0;
    orvane_wstring text;
    Platform::Get().GetODBCStringConverter().ConvertSQLWCHARStringToWString(
        m_buffer.Data(), static_cast<std::int32_t>(written), false, text);
    // A negative reported length falls back to the units found in the buffer.
    const std::int64_t reportedUnits = reported < 0 ? written : (m_lengthInBytes ? reported / unit : reported);
    // The handle method cut the text into the owned buffer: only its length is whole.
    bool truncated = m_hasBuffer && reportedUnits > written;
    if (buffer != nullptr)
    {
        bool cut = false;
        // No length is requested here, since it could cover only the text that was held; whole is
        // worked out below.
        OrvaneWStringHelper::DoExtract(form, text, !m_lengthInBytes, buffer,
                                       static_cast<std::int32_t>(std::min<std::int64_t>(bufferLength, INT32_MAX)),
                                       nullptr, &cut);
        truncated = truncated || cut;
    }
    std::int64_t whole = 0;
    if (form == TextForm::kWide)
    {
        whole = m_lengthInBytes ? reportedUnits * unit : reportedUnits;
    }
    else
    {
        whole = OrvaneWStringHelper::GetOutputLength(TextForm::kAnsi, text, !m_lengthInBytes);
        // If the held text was cut, the rest cannot be measured in ANSI, so the reported unit
        // count serves as a lower bound. With 19 units held as 19 bytes and 50 reported, the
        // length becomes 50.
        if (reportedUnits > written)
        {
            whole = std::max(whole, reportedUnits);
        }
    }
    WipeText(text);
    // A length the caller's type cannot hold is capped and counts as truncation: 40000 with a
    // maximum of 32767 is reported as 32767.
    if (whole > lengthMax)
    {
        whole = lengthMax;
        truncated = true;
    }
    length = whole;
    return truncated ? PostTruncation(result, diagnostics) : result;
}

SQLRETURN PostTruncation(SQLRETURN result, DiagManager& diagnostics)
{
    // The handle method may have posted 01004 already, and a second record would report the same
    // cut twice.
    if (!diagnostics.HasSqlState(SqlState("01004")))
    {
        diagnostics.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, orvane_wstring("StrRightTruncWarn"), -1, -1);
    }
    // Only SQL_SUCCESS is changed. SQL_NEED_DATA must survive, or the application would not go on
    // to supply its data.
    return result == SQL_SUCCESS ? SQL_SUCCESS_WITH_INFO : result;
}
} // namespace Orvane::ODBC
