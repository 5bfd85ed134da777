// Converts wide strings into the driver manager's SQLWCHAR buffers (in the driver-manager
// encoding, NUL-terminated, never cutting a character) and SQLWCHAR/SQLCHAR arguments into wide
// strings.
#pragma once

#include "support/text/EncodingType.h"
#include "support/text/IODBCStringConverter.h"

#include <mutex>

struct UConverter;

namespace Orvane::Support
{
class IWideStringConverter;

class ODBCStringConverter final : public IODBCStringConverter
{
public:
    // Takes the driver-manager encoding in force now; throws "ICUCreateUConverterErr".
    explicit ODBCStringConverter(IWideStringConverter& wideConverter);
    ~ODBCStringConverter() override;
    ODBCStringConverter(const ODBCStringConverter&) = delete;
    ODBCStringConverter& operator=(const ODBCStringConverter&) = delete;

    std::int32_t ConvertWStringToSQLWCHARString(const orvane_wstring& text, void* target, std::int32_t bufferLength,
                                                bool lengthInBytes, bool& truncated) override;
    std::int32_t GetLengthAsSQLWCHARString(const orvane_wstring& text, bool inBytes) override;
    void ConvertSQLWCHARStringToWString(const void* text, std::int32_t length, bool lengthInBytes,
                                        orvane_wstring& out) override;
    void ConvertSQLCHARStringToWString(const char* text, std::int32_t length, bool lengthInBytes,
                                       orvane_wstring& out) override;
    std::int32_t GetSQLCHARToSQLWCHARMaxBufferLength(const char* text, std::int32_t length, bool inBytes,
                                                     bool addNul) override;

    EncodingType GetEncoding() const noexcept { return m_encoding; }

private:
    std::int32_t ConvertWithIcu(const char16_t* text, std::int32_t length, unsigned char* target,
                                std::int32_t capacity, bool& truncated);
    // One conversion step into out (up to limit); false, with nothing written, when the
    // step's character does not fit.
    bool ConvertStep(const char16_t*& source, const char16_t* sourceEnd, char*& out, char* limit, bool flush);

    IWideStringConverter& m_wideConverter;
    const EncodingType m_encoding;
    const std::int32_t m_unitSize;
    const std::int32_t m_maxUnitsPerChar;
    const std::int32_t m_maxBytesPerChar;
    UConverter* m_converter = nullptr;
    std::mutex m_lock;
};
} // namespace Orvane::Support
