// Where the system asks how one value of a type becomes a value of another: three square tables
// of creators indexed by type index (SQL to C, SQL to SQL, C to SQL). A pair whose cell is empty
// is not convertible. The converter families register their creators in the tables; a driver
// derives from the factory to answer for its own types through the custom hooks.
#pragma once

#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/TDWType.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class SqlConverterFactory
{
public:
    static constexpr std::size_t kTableSize = static_cast<std::size_t>(kTDWTypeCount) * kTDWTypeCount;

    SqlConverterFactory();
    SqlConverterFactory(const SqlConverterFactory&) = delete;
    SqlConverterFactory& operator=(const SqlConverterFactory&) = delete;
    virtual ~SqlConverterFactory();

    virtual bool CanConvertCustomCToSql(std::int16_t cType, TDWType sqlType) const;
    virtual bool CanConvertSqlToCustomC(TDWType sqlType, std::int16_t cType) const;
    virtual void CreateCustomSqlToCConverter(std::unique_ptr<ISqlToCConverter>& out, SqlData& source,
                                             SqlCData& target, void* context);
    virtual void CreateCustomCToSqlConverter(std::unique_ptr<ICToSqlConverter>& out, SqlCData& source,
                                             SqlData& target, void* context);
    virtual void CreateCustomSqlToSqlConverter(std::unique_ptr<ISqlToSqlConverter>& out, SqlData& source,
                                               SqlData& target, void* context);

    // A new converter for values like the source into buffers like the target; an empty cell
    // raises InvalidTypeConversionException "DataConvAlgorithmNotSupported" naming both types.
    std::unique_ptr<ISqlToCConverter> CreateNewSqlToCConverter(SqlData& source, SqlCData& target,
                                                               void* context = nullptr);
    std::unique_ptr<ICToSqlConverter> CreateNewCToSqlConverter(SqlCData& source, SqlData& target,
                                                               void* context = nullptr);

    // The table builders, run by the constructor in this order; each receives the start of its
    // own table and only stores creators in it. They are defined with the converter families
    // (src/support/conversion), which key their cells on the type facts.
    static void InitSqlToCTable(SqlToCConverterCreator* table);
    static void RegisterSqlToSqlConverters(SqlToSqlConverterCreator* table);
    static void RegisterCToSqlConverters(CToSqlConverterCreator* table);

    // The creator of the cells from the six character types to SQL_C_CHAR and SQL_C_WCHAR.
    static void CreateCharToCharSqlToCConverter(std::unique_ptr<ISqlToCConverter>& out,
                                                const SqlTypeMetadata& source,
                                                const SqlCTypeMetadata& target);

    // The creator of the cells between two character types: a byte copy when both name one
    // encoding, else a transcoding converter.
    static void CreateCharToCharSqlToSqlConverter(std::unique_ptr<ISqlToSqlConverter>& out,
                                                  const SqlTypeMetadata& source,
                                                  const SqlTypeMetadata& target);

    // Whether any of the three tables holds a creator at [row x 79 + column].
    bool HasCreator(std::int32_t row, std::int32_t column) const;

protected:
    // The tables, for the converter families and derived factories that fill them.
    std::array<SqlToCConverterCreator, kTableSize>& SqlToCTable() { return *m_sqlToC; }
    std::array<SqlToSqlConverterCreator, kTableSize>& SqlToSqlTable() { return *m_sqlToSql; }
    std::array<CToSqlConverterCreator, kTableSize>& CToSqlTable() { return *m_cToSql; }

private:
    std::unique_ptr<std::array<SqlToCConverterCreator, kTableSize>> m_sqlToC;
    std::unique_ptr<std::array<SqlToSqlConverterCreator, kTableSize>> m_sqlToSql;
    std::unique_ptr<std::array<CToSqlConverterCreator, kTableSize>> m_cToSql;
};
} // namespace Orvane::Support
