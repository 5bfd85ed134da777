/*
 * Finds the greatest precision the data source reports for exact numerics. It asks the engine for
 * type information on DECIMAL and on NUMERIC, takes the largest COLUMN_SIZE of each and returns
 * the greater. 0 means that neither gave a usable size.
 */
#include "odbc/catalog/LargestExactPrecision.h"

#include "dsi/IDataEngine.h"
#include "dsi/results/IColumn.h"
#include "dsi/results/IColumns.h"
#include "dsi/results/IResult.h"
#include "support/OdbcTypes.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <algorithm>
#include <cstring>

namespace Orvane::ODBC
{
namespace
{
// COLUMN_SIZE, the third column of SQLGetTypeInfo's result.
constexpr std::uint16_t kColumnSizeColumn = 2;

std::uint64_t LargestColumnSizeOfType(DSI::IDataEngine& engine, std::int16_t sqlType)
{
    const Support::orvane_wstring none(u"");
    std::unique_ptr<DSI::IResult> result = engine.MakeNewMetadataResult(
        DSI::DSI_TYPE_INFO_METADATA, {Support::Variant(sqlType)}, none, none, false);
    DSI::IColumns* columns = result != nullptr ? result->GetSelectColumns() : nullptr;
    // A missing result, or one with fewer than three columns, counts as no size.
    if (columns == nullptr || columns->GetColumnCount() <= kColumnSizeColumn)
    {
        return 0;
    }
    const Support::SqlTypeMetadata* type = columns->GetColumn(kColumnSizeColumn)->GetTypeMetadata();
    // The sizes are read as raw 32-bit integers, so a column of another type ends in 0 here
    // instead of being misread.
    if (type == nullptr || type->GetConciseType() != SQL_INTEGER)
    {
        return 0;
    }
    std::unique_ptr<Support::SqlData> size =
        Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(type);
    std::uint64_t largest = 0;
    while (result->Move(DSI::kMoveNext, 0))
    {
        result->RetrieveData(kColumnSizeColumn, *size, 0, DSI::kRetrieveAll);
        std::int32_t value = 0;
        std::memcpy(&value, size->GetBuffer(), sizeof value);
        // Null, zero and negative sizes are skipped; a negative one would turn into a huge number
        // in the unsigned cast.
        if (!size->IsNull() && value > 0)
        {
            largest = std::max<std::uint64_t>(largest, static_cast<std::uint64_t>(value));
        }
    }
    return largest;
}
} // namespace

std::uint64_t LargestExactNumericPrecision(DSI::IDataEngine& engine)
{
    return std::max(LargestColumnSizeOfType(engine, SQL_DECIMAL),
                    LargestColumnSizeOfType(engine, SQL_NUMERIC));
}
} // namespace Orvane::ODBC
