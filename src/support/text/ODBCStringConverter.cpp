#include "support/text/ODBCStringConverter.h"

#include "support/text/EncodingUtils.h"
#include "support/text/IWideStringConverter.h"
#include "support/utilities/MemUtils.h"
#include "support/text/TextErrors.h"
#include "support/text/WideStringConverter.h"
#include "support/text/orvane_wstring.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>

namespace Orvane::Support
{
namespace
{
constexpr std::int32_t kNts = -3; // SQL_NTS

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Every surrogate pairs up: copying the units is then what ICU's UTF-16LE converter would write.
bool HasOnlyPairedSurrogates(const char16_t* text, std::int32_t length)
{
    for (std::int32_t i = 0; i < length; ++i)
    {
        if (IsHighSurrogate(text[i]) && i + 1 < length && IsLowSurrogate(text[i + 1]))
        {
            ++i;
        }
        else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

ODBCStringConverter::ODBCStringConverter(IWideStringConverter& wideConverter)
    : m_wideConverter(wideConverter), m_encoding(orvane_wstring::GetDriverManagerEncoding()),
      m_unitSize(EncodingUtils::GetCodeUnitSize(m_encoding)),
      m_maxUnitsPerChar(EncodingUtils::GetMaxCodeUnitsPerChar(m_encoding)),
      m_maxBytesPerChar(m_unitSize * m_maxUnitsPerChar), m_converter(OpenIcuConverter(m_encoding))
{
}

ODBCStringConverter::~ODBCStringConverter()
{
    ucnv_close(m_converter);
}

std::int32_t ODBCStringConverter::ConvertWStringToSQLWCHARString(const orvane_wstring& text, void* target,
                                                                 std::int32_t bufferLength, bool lengthInBytes,
                                                                 bool& truncated)
{
    // SQL_NTS would measure the capacity from whatever the output buffer holds: rejected with
    // every other negative length.
    if (bufferLength < 0)
    {
        ThrowTextError("ICUConvErrNotRecog");
    }
    truncated = true;
    if (bufferLength == 0)
    {
        return 0;
    }
    std::int64_t capacity = lengthInBytes ? bufferLength : std::int64_t(bufferLength) * m_unitSize;
    capacity = std::min<std::int64_t>(capacity, std::int64_t(m_maxBytesPerChar) * (text.GetLength() + 1));
    if (capacity < m_unitSize)
    {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(target);
    std::int32_t written = 0;
    if (text.IsNull())
    {
        truncated = false;
    }
    else if (m_encoding == kEncUtf16Le && HasOnlyPairedSurrogates(text.GetBuffer(), text.GetLength()))
    {
        // The wide string's own form: copy whole characters, keeping room for the terminator.
        std::int32_t units = static_cast<std::int32_t>(capacity / 2) - 1;
        truncated = units < text.GetLength();
        if (truncated && units > 0 && IsHighSurrogate(text.GetBuffer()[units - 1]))
        {
            --units;
        }
        units = std::min(units, text.GetLength());
        written = 2 * units;
        MemCopy(out, static_cast<std::size_t>(capacity), text.GetBuffer(), static_cast<std::size_t>(written));
    }
    else
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        written = ConvertWithIcu(text.GetBuffer(), text.GetLength(), out, static_cast<std::int32_t>(capacity),
                                 truncated);
    }
    MemFill(out + written, 0, static_cast<std::size_t>(m_unitSize));
    return lengthInBytes ? written : written / m_unitSize;
}

// Whole characters only: a bulk step that keeps room for one more character and the terminator,
// then one code unit at a time, taking back the bytes of a character that overflowed. Every call
// starts from a clean converter and ends with a flush, so a high surrogate at the end of the text
// gets the encoding's substitute here and never reaches the next text.
std::int32_t ODBCStringConverter::ConvertWithIcu(const char16_t* text, std::int32_t length, unsigned char* target,
                                                 std::int32_t capacity, bool& truncated)
{
    ucnv_resetFromUnicode(m_converter);
    const char16_t* source = text;
    const char16_t* sourceEnd = text + length;
    char* out = reinterpret_cast<char*>(target);
    char* const limit = reinterpret_cast<char*>(target) + capacity - m_unitSize;
    UErrorCode status = U_ZERO_ERROR;
    if (capacity > m_maxBytesPerChar + m_unitSize)
    {
        char* const bulkLimit = out + capacity - m_maxBytesPerChar - m_unitSize;
        ucnv_fromUnicode(m_converter, &out, bulkLimit, &source, sourceEnd, nullptr, false, &status);
        if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
        {
            ThrowTextError("ICUConvErrNotRecog");
        }
    }
    status = U_ZERO_ERROR;
    ucnv_fromUnicode(m_converter, &out, limit, &source, source, nullptr, false, &status);
    if (U_FAILURE(status))
    {
        ThrowTextError("ICUConvErr");
    }
    truncated = false;
    while (source < sourceEnd)
    {
        if (out == limit)
        {
            truncated = true;
            break;
        }
        if (!ConvertStep(source, source + 1, out, limit, false))
        {
            truncated = true;
            break;
        }
    }
    // A pending high surrogate becomes its substitute, if that still fits.
    if (!truncated && !ConvertStep(source, source, out, limit, true))
    {
        truncated = true;
    }
    return static_cast<std::int32_t>(out - reinterpret_cast<char*>(target));
}

bool ODBCStringConverter::ConvertStep(const char16_t*& source, const char16_t* sourceEnd, char*& out,
                                      char* limit, bool flush)
{
    char* const before = out;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(m_converter, &out, limit, &source, sourceEnd, nullptr, flush, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR)
    {
        std::memset(before, 0, static_cast<std::size_t>(out - before));
        out = before;
        return false;
    }
    if (U_FAILURE(status))
    {
        ThrowTextError("ICUConvErrNotRecog");
    }
    return true;
}

std::int32_t ODBCStringConverter::GetLengthAsSQLWCHARString(const orvane_wstring& text, bool inBytes)
{
    if (text.IsNull())
    {
        return 0;
    }
    std::int32_t bytes = 0;
    if (m_encoding == kEncUtf16Le)
    {
        bytes = text.GetLengthInBytes(); // ICU writes one unit for every unpaired surrogate too
    }
    else
    {
        // The measure converts from a clean state and flushes, as the conversion does.
        const std::lock_guard<std::mutex> guard(m_lock);
        ucnv_resetFromUnicode(m_converter);
        UErrorCode status = U_ZERO_ERROR;
        bytes = text.GetUnicodeString()->extract(nullptr, 0, m_converter, status);
        if (status != U_ZERO_ERROR && status != U_BUFFER_OVERFLOW_ERROR && status != U_STRING_NOT_TERMINATED_WARNING)
        {
            ThrowTextError("ICUConvErrNotRecog");
        }
    }
    if (bytes % m_unitSize != 0)
    {
        ThrowTextError("StrByteAlignErr");
    }
    return inBytes ? bytes : bytes / m_unitSize;
}

void ODBCStringConverter::ConvertSQLWCHARStringToWString(const void* text, std::int32_t length,
                                                         bool lengthInBytes, orvane_wstring& out)
{
    if (text == nullptr)
    {
        out.Clear();
        return;
    }
    std::int32_t bytes = length;
    if (length == kNts)
    {
        bytes = m_wideConverter.GetNulTerminatedStringLength(text, m_encoding);
    }
    else if (!lengthInBytes)
    {
        bytes = length * m_unitSize;
    }
    m_wideConverter.ConvertToWString(text, bytes, m_encoding, out);
}

void ODBCStringConverter::ConvertSQLCHARStringToWString(const char* text, std::int32_t length, bool,
                                                        orvane_wstring& out)
{
    if (text == nullptr)
    {
        out.Clear();
        return;
    }
    const std::int32_t bytes = length == kNts ? static_cast<std::int32_t>(std::strlen(text)) : length;
    m_wideConverter.ConvertToWString(text, bytes, orvane_wstring::GetAnsiEncoding(), out);
}

std::int32_t ODBCStringConverter::GetSQLCHARToSQLWCHARMaxBufferLength(const char* text, std::int32_t length,
                                                                      bool inBytes, bool addNul)
{
    if (text == nullptr)
    {
        ThrowTextError("InvalidNullParam");
    }
    if (length < 0 && length != kNts)
    {
        ThrowTextError("TextLengthOutOfRange");
    }
    // In 64 bits: a capacity that a 32-bit length cannot hold is refused, not wrapped.
    const std::int64_t chars = (length == kNts ? static_cast<std::int64_t>(std::strlen(text)) : length) + (addNul ? 1 : 0);
    const std::int64_t capacity = chars * (inBytes ? m_maxBytesPerChar : m_maxUnitsPerChar);
    if (capacity > INT32_MAX)
    {
        ThrowTextError("TextLengthOutOfRange");
    }
    return static_cast<std::int32_t>(capacity);
}
} // namespace Orvane::Support
