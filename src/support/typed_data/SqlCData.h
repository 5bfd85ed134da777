// The description of one application buffer value: its C type, where it is (base address plus
// offset), how long the buffer is, and what a conversion produced. Offsets, lengths and
// indicators keep the width of SQLLEN.
#pragma once

#include "support/OdbcTypes.h"
#include "support/typed_data/SqlCTypeMetadata.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::Support
{
class SqlCData
{
public:
    explicit SqlCData(std::int16_t cType);
    SqlCData(const SqlCData&) = delete;
    SqlCData& operator=(const SqlCData&) = delete;

    // Ready for a new value of the C type: position, indicator and flags cleared, the buffer
    // length kept, the metadata reset to the type's defaults. The metadata of the last few C
    // types is kept, so that reading columns of different types in turn (SQLGetData) makes none.
    void Reset(std::int16_t cType);
    // Reset, with the kept metadata of the C type as it is: for a caller that knows nothing
    // changed it since its last Reset to the type. New metadata (a type never kept, or one that
    // was dropped since) gets the type's defaults.
    void ResetKeepingMetadata(std::int16_t cType)
    {
        ResetValue();
        if (m_metadata->GetCType() != cType)
        {
            UseMetadataOf(cType, false);
        }
    }
    // Ready for a new value of the same C type: position, indicator and flags cleared, the buffer
    // length and the metadata kept as they are.
    void ResetValue()
    {
        m_offset = 0;
        m_baseAddress = nullptr;
        m_lengthOrIndicator = 0;
        m_isNull = false;
        m_hasBuffer = true;
        m_hasIndicator = true;
    }

    SqlCTypeMetadata& GetMetadata() { return *m_metadata; }
    const SqlCTypeMetadata& GetMetadata() const { return *m_metadata; }

    // Where the value goes: base address plus offset, or none when there is no buffer (the
    // conversion then only computes the length).
    void* GetTargetAddress() const
    {
        return m_hasBuffer && m_baseAddress != nullptr ? static_cast<char*>(m_baseAddress) + m_offset : nullptr;
    }

    SQLLEN GetOffset() const { return m_offset; }
    void SetOffset(SQLLEN offset) { m_offset = offset; }
    SQLLEN GetBufferLength() const { return m_bufferLength; }
    // Also the metadata's octet length, which is 32-bit: a longer buffer counts as INT32_MAX
    // bytes there, so no conversion ever writes past it.
    void SetBufferLength(SQLLEN length);
    void* GetBaseAddress() const { return m_baseAddress; }
    void SetBaseAddress(void* address) { m_baseAddress = address; }
    SQLLEN GetLengthOrIndicator() const { return m_lengthOrIndicator; }
    void SetLengthOrIndicator(SQLLEN value) { m_lengthOrIndicator = value; }
    bool IsNull() const { return m_isNull; }
    void SetNull(bool isNull) { m_isNull = isNull; }
    bool HasBuffer() const { return m_hasBuffer; }
    void SetHasBuffer(bool hasBuffer) { m_hasBuffer = hasBuffer; }
    // Whether the application gave somewhere to put an indicator: a NULL value needs one.
    bool HasIndicator() const { return m_hasIndicator; }
    void SetHasIndicator(bool hasIndicator) { m_hasIndicator = hasIndicator; }

private:
    // Makes the C type's metadata current: the kept one (with the type's defaults again when
    // asked), else new metadata.
    void UseMetadataOf(std::int16_t cType, bool resetDefaults);

    std::unique_ptr<SqlCTypeMetadata> m_metadata;
    std::vector<std::unique_ptr<SqlCTypeMetadata>> m_spareMetadata; // of other C types, the newest last
    SQLLEN m_offset = 0;
    SQLLEN m_bufferLength = 0;
    void* m_baseAddress = nullptr;
    SQLLEN m_lengthOrIndicator = 0;
    bool m_isNull = false;
    bool m_hasBuffer = true;
    bool m_hasIndicator = true;
};
} // namespace Orvane::Support
