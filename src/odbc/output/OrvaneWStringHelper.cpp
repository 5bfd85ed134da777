/*
 * Writes text into an application buffer in the wide or the ANSI form, and tells how long the text
 * would be in either. Both forms run through Extract, which checks the buffer, calls the write it
 * was given and turns the returned cut into a warning and a flag. The wide write is left to the
 * ODBC string converter. The ANSI write encodes the whole text first and then copies the longest
 * prefix that ends on a character boundary and leaves room for the terminator.
 */
#include "odbc/output/OrvaneWStringHelper.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/text/EncodingUtils.h"
#include "support/text/IODBCStringConverter.h"
#include "support/text/IWideStringConverter.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/IDiagnosticSink.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Orvane::ODBC
{
namespace
{
using namespace Support;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The longest prefix of the encoded text that ends on a character boundary within room bytes.
std::size_t CutAtCharacter(const orvane_wstring& text, const std::string& encoded, std::size_t room,
                           EncodingType encoding)
{
    if (encoding == kEncUtf8)
    {
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a byte that
        // starts one. For 61 C3 A9 and a room of 2, byte 2 is a continuation and byte 1 is not, so
        // the cut is 1 and only the 61 stays. Reading encoded[room] needs a text longer than room,
        // which WriteAnsi checks before it calls.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(encoded[cut]) & 0xC0) == 0x80)
        {
            --cut;
        }
        return cut;
    }
    if (EncodingUtils::GetCodeUnitSize(encoding) == 1 && EncodingUtils::GetMaxCodeUnitsPerChar(encoding) == 1)
    {
        // With one byte per character, each offset is a character boundary.
        return room;
    }
    // Multi-byte code pages: the encoded length of a prefix grows with the prefix, so the longest
    // fitting prefix of whole UTF-16 characters is found by bisection.
    IWideStringConverter& converter = Platform::Get().GetWideStringConverter();
    const char16_t* units = text.GetBuffer();
    std::int32_t low = 0;
    std::int32_t high = text.GetLength();
    while (low < high)
    {
        // Rounding up keeps the loop moving: with low 3 and high 4 the middle is 4, so either low
        // rises or high falls. Rounded down it would be 3 again, and a fitting prefix would leave
        // low unchanged for good.
        const std::int32_t middle = low + (high - low + 1) / 2;
        if (static_cast<std::size_t>(converter.GetEncodedLength(units, middle, encoding)) <= room)
        {
            low = middle;
        }
        else
        {
            high = middle - 1;
        }
    }
    // The bisection counts UTF-16 units and may stop between the halves of a surrogate pair; the
    // lone first half is dropped.
    if (low > 0 && IsHighSurrogate(units[low - 1]))
    {
        --low;
    }
    return static_cast<std::size_t>(converter.GetEncodedLength(units, low, encoding));
}

// Returns whether the text was cut.
bool WriteAnsi(const orvane_wstring& text, bool lengthInCharacters, void* buffer, std::int32_t bufferLength)
{
    const EncodingType encoding = orvane_wstring::GetAnsiEncoding();
    const std::int64_t unit = EncodingUtils::GetCodeUnitSize(encoding);
    // Widened to 64 bits before the multiplication, so a large character count does not overflow.
    std::int64_t capacity = lengthInCharacters ? std::int64_t(bufferLength) * unit : bufferLength;
    capacity -= capacity % unit;
    // Not even the terminator fits, so the buffer stays untouched and the text counts as cut, even
    // an empty one.
    if (capacity < unit)
    {
        return true;
    }
    const std::string encoded = text.GetAsString(encoding);
    // One unit is set aside for the terminator: a buffer of 10 bytes with one-byte units leaves 9
    // for text.
    const std::size_t room = static_cast<std::size_t>(capacity - unit);
    const bool cut = encoded.size() > room;
    const std::size_t length = cut ? CutAtCharacter(text, encoded, room, encoding) : encoded.size();
    auto* out = static_cast<unsigned char*>(buffer);
    std::memcpy(out, encoded.data(), length);
    std::memset(out + length, 0, static_cast<std::size_t>(unit));
    return cut;
}

// The steps around either form's write: the buffer checks, the warning and the flag.
template <typename Write>
void Extract(void* buffer, std::int32_t bufferLength, Support::IDiagnosticSink* diagnostics, bool* truncated,
             Write write)
{
    bool cut = false;
    // A null buffer skips the length check too, so a negative length is accepted with it and the
    // flag is set to false.
    if (buffer != nullptr)
    {
        if (bufferLength < 0)
        {
            // Thrown before the write and before the flag is set, so the caller's flag keeps its
            // old value.
            ORVANE_THROW(OdbcError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen"));
        }
        cut = write();
        if (cut && diagnostics != nullptr)
        {
            diagnostics->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, orvane_wstring("StrRightTruncWarn"),
                                     -1, -1);
        }
    }
    if (truncated != nullptr)
    {
        *truncated = cut;
    }
}
} // namespace

void OrvaneWStringHelper::DoExtract(IODBCStringConverter& converter, const orvane_wstring& text,
                                    bool lengthInCharacters, void* buffer, std::int32_t bufferLength,
                                    Support::IDiagnosticSink* diagnostics, bool* truncated)
{
    Extract(buffer, bufferLength, diagnostics, truncated, [&] {
        bool cut = false;
        // The converter's flag has the opposite sense of lengthInCharacters, hence the negation.
        converter.ConvertWStringToSQLWCHARString(text, buffer, bufferLength, !lengthInCharacters, cut);
        return cut;
    });
}

void OrvaneWStringHelper::DoExtract(TextForm form, const orvane_wstring& text, bool lengthInCharacters,
                                    void* buffer, std::int32_t bufferLength,
                                    Support::IDiagnosticSink* diagnostics, bool* truncated)
{
    if (form == TextForm::kWide)
    {
        DoExtract(Platform::Get().GetODBCStringConverter(), text, lengthInCharacters, buffer, bufferLength,
                  diagnostics, truncated);
        return;
    }
    Extract(buffer, bufferLength, diagnostics, truncated,
            [&] { return WriteAnsi(text, lengthInCharacters, buffer, bufferLength); });
}

std::int64_t OrvaneWStringHelper::GetOutputLength(TextForm form, const orvane_wstring& text,
                                                  bool lengthInCharacters)
{
    if (form == TextForm::kWide)
    {
        return Platform::Get().GetODBCStringConverter().GetLengthAsSQLWCHARString(text, !lengthInCharacters);
    }
    // A null text counts as empty here, and the encoder is not asked about it.
    if (text.IsNull())
    {
        return 0;
    }
    const EncodingType encoding = orvane_wstring::GetAnsiEncoding();
    const std::int64_t bytes = Platform::Get().GetWideStringConverter().GetEncodedLength(text, encoding);
    // The encoder counts bytes; dividing by the unit size gives code units, not whole characters
    // of a multi-byte encoding.
    return lengthInCharacters ? bytes / EncodingUtils::GetCodeUnitSize(encoding) : bytes;
}
} // namespace Orvane::ODBC
