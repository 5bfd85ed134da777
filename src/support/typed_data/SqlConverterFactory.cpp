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
std::size_t Cell(std::int32_t row, std::int32_t column)
{
    return static_cast<std::size_t>(row) * TDW_TYPE_COUNT + static_cast<std::size_t>(column);
}

bool InTable(std::int32_t index)
{
    return index >= 0 && index < TDW_TYPE_COUNT;
}

[[noreturn]] void ThrowNotSupported(const TypeMetadata& source, const TypeMetadata& target)
{
    ORVANE_THROW(InvalidTypeConversionException(
        SupportError(SI_ERR_DATA_CONV_ALG_NOT_SUPPORTED),
        {TypeConversionInfo::GetTypeName(source), TypeConversionInfo::GetTypeName(target)}));
}
} // namespace

SqlConverterFactory::SqlConverterFactory()
    : m_sqlToC(std::make_unique<std::array<SqlToCConverterCreator, TABLE_SIZE>>()),
      m_sqlToSql(std::make_unique<std::array<SqlToSqlConverterCreator, TABLE_SIZE>>()),
      m_cToSql(std::make_unique<std::array<CToSqlConverterCreator, TABLE_SIZE>>())
{
    m_sqlToC->fill(nullptr);
    m_sqlToSql->fill(nullptr);
    m_cToSql->fill(nullptr);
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

std::unique_ptr<ISqlToCConverter>
SqlConverterFactory::CreateNewSqlToCConverter(SqlData& source, SqlCData& target, void* context)
{
    std::unique_ptr<ISqlToCConverter> converter;
    CreateCustomSqlToCConverter(converter, source, target, context);
    if (converter)
    {
        return converter;
    }
    const SqlTypeMetadata& sourceType = *source.GetMetadata();
    const SqlCTypeMetadata& targetType = target.GetMetadata();
    const TDWType sqlIndex = sourceType.GetTDWType();
    TDWType cIndex = targetType.GetTDWType();
    if (cIndex == TDW_C_DEFAULT)
    {
        cIndex = TypeConversionInfo::GetCDefaultType(sqlIndex);
    }
    const SqlToCConverterCreator creator =
        InTable(sqlIndex) && InTable(cIndex) ? (*m_sqlToC)[Cell(sqlIndex, cIndex)] : nullptr;
    if (creator == nullptr)
    {
        ThrowNotSupported(sourceType, targetType);
    }
    creator(converter, sourceType, targetType);
    return converter;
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
    const SqlCTypeMetadata& sourceType = source.GetMetadata();
    const SqlTypeMetadata& targetType = *target.GetMetadata();
    const TDWType sqlIndex = targetType.GetTDWType();
    TDWType cIndex = sourceType.GetTDWType();
    if (cIndex == TDW_C_DEFAULT)
    {
        cIndex = TypeConversionInfo::GetCDefaultType(sqlIndex);
    }
    const CToSqlConverterCreator creator =
        InTable(sqlIndex) && InTable(cIndex) ? (*m_cToSql)[Cell(cIndex, sqlIndex)] : nullptr;
    if (creator == nullptr)
    {
        ThrowNotSupported(sourceType, targetType);
    }
    creator(converter, sourceType, targetType);
    return converter;
}

bool SqlConverterFactory::HasCreator(std::int32_t row, std::int32_t column) const
{
    if (!InTable(row) || !InTable(column))
    {
        return false;
    }
    const std::size_t cell = Cell(row, column);
    return (*m_sqlToC)[cell] != nullptr || (*m_sqlToSql)[cell] != nullptr || (*m_cToSql)[cell] != nullptr;
}
} // namespace Orvane::Support
