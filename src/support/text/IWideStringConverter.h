// Conversion between bytes in any encoding and wide strings.
#pragma once

#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support
{
class orvane_wstring;

class IWideStringConverter
{
public:
    virtual ~IWideStringConverter() = default;

    // A null source makes the output null; SQL_NTS measures to the terminator; 0 bytes give an
    // empty string. Text a kernel rejects is converted by ICU, which substitutes.
    virtual void ConvertToWString(const void* source, std::int32_t byteLength, EncodingType encoding,
                                  orvane_wstring& out) = 0;

    // An upper bound of the bytes the text needs in the encoding, without a terminator.
    virtual std::int32_t GetMaxEncodedLength(const char16_t* text, std::int32_t length, EncodingType encoding) = 0;
    virtual std::int32_t GetMaxEncodedLength(const orvane_wstring& text, EncodingType encoding) = 0;

    // The exact bytes the text needs in the encoding, without a terminator.
    virtual std::int32_t GetEncodedLength(const char16_t* text, std::int32_t length, EncodingType encoding) = 0;
    virtual std::int32_t GetEncodedLength(const orvane_wstring& text, EncodingType encoding) = 0;

    // Returns the bytes written; when truncated, the bytes the whole text needs.
    virtual std::int32_t ConvertFromWString(const char16_t* text, std::int32_t length, void* target,
                                            std::int32_t capacity, EncodingType encoding, bool& truncated) = 0;
    virtual std::int32_t ConvertFromWString(const orvane_wstring& text, void* target, std::int32_t capacity,
                                            EncodingType encoding, bool& truncated) = 0;

    // Bytes before the terminator (one code unit of the encoding).
    virtual std::int32_t GetNulTerminatedStringLength(const void* text, EncodingType encoding) = 0;

    // Each byte of a single-byte text becomes one code unit of the encoding; false when the
    // capacity is too small (the capacity is then zero-filled).
    virtual bool ConvertASCIIToEncoding(const char* text, std::int32_t length, void* target, std::int32_t capacity,
                                        EncodingType encoding, bool addNul) = 0;

    // The low byte of each code unit, NUL-terminated; false when a unit had other bits set (the
    // copy goes on) or the capacity is below count + 1 (nothing written).
    virtual bool ConvertEncodingToASCII(const void* text, std::int32_t byteLength, EncodingType encoding,
                                        char* target, std::int32_t capacity) = 0;
};
} // namespace Orvane::Support
