// Conversion between wide strings and the driver manager's SQLWCHAR and SQLCHAR arguments.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
class orvane_wstring;

class IODBCStringConverter
{
public:
    virtual ~IODBCStringConverter() = default;

    // Writes whole characters and a NUL code unit in the driver-manager encoding; returns the
    // length written (bytes or code units per the flag). The buffer length must not be negative:
    // SQL_NTS cannot describe an output buffer.
    virtual std::int32_t ConvertWStringToSQLWCHARString(const orvane_wstring& text, void* target,
                                                        std::int32_t bufferLength, bool lengthInBytes,
                                                        bool& truncated) = 0;
    virtual std::int32_t GetLengthAsSQLWCHARString(const orvane_wstring& text, bool inBytes) = 0;
    virtual void ConvertSQLWCHARStringToWString(const void* text, std::int32_t length, bool lengthInBytes,
                                                orvane_wstring& out) = 0;
    // A narrow length always counts bytes; the flag has no effect.
    virtual void ConvertSQLCHARStringToWString(const char* text, std::int32_t length, bool lengthInBytes,
                                               orvane_wstring& out) = 0;
    virtual std::int32_t GetSQLCHARToSQLWCHARMaxBufferLength(const char* text, std::int32_t length, bool inBytes,
                                                             bool addNul) = 0;
};
} // namespace Orvane::Support
