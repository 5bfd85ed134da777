/*
 * Owns the three creator tables and turns a source and a target description into a new converter.
 * A request first goes to the driver's custom hook; if that leaves the result empty, the type
 * indexes of both sides select a table cell, whose creator builds the converter. The tables are
 * filled once, in the constructor, and a request only reads them.
 */
#include "support/typed_data/SqlConverterFactory.h"

#include "support/exceptions/SupportException.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/TypeConversionInfo.h"

namespace Orvane::Support
{
namespace
{
// Row-major position. With 79 types, row 2 and column 3 give 2 x 79 + 3 = 161. Both indexes must
// have passed InTable, since a negative one would turn into a huge unsigned position.
std::size_t Cell(std::int32_t row, std::int32_t column)
{
    return static_cast<std::size_t>(row) * kTDWTypeCount + static_cast<std::size_t>(column);
}

bool InTable(std::int32_t index)
{
    return index >= 0 && index < kTDWTypeCount;
}

[[noreturn]] void ThrowNotSupported(const TypeMetadata& source, const TypeMetadata& target)
{
    ORVANE_THROW(InvalidTypeConversionException(
        SupportError(SI_ERR_DATA_CONV_ALG_NOT_SUPPORTED),
        {TypeConversionInfo::GetTypeName(source), TypeConversionInfo::GetTypeName(target)}));
}
} // namespace

SqlConverterFactory::SqlConverterFactory()
    : m_sqlToC(std::make_unique<std::array<SqlToCConverterCreator, kTableSize>>()),
      m_sqlToSql(std::make_unique<std::array<SqlToSqlConverterCreator, kTableSize>>()),
      m_cToSql(std::make_unique<std::array<CToSqlConverterCreator, kTableSize>>())
{
    // Null marks a pair as not convertible, so the tables must be all null before the builders
    // store their creators.
    m_sqlToC->fill(nullptr);
    m_sqlToSql->fill(nullptr);
    m_cToSql->fill(nullptr);
    // The builders are static, so no driver override runs here. A derived factory can add or
    // replace cells in its own constructor, which runs after this one.
    InitSqlToCTable(m_sqlToC->data());
    RegisterSqlToSqlConverters(m_sqlToSql->data());
    RegisterCToSqlConverters(m_cToSql->data());
}

SqlConverterFactory::~SqlConverterFactory() = default;

bool SqlConverterFactory::CanConvertCustomCToSql(std::int16_t, TDWType) const
{
    return false;
}

bool SqlConverterFactory::CanConvertSqlToCustomC(TDWType, std::int16_t) const
{
    return false;
}

void SqlConverterFactory::CreateCustomSqlToCConverter(std::unique_ptr<ISqlToCConverter>& out, SqlData&,
                                                      SqlCData&, void*)
{
    // An empty result means that the driver declines the pair, and the caller goes on to the
    // table.
    out.reset();
}

void SqlConverterFactory::CreateCustomCToSqlConverter(std::unique_ptr<ICToSqlConverter>& out, SqlCData&,
                                                      SqlData&, void*)
{
    out.reset();
}

void SqlConverterFactory::CreateCustomSqlToSqlConverter(std::unique_ptr<ISqlToSqlConverter>& out, SqlData&,
                                                        SqlData&, void*)
{
    out.reset();
}

namespace
{
// The creator of the table cell for an SQL type and a C type (SQL_C_DEFAULT standing for the SQL
// type's default C type) called on the two descriptions; an empty cell fails naming source and
// target.
template <typename Converter, typename Table, typename Source, typename Target>
std::unique_ptr<Converter> CreateFromTable(const Table& table, bool sqlRow, const Source& source,
                                           const Target& target)
{
    // The tables differ in orientation: SQL to C has the SQL type as its row, C to SQL has the C
    // type. For SQL index 5 and C index 7 the cell is 5 x 79 + 7 = 402 in the first and 7 x 79 + 5
    // = 558 in the second.
    const TDWType sqlIndex = sqlRow ? source.GetTDWType() : target.GetTDWType();
    TDWType cIndex = sqlRow ? target.GetTDWType() : source.GetTDWType();
    // Resolved before the lookup, so the creator comes from the real C type's cell, though it
    // still receives the target or source description unchanged.
    if (cIndex == TDW_C_DEFAULT)
    {
        cIndex = TypeConversionInfo::GetCDefaultType(sqlIndex);
    }
    // An index outside the table yields null instead of a read past the array, and so ends in the
    // same exception as an empty cell.
    const auto creator = InTable(sqlIndex) && InTable(cIndex)
                             ? table[sqlRow ? Cell(sqlIndex, cIndex) : Cell(cIndex, sqlIndex)]
                             : nullptr;
    if (creator == nullptr)
    {
        ThrowNotSupported(source, target);
    }
    std::unique_ptr<Converter> converter;
    creator(converter, source, target);
    return converter;
}
} // namespace

std::unique_ptr<ISqlToCConverter>
SqlConverterFactory::CreateNewSqlToCConverter(SqlData& source, SqlCData& target, void* context)
{
    std::unique_ptr<ISqlToCConverter> converter;
    // Asked first, so a driver can replace even a pair that the table supports. The context goes
    // to this hook alone; table creators see just the two descriptions.
    CreateCustomSqlToCConverter(converter, source, target, context);
    if (converter)
    {
        return converter;
    }
    // The source must have metadata by this point, as it is dereferenced without a check.
    return CreateFromTable<ISqlToCConverter>(*m_sqlToC, true, *source.GetMetadata(), target.GetMetadata());
}

std::unique_ptr<ICToSqlConverter>
SqlConverterFactory::CreateNewCToSqlConverter(SqlCData& source, SqlData& target, void* context)
{
    std::unique_ptr<ICToSqlConverter> converter;
    CreateCustomCToSqlConverter(converter, source, target, context);
    if (converter)
    {
        return converter;
    }
    return CreateFromTable<ICToSqlConverter>(*m_cToSql, false, source.GetMetadata(), *target.GetMetadata());
}

bool SqlConverterFactory::HasCreator(std::int32_t row, std::int32_t column) const
{
    if (!InTable(row) || !InTable(column))
    {
        return false;
    }
    const std::size_t cell = Cell(row, column);
    // One position is tested in all three tables although its row means a C type in the last.
    // Custom hooks are not consulted, and SQL_C_DEFAULT is not resolved.
    return (*m_sqlToC)[cell] != nullptr || (*m_sqlToSql)[cell] != nullptr || (*m_cToSql)[cell] != nullptr;
}
} // namespace Orvane::Support
