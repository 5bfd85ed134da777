// The description of the C type of one application buffer: its type index and ODBC C type code,
// the fixed size of fixed-size values, precision, scale and the encoding of character data.
#pragma once

#include "support/OdbcTypes.h"
#include "support/typed_data/TypeMetadata.h"

#include <cstdint>

namespace Orvane::Support
{
class SqlCTypeMetadata : public TypeMetadata
{
public:
    explicit SqlCTypeMetadata(std::int16_t cType);
    SqlCTypeMetadata(const SqlCTypeMetadata&) = default;
    SqlCTypeMetadata& operator=(const SqlCTypeMetadata&) = default;

    // SQL_C_NUMERIC: a negative precision fails.
    void CheckValidity() const override;
    // Descriptor fields of driver-defined C types; the base refuses every field.
    virtual void SetField(SQLSMALLINT fieldId, SQLPOINTER value, SQLINTEGER length);
    virtual void GetField(SQLSMALLINT fieldId, SQLPOINTER value, SQLINTEGER bufferLength,
                          SQLINTEGER* stringLength) const;

    // The fixed size for fixed-size types, else the buffer length (the octet length).
    std::int32_t GetEffectiveLength() const { return m_fixedLength ? m_fixedSize : GetOctetLength(); }

    std::int16_t GetCType() const { return m_cType; }
    std::int32_t GetFixedSize() const { return m_fixedSize; }
    bool IsFixedLength() const { return m_fixedLength; }
    std::int32_t GetLengthOrIntervalPrecision() const { return m_lengthOrIntervalPrecision; }
    std::int16_t GetPrecision() const { return m_precision; }
    std::int16_t GetScale() const { return m_scale; }
    bool GetUtilitiesFlag() const { return m_utilitiesFlag; }
    void SetLengthOrIntervalPrecision(std::int32_t length) { m_lengthOrIntervalPrecision = length; }
    void SetPrecision(std::int16_t precision) { m_precision = precision; }
    void SetScale(std::int16_t scale) { m_scale = scale; }

private:
    friend class SqlCTypeMetadataFactory;

    std::int16_t m_cType;
    std::int32_t m_fixedSize = 0;
    std::int32_t m_lengthOrIntervalPrecision = 0;
    std::int16_t m_precision = 0;
    std::int16_t m_scale = 0;
    bool m_fixedLength = false;
    bool m_utilitiesFlag = false;
    bool m_furtherFlagA = true;
    bool m_furtherFlagB = true;
};
} // namespace Orvane::Support
