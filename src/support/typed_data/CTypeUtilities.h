// Class questions about ODBC C type codes and their names. One process-wide object without state,
// created by the typed-data object factory; a driver may derive from it.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::Support
{
class CTypeUtilities
{
public:
    virtual ~CTypeUtilities() = default;

    virtual bool IsCharacterOrBinaryType(std::int16_t code) const;
    virtual bool IsApproximateNumericType(std::int16_t code) const;
    virtual bool IsExactNumericType(std::int16_t code) const;
    virtual bool IsDatetimeType(std::int16_t code) const;
    virtual bool IsIntegerType(std::int16_t code) const;
    virtual bool IsIntervalType(std::int16_t code) const;
    virtual bool IsCustomType(std::int16_t code) const;
    virtual bool IsCustomConversionSupported(std::int16_t sourceCode, std::int16_t targetCode) const;
    virtual std::int32_t GetCustomTypeSize(std::int16_t code) const;
    virtual bool IsTimeWithFractionType(std::int16_t code) const;
    // The ODBC name of the C type, else the code as decimal text.
    virtual orvane_wstring GetTypeName(std::int16_t code) const;
    virtual bool GetMetadataFlag(std::int16_t code) const;
};
} // namespace Orvane::Support
