// Measures a text without its trailing blanks (space and tab) in any encoding.
#pragma once

#include "support/text/EncodingType.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Orvane::Support
{
class IWideStringConverter;

class ITrailingBlankTrimmer
{
public:
    virtual ~ITrailingBlankTrimmer() = default;
    // (data, byte length without trailing blanks); a null data pointer gives (null, 0).
    virtual std::pair<const void*, std::int32_t> Trim(const void* data, std::int32_t byteLength) = 0;
};

// Bytes 0x20 and 0x09 from the end.
class SingleByteBlankTrimmer final : public ITrailingBlankTrimmer
{
public:
    std::pair<const void*, std::int32_t> Trim(const void* data, std::int32_t byteLength) override;
};

// Code units U+0020 and U+0009 of Unit bytes in the given byte order; the length is first rounded
// down to whole units.
template <int Unit, bool BigEndian>
class CodeUnitBlankTrimmer final : public ITrailingBlankTrimmer
{
public:
    std::pair<const void*, std::int32_t> Trim(const void* data, std::int32_t byteLength) override;
};

using Utf16LEBlankTrimmer = CodeUnitBlankTrimmer<2, false>;
using Utf16BEBlankTrimmer = CodeUnitBlankTrimmer<2, true>;
using Utf32LEBlankTrimmer = CodeUnitBlankTrimmer<4, false>;
using Utf32BEBlankTrimmer = CodeUnitBlankTrimmer<4, true>;

// Encodings whose blank is not the byte 0x20 (EBCDIC) or that are multi-byte or stateful: the
// text goes through a wide string and back into the trimmer's own buffer, which the result
// points into until the next Trim.
class ConvertingBlankTrimmer final : public ITrailingBlankTrimmer
{
public:
    explicit ConvertingBlankTrimmer(EncodingType encoding);
    std::pair<const void*, std::int32_t> Trim(const void* data, std::int32_t byteLength) override;

private:
    IWideStringConverter& m_converter;
    orvane_wstring m_work;
    std::vector<unsigned char> m_buffer; // grown, never shrunk
    EncodingType m_encoding;
};

std::unique_ptr<ITrailingBlankTrimmer> CreateTrailingBlankTrimmer(EncodingType encoding);
} // namespace Orvane::Support
