#include "vazedez/catalog/QNCatalogColumnReads.h"

#include "dsi/results/IColumn.h"
#include "dsi/results/IColumns.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "vazedez/client/IQNAvaticaClient.h"

#include <cstring>

namespace Orvane::Vazedez
{
using Support::SqlData;

namespace
{
// The byte width of a signed integer type, 0 for any other type.
std::size_t IntegerWidth(Support::TDWType type)
{
    switch (type)
    {
    case Support::TDW_SQL_SBIGINT:
    case Support::TDW_SQL_UBIGINT:
        return 8;
    case Support::TDW_SQL_SINTEGER:
    case Support::TDW_SQL_UINTEGER:
        return 4;
    case Support::TDW_SQL_SSMALLINT:
    case Support::TDW_SQL_USMALLINT:
        return 2;
    case Support::TDW_SQL_STINYINT:
    case Support::TDW_SQL_UTINYINT:
        return 1;
    default:
        return 0;
    }
}

// The three widths the catalog answers and the output columns use.
bool IsCatalogIntegerWidth(std::size_t width)
{
    return width == 8 || width == 4 || width == 2;
}

template <typename T> T Load(const SqlData& value)
{
    T number;
    std::memcpy(&number, const_cast<SqlData&>(value).GetBuffer(), sizeof number);
    return number;
}

template <typename T> void Store(T number, SqlData& target)
{
    std::memcpy(target.GetBuffer(), &number, sizeof number);
}
} // namespace

void CreateColumnTypeMetadata(DSI::IResult& result, QNScratchTypes& types)
{
    DSI::IColumns* columns = result.GetSelectColumns();
    const std::uint16_t count = columns == nullptr ? 0 : columns->GetColumnCount();
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const std::int16_t type = columns->GetColumn(i)->GetTypeMetadata()->GetConciseType();
        types.push_back(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(type));
    }
}

void CreateColumnSqlData(const QNScratchTypes& types, QNScratchValues& values)
{
    for (const auto& type : types)
    {
        values.push_back(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(type.get()));
    }
}

std::uint16_t GetResultColumnIndexOrZero(std::uint32_t tag, IQNAvaticaClient& client, DSI::IResult& result,
                                         std::set<std::uint32_t>& missing)
{
    try
    {
        return client.GetColumnsMetadataResultColumnIndex(result, tag);
    }
    catch (...)
    {
        missing.insert(tag);
        return 0;
    }
}

bool RetrieveIntegerColumn(DSI::IResult& result, std::uint16_t column, std::int64_t offset, std::int64_t maxSize,
                           SqlData& scratch, SqlData& target)
{
    const std::size_t sourceWidth =
        IntegerWidth(result.GetSelectColumns()->GetColumn(column)->GetTypeMetadata()->GetTDWType());
    const std::size_t targetWidth = IntegerWidth(target.GetMetadata()->GetTDWType());
    if (!IsCatalogIntegerWidth(sourceWidth) || !IsCatalogIntegerWidth(targetWidth) || sourceWidth == targetWidth)
    {
        return result.RetrieveData(column, target, offset, maxSize);
    }
    const bool more = result.RetrieveData(column, scratch, offset, maxSize);
    std::int64_t number = 0;
    if (!ReadIntegerValue(scratch, number))
    {
        WriteNullValue(target);
        return more;
    }
    WriteIntegerValue(number, target);
    return more;
}

bool ReadIntegerValue(const SqlData& value, std::int64_t& number)
{
    if (value.IsNull())
    {
        return false;
    }
    switch (value.GetMetadata()->GetTDWType())
    {
    case Support::TDW_SQL_SBIGINT:
    case Support::TDW_SQL_UBIGINT:
        number = Load<std::int64_t>(value);
        return true;
    case Support::TDW_SQL_SINTEGER:
        number = Load<std::int32_t>(value);
        return true;
    case Support::TDW_SQL_UINTEGER:
        number = Load<std::uint32_t>(value);
        return true;
    case Support::TDW_SQL_SSMALLINT:
        number = Load<std::int16_t>(value);
        return true;
    case Support::TDW_SQL_USMALLINT:
        number = Load<std::uint16_t>(value);
        return true;
    case Support::TDW_SQL_STINYINT:
        number = Load<std::int8_t>(value);
        return true;
    case Support::TDW_SQL_UTINYINT:
        number = Load<std::uint8_t>(value);
        return true;
    default:
        return false;
    }
}

bool WriteIntegerValue(std::int64_t number, SqlData& target)
{
    // Narrower targets keep the low bits, as a two's-complement cut does.
    switch (IntegerWidth(target.GetMetadata()->GetTDWType()))
    {
    case 8:
        Store(number, target);
        break;
    case 4:
        Store(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)), target);
        break;
    case 2:
        Store(static_cast<std::int16_t>(static_cast<std::uint16_t>(number)), target);
        break;
    case 1:
        Store(static_cast<std::int8_t>(static_cast<std::uint8_t>(number)), target);
        break;
    default:
        break;
    }
    target.SetNull(false);
    return false;
}

bool WriteNullValue(SqlData& target)
{
    target.SetNull(true);
    return false;
}
} // namespace Orvane::Vazedez
