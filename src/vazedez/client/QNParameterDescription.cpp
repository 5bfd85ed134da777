#include "vazedez/client/QNParameterDescription.h"

#include "dsi/parameters/IParameterSource.h"
#include "support/text/orvane_wstring.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/wire/QNTypeMapping.h"

#include <sql.h>
#include <sqlext.h>

namespace Orvane::Vazedez
{
void DescribeParameter(DSI::IParameterSource& parameter, const std::string& typeName, std::uint32_t precision,
                       std::int32_t scale, const QNConnectionSettings& settings, std::int32_t typeId,
                       Support::ILogger* log)
{
    const std::int16_t odbcType = GetOdbcSqlType(
        GetSqlTypeFromDescription(Support::orvane_wstring::FromUTF8(typeName), typeId, log), settings, false);
    parameter.SetSQLType(odbcType);
    // A type the table does not hold keeps the server's name; the driver names its own types.
    parameter.SetTypeName(IsServerOnlyTypeName(typeName) ? Support::orvane_wstring::FromUTF8(typeName)
                                                         : Support::orvane_wstring());
    parameter.SetParameterType(DSI::kParameterTypeInput);
    parameter.SetUnsigned(false);
    parameter.SetUnnamed(DSI::kParameterUnnamed);

    const Support::SqlTypeMetadata& standard = GetCachedSqlTypeMetadata(odbcType);
    if (standard.IsCharacterOrBinaryType())
    {
        // The column's length where the server knows it: a text of VARCHAR(2000) fits.
        parameter.SetLength(precision != 0 ? precision
                                           : static_cast<std::uint64_t>(settings.BinaryParameterLength));
    }
    else if (standard.IsExactNumericType())
    {
        parameter.SetPrecision(static_cast<std::int16_t>(settings.DecimalParameterPrecision));
        parameter.SetScale(static_cast<std::int16_t>(settings.DecimalParameterScale));
        parameter.SetLength(standard.GetLengthOrIntervalPrecision());
    }
    else if (standard.IsTimeWithFractionType())
    {
        // The fraction digits of the column it is compared with or stored in, as a result column
        // of it is described.
        const std::int16_t digits = GetFractionDigits(odbcType, scale, {precision});
        parameter.SetPrecision(digits);
        parameter.SetScale(digits);
        parameter.SetLength(standard.GetLengthOrIntervalPrecision());
    }
    else
    {
        parameter.SetPrecision(standard.GetPrecision());
        parameter.SetScale(standard.GetScale());
        parameter.SetLength(standard.GetLengthOrIntervalPrecision());
    }
}
} // namespace Orvane::Vazedez
