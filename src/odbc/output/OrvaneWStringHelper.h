// The one writer of text into application buffers: the driver manager's SQLWCHAR form or the
// application's ANSI form, the buffer length in bytes or in characters, whole characters only,
// always terminated, and a cut reported as a flag, as the warning 01004, or both.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::Support
{
class IDiagnosticSink;
class IODBCStringConverter;
} // namespace Orvane::Support

namespace Orvane::ODBC
{
enum class TextForm
{
    kWide, // SQLWCHAR in the driver-manager encoding
    kAnsi, // SQLCHAR in the application ANSI encoding
};

class OrvaneWStringHelper
{
public:
    // Writes the text into the buffer with a terminator, as much as fits without cutting a
    // character. A null buffer receives nothing and is not a cut; a null text writes an empty text.
    // A negative buffer length (SQL_NTS included: it would size the write from whatever the buffer
    // holds) throws HY090 "InvalidStrOrBuffLen" and writes nothing. A cut posts "StrRightTruncWarn"
    // (01004) when diagnostics are given and sets the flag when one is given.
    static void DoExtract(Support::IODBCStringConverter& converter, const Support::orvane_wstring& text,
                          bool lengthInCharacters, void* buffer, std::int32_t bufferLength,
                          Support::IDiagnosticSink* diagnostics, bool* truncated);

    // The same for either form; the wide form goes through the platform's converter.
    static void DoExtract(TextForm form, const Support::orvane_wstring& text, bool lengthInCharacters,
                          void* buffer, std::int32_t bufferLength, Support::IDiagnosticSink* diagnostics,
                          bool* truncated);

    // The length of the whole text once written in the form, without the terminator: bytes, or
    // characters (code units of the form's encoding). An ANSI character is one byte.
    static std::int64_t GetOutputLength(TextForm form, const Support::orvane_wstring& text, bool lengthInCharacters);
};
} // namespace Orvane::ODBC
