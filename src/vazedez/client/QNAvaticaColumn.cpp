#include "vazedez/client/QNAvaticaColumn.h"

#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/wire/QNTypeMapping.h"

#include <algorithm>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
constexpr std::int64_t kMaxDecimalPrecision = 38;

orvane_wstring Wide(const std::string& utf8)
{
    return orvane_wstring::FromUTF8(utf8);
}

// The server's display size as a column length; 0 when it gave none.
std::uint32_t ColumnLength(std::int64_t displaySize)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(displaySize, 0, kMaxColumnLength));
}
} // namespace

std::unique_ptr<QNAvaticaColumn> MakeAvaticaColumn(const QNColumnDescription& description,
                                                   const QNConnectionSettings& settings, Support::ILogger* log)
{
    const orvane_wstring typeName = Wide(description.typeName);
    const std::int16_t code =
        GetSqlTypeFromDescription(typeName, description.typeId, log, description.bytesRep);
    const bool isArray = code == VazedezTypeCode::kArray;
    const std::int16_t elementType = isArray ? GetArrayElementTypeCode(typeName, log) : 0;

    std::unique_ptr<Support::SqlTypeMetadata> type =
        Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
            GetOdbcSqlType(code, settings, false), false, false);
    type->SetSourceType(code);
    type->SetUnsigned(IsUnsignedVazedezType(code));
    // The column's type is named as SQLGetTypeInfo names it; a type the table does not hold keeps
    // the server's name, the one SQLColumns lists for the column.
    const orvane_wstring dataSourceName =
        IsServerOnlyTypeName(description.typeName)
            ? typeName
            : orvane_wstring(std::string(
                  isArray ? kArrayTypeName : GetVazedezTypeName(type->GetConciseType(), type->IsUnsigned())));
    type->SetTypeName(dataSourceName);
    type->SetLocalTypeName(dataSourceName);

    std::uint32_t length = type->GetLengthOrIntervalPrecision();
    if (isArray)
    {
        length = static_cast<std::uint32_t>(std::max(settings.ArrayColumnLength, 1));
    }
    else if (const std::uint32_t given = ColumnLength(description.displaySize); given != 0)
    {
        length = given;
    }
    if (type->IsCharacterOrBinaryType())
    {
        type->SetLengthOrIntervalPrecision(length);
    }
    if (type->IsTimeWithFractionType())
    {
        type->SetPrecision(GetFractionDigits(type->GetConciseType(), description.scale,
                                             {description.precision, description.displaySize}));
    }
    else if (type->IsExactNumericType() && description.precision > 0)
    {
        const std::int64_t precision = std::min(description.precision, kMaxDecimalPrecision);
        type->SetPrecision(static_cast<std::int16_t>(precision));
        type->SetScale(static_cast<std::int16_t>(std::clamp<std::int64_t>(description.scale, 0, precision)));
    }

    auto column = std::make_unique<DSI::DSIColumnMetadata>();
    column->label = Wide(description.label);
    column->name = Wide(description.name);
    column->tableName = Wide(description.tableName);
    column->schemaName = Wide(description.schemaName);
    column->catalogName = Wide(description.catalogName);
    column->nullable = ToOdbcNullable(description.nullable == 0 || description.nullable == 1
                                          ? static_cast<std::int32_t>(description.nullable)
                                          : 2);
    column->searchable = description.searchable ? 3 : 0;
    column->updatable = description.writable ? 1 : 2;
    column->caseSensitive = description.caseSensitive;
    column->autoUnique = false;
    column->unnamed = false;
    column->columnLength = static_cast<std::int32_t>(length);
    return std::make_unique<QNAvaticaColumn>(std::move(type), std::move(column), isArray, elementType);
}
} // namespace Orvane::Vazedez
