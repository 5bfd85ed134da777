// The process-wide converter between byte encodings and wide strings: UTF-16LE is a plain copy,
// the kernel encodings go through the transcoding kernels, every other encoding (and text a
// kernel rejects) through ICU converters kept in one pool per encoding.
#pragma once

#include "support/text/IWideStringConverter.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

struct UConverter;

namespace Orvane::Support
{
class WideStringConverter final : public IWideStringConverter
{
public:
    WideStringConverter() = default;
    ~WideStringConverter() override;
    WideStringConverter(const WideStringConverter&) = delete;
    WideStringConverter& operator=(const WideStringConverter&) = delete;

    void ConvertToWString(const void* source, std::int32_t byteLength, EncodingType encoding,
                          orvane_wstring& out) override;
    std::int32_t GetMaxEncodedLength(const char16_t* text, std::int32_t length, EncodingType encoding) override;
    std::int32_t GetMaxEncodedLength(const orvane_wstring& text, EncodingType encoding) override;
    std::int32_t GetEncodedLength(const char16_t* text, std::int32_t length, EncodingType encoding) override;
    std::int32_t GetEncodedLength(const orvane_wstring& text, EncodingType encoding) override;
    std::int32_t ConvertFromWString(const char16_t* text, std::int32_t length, void* target, std::int32_t capacity,
                                    EncodingType encoding, bool& truncated) override;
    std::int32_t ConvertFromWString(const orvane_wstring& text, void* target, std::int32_t capacity,
                                    EncodingType encoding, bool& truncated) override;
    std::int32_t GetNulTerminatedStringLength(const void* text, EncodingType encoding) override;
    bool ConvertASCIIToEncoding(const char* text, std::int32_t length, void* target, std::int32_t capacity,
                                EncodingType encoding, bool addNul) override;
    bool ConvertEncodingToASCII(const void* text, std::int32_t byteLength, EncodingType encoding, char* target,
                                std::int32_t capacity) override;

    // Idle ICU converters of an encoding's pool.
    std::size_t GetIdleConverterCount(EncodingType encoding);

private:
    friend class AutoPoolConverter;

    // The idle converters of one encoding; the most recently returned is taken first.
    struct ConverterPool
    {
        std::mutex lock;
        std::vector<UConverter*> idle;
    };

    std::array<ConverterPool, kEncodingCount> m_pools;
};

// Takes one ICU converter of an encoding from the pool for the length of a scope (opening a new
// one when none is idle) and returns it at the end.
class AutoPoolConverter
{
public:
    AutoPoolConverter(WideStringConverter& owner, EncodingType encoding);
    ~AutoPoolConverter();
    AutoPoolConverter(const AutoPoolConverter&) = delete;
    AutoPoolConverter& operator=(const AutoPoolConverter&) = delete;

    UConverter* Get() const noexcept { return m_converter; }
    void Reset() noexcept;

private:
    WideStringConverter::ConverterPool& m_pool;
    UConverter* m_converter = nullptr;
};

// Opens an ICU converter on an encoding's canonical name; throws "ICUCreateUConverterErr" with
// that name when ICU cannot.
UConverter* OpenIcuConverter(EncodingType encoding);
} // namespace Orvane::Support
