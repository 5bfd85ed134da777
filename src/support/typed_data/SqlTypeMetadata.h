// The description of one SQL-side type as a column, parameter or typed value sees it: codes,
// sizes, precision and scale, the texts SQLGetTypeInfo and the descriptors report.
#pragma once

#include "support/text/orvane_wstring.h"
#include "support/typed_data/TypeMetadata.h"

#include <cstdint>

namespace Orvane::Support
{
class SqlTypeMetadata : public TypeMetadata
{
public:
    SqlTypeMetadata() = default;
    SqlTypeMetadata(const SqlTypeMetadata&) = default;
    SqlTypeMetadata& operator=(const SqlTypeMetadata&) = default;

    // Exact numerics: a negative precision or scale fails.
    void CheckValidity() const override;
    // The size a value of that length has as a column, and as display text.
    virtual std::int32_t GetColumnSize(std::uint32_t length) const;
    virtual std::int32_t GetDisplaySize(std::uint32_t length) const;
    virtual void SetScale(std::int16_t scale);
    // Checks the precision against the type (intervals, TIME and TIMESTAMP: 0 to 9; exact
    // numerics: not negative, and their octet length follows it).
    virtual void SetPrecision(std::int16_t precision);

    // Length of character and binary types, leading precision of intervals (at most 9).
    void SetLengthOrIntervalPrecision(std::uint32_t length);
    // Switches the four integer types between their signed and unsigned forms.
    void SetUnsigned(bool isUnsigned);
    void SetSourceType(std::int16_t sourceType) { m_sourceType = sourceType; }

    std::int32_t GetStoredColumnSize() const { return m_columnSize; }
    std::int32_t GetStoredDisplaySize() const { return m_displaySize; }
    void SetColumnSize(std::int32_t size) { m_columnSize = size; }
    void SetDisplaySize(std::int32_t size) { m_displaySize = size; }
    std::uint16_t GetDriverFieldA() const { return m_driverFieldA; }
    std::int16_t GetConciseType() const { return m_conciseType; }
    std::int16_t GetSourceType() const { return m_sourceType; }
    std::int16_t GetVerboseType() const { return m_verboseType; }
    std::uint16_t GetDriverFieldC() const { return m_driverFieldC; }
    std::int16_t GetDateTimeIntervalCode() const { return m_dateTimeIntervalCode; }
    std::uint32_t GetLengthOrIntervalPrecision() const { return m_lengthOrIntervalPrecision; }
    std::int16_t GetScale() const { return m_scale; }
    std::int16_t GetPrecision() const { return m_precision; }
    const orvane_wstring& GetCreateParams() const { return m_createParams; }
    const orvane_wstring& GetLiteralPrefix() const { return m_literalPrefix; }
    const orvane_wstring& GetLiteralSuffix() const { return m_literalSuffix; }
    const orvane_wstring& GetLocalTypeName() const { return m_localTypeName; }
    const orvane_wstring& GetTypeName() const { return m_typeName; }
    bool IsBufferAttached() const { return m_bufferAttached; }
    bool IsFixedPrecScale() const { return m_fixedPrecScale; }
    bool IsUnsigned() const { return m_unsigned; }
    bool IsWideData() const { return m_wideData; }

    void SetCreateParams(const orvane_wstring& text) { m_createParams = text; }
    void SetLiteralPrefix(const orvane_wstring& text) { m_literalPrefix = text; }
    void SetLiteralSuffix(const orvane_wstring& text) { m_literalSuffix = text; }
    void SetLocalTypeName(const orvane_wstring& text) { m_localTypeName = text; }
    void SetTypeName(const orvane_wstring& text) { m_typeName = text; }
    void SetFixedPrecScale(bool fixed) { m_fixedPrecScale = fixed; }

private:
    friend class SqlTypeMetadataFactory;

    // The column and display sizes of a value of that length, by the type.
    void ComputeSizes(std::uint32_t length, std::int64_t& column, std::int64_t& display) const;
    // The signed or unsigned form of an integer type; returns false for other types.
    bool ApplySignedness(bool isUnsigned);

    std::int32_t m_columnSize = 0;
    std::int32_t m_displaySize = 0;
    std::uint16_t m_driverFieldA = 0;
    std::int16_t m_conciseType = 0;
    std::int16_t m_sourceType = 0;
    std::int16_t m_verboseType = 0;
    std::uint16_t m_driverFieldC = 1;
    std::int16_t m_dateTimeIntervalCode = 0;
    std::uint32_t m_lengthOrIntervalPrecision = 0;
    std::int16_t m_scale = 0;
    std::int16_t m_precision = 0;
    orvane_wstring m_createParams;
    orvane_wstring m_literalPrefix;
    orvane_wstring m_literalSuffix;
    orvane_wstring m_localTypeName;
    orvane_wstring m_typeName;
    bool m_bufferAttached = false;
    bool m_fixedPrecScale = false;
    bool m_unsigned = false;
    bool m_wideData = false;
    bool m_reserved = false;
};
} // namespace Orvane::Support
