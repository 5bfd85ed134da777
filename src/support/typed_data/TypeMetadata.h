// What an SQL type description and a C type description share: the type index, the radix, the
// octet length, the encoding of character data and the type-class flags converters test.
#pragma once

#include "support/text/EncodingType.h"
#include "support/typed_data/TDWType.h"
#include "support/typed_data/TypeClass.h"

#include <cstdint>

namespace Orvane::Support
{
// Holds the common state of a type description and answers family questions from a set of bit
// flags. The predicates look only at those flags and never at the type index, and setting the
// index does not touch the flags, so whoever changes the type must set both. A fresh object has no
// type, no family and radix 10. The class is abstract, and derived classes supply the validity
// check.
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

    bool IsApproximateNumericType() const { return Has(kTcApproximateNumeric); }
    bool IsBinaryType() const { return Has(kTcBinary); }
    bool IsNarrowCharacterType() const { return Has(kTcNarrowCharacter); }
    bool IsDatetimeType() const { return Has(kTcDatetime); }
    bool IsExactNumericType() const { return Has(kTcExactNumeric); }
    bool IsIntegerType() const { return Has(kTcInteger); }
    bool IsIntervalType() const { return Has(kTcInterval); }
    bool IsLongType() const { return Has(kTcLong); }
    bool IsTimeWithFractionType() const { return Has(kTcTimeWithFraction); }
    bool IsWideCharacterType() const { return Has(kTcWideCharacter); }
    // Narrow and wide are separate flags, so a test for character data has to ask for both.
    bool IsCharacterType() const { return Has(kTcNarrowCharacter) || Has(kTcWideCharacter); }
    bool IsCharacterOrBinaryType() const { return IsCharacterType() || Has(kTcBinary); }

    std::uint16_t GetTypeClasses() const { return m_typeClasses; }
    // Replaces the whole set; to add a family, combine it with GetTypeClasses first.
    void SetTypeClasses(std::uint16_t classes) { m_typeClasses = classes; }
    void ClearTypeClasses() { m_typeClasses = kTcNone; }

protected:
    // Construction and copying are protected, so a description cannot be sliced through a base
    // reference by outside code.
    TypeMetadata() = default;
    TypeMetadata(const TypeMetadata&) = default;
    TypeMetadata& operator=(const TypeMetadata&) = default;

private:
    // With kTcNone the mask is zero, so the answer would be false even for an empty set.
    bool Has(TypeClass typeClass) const { return (m_typeClasses & typeClass) != 0; }

    TDWType m_tdwType = TDW_SQL_NOTYPE;
    std::int32_t m_numPrecRadix = 10;
    std::int32_t m_octetLength = 0;
    EncodingType m_encoding = kEncInvalid;
    std::uint16_t m_typeClasses = kTcNone;
};
} // namespace Orvane::Support
