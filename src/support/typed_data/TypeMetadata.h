// What an SQL type description and a C type description share: the type index, the radix, the
// octet length, the encoding of character data and the type-class flags converters test.
#pragma once

#include "support/text/EncodingType.h"
#include "support/typed_data/TDWType.h"

#include <cstdint>

namespace Orvane::Support
{
// The type-class flags, as a set for the tables of defaults.
enum TypeClass : std::uint16_t
{
    TC_NONE = 0,
    TC_APPROXIMATE_NUMERIC = 1 << 0,
    TC_BINARY = 1 << 1,
    TC_NARROW_CHARACTER = 1 << 2,
    TC_DATETIME = 1 << 3,
    TC_EXACT_NUMERIC = 1 << 4,
    TC_INTEGER = 1 << 5,
    TC_INTERVAL = 1 << 6,
    TC_LONG = 1 << 7,
    TC_TIME_WITH_FRACTION = 1 << 8,
    TC_WIDE_CHARACTER = 1 << 9,
};

class TypeMetadata
{
public:
    virtual ~TypeMetadata() = default;
    virtual void CheckValidity() const = 0;

    TDWType GetTDWType() const { return m_tdwType; }
    std::int32_t GetNumPrecRadix() const { return m_numPrecRadix; }
    std::int32_t GetOctetLength() const { return m_octetLength; }
    EncodingType GetEncoding() const { return m_encoding; }
    void SetTDWType(TDWType type) { m_tdwType = type; }
    void SetNumPrecRadix(std::int32_t radix) { m_numPrecRadix = radix; }
    void SetOctetLength(std::int32_t length) { m_octetLength = length; }
    void SetEncoding(EncodingType encoding) { m_encoding = encoding; }

    bool IsApproximateNumericType() const { return Has(TC_APPROXIMATE_NUMERIC); }
    bool IsBinaryType() const { return Has(TC_BINARY); }
    bool IsNarrowCharacterType() const { return Has(TC_NARROW_CHARACTER); }
    bool IsDatetimeType() const { return Has(TC_DATETIME); }
    bool IsExactNumericType() const { return Has(TC_EXACT_NUMERIC); }
    bool IsIntegerType() const { return Has(TC_INTEGER); }
    bool IsIntervalType() const { return Has(TC_INTERVAL); }
    bool IsLongType() const { return Has(TC_LONG); }
    bool IsTimeWithFractionType() const { return Has(TC_TIME_WITH_FRACTION); }
    bool IsWideCharacterType() const { return Has(TC_WIDE_CHARACTER); }
    bool IsCharacterType() const { return Has(TC_NARROW_CHARACTER) || Has(TC_WIDE_CHARACTER); }
    bool IsCharacterOrBinaryType() const { return IsCharacterType() || Has(TC_BINARY); }

    std::uint16_t GetTypeClasses() const { return m_typeClasses; }
    void SetTypeClasses(std::uint16_t classes) { m_typeClasses = classes; }
    void ClearTypeClasses() { m_typeClasses = TC_NONE; }

protected:
    TypeMetadata() = default;
    TypeMetadata(const TypeMetadata&) = default;
    TypeMetadata& operator=(const TypeMetadata&) = default;

private:
    bool Has(TypeClass typeClass) const { return (m_typeClasses & typeClass) != 0; }

    TDWType m_tdwType = TDW_SQL_NOTYPE;
    std::int32_t m_numPrecRadix = 10;
    std::int32_t m_octetLength = 0;
    EncodingType m_encoding = ENC_INVALID;
    std::uint16_t m_typeClasses = TC_NONE;
};
} // namespace Orvane::Support
