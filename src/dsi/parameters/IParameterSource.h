// One statement parameter as the data store sees it: the ODBC layer's implementation parameter
// (its descriptor record with the application's bound value behind it) implements it. A driver
// reads the converted input value of the current parameter set through the value side, and
// describes the parameter after a prepare through the description side.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::Support
{
class SqlData;
}

namespace Orvane::DSI
{
// SetParameterType: the parameter only passes a value to the statement.
inline constexpr std::int16_t kParameterTypeInput = 1;
// SetUnnamed: the parameter has no name.
inline constexpr std::int16_t kParameterUnnamed = 1;

class IParameterSource
{
public:
    virtual ~IParameterSource() = default;

    // 1-based.
    virtual std::uint16_t GetParameterNumber() = 0;
    // The ODBC SQL type of the implementation parameter.
    virtual std::int16_t GetSqlType() = 0;
    // The value of the current set converted to the parameter's SQL type; null when there is none.
    virtual Support::SqlData* GetInputSqlData() = 0;
    // True when the application passed the default-value indicator.
    virtual bool IsInputDefaultValue() = 0;
    // The bytes of the piece the application pushed last (SQLPutData); null, length 0, for null.
    virtual const void* GetInputData(std::uint32_t& length) = 0;

    virtual void SetSQLType(std::int16_t sqlType) = 0;
    virtual void SetParameterType(std::int16_t parameterType) = 0;
    virtual void SetUnsigned(bool isUnsigned) = 0;
    virtual void SetUnnamed(std::int16_t unnamed) = 0;
    virtual void SetLength(std::uint64_t length) = 0;
    virtual void SetPrecision(std::int16_t precision) = 0;
    virtual void SetScale(std::int16_t scale) = 0;
    // The data source's name of the parameter's type, where the driver's name of its SQL type is
    // not it; null: that name. Set after the SQL type: it holds until the type changes.
    virtual void SetTypeName(const Support::orvane_wstring& typeName) = 0;
};

// The parameters of a statement, for describing them after a prepare.
class IParameterSources
{
public:
    virtual ~IParameterSources() = default;
    virtual std::uint16_t GetParameterCount() = 0;
    // 1-based; a number beyond the count is the caller's error.
    virtual IParameterSource& GetParameter(std::uint16_t number) = 0;
};
} // namespace Orvane::DSI
