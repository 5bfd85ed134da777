// How the lines of the SQL-to-SQL table become creators in the factory's table: a line names a
// set of source rows, a set of target columns and a cell template Cell<S, T> that gives the step
// of each pair; every pair of the two sets gets the creator of that step's converter. A cell
// either names a step (the plain creator), a step with a C face (the creator of a converter with
// the second interface), or a creator of its own (the character cells choose by encoding).
#pragma once

#include "support/conversion/TypeSet.h"
#include "support/conversion/sql_to_sql/SqlToSqlConverter.h"
#include "support/typed_data/SqlConverterFactory.h"

#include <memory>

namespace Orvane::Support
{
using SqlToSqlTableCells = SqlToSqlConverterCreator*;

// The kinds of creator the table holds.
enum class SqlToSqlCreatorKind
{
    kPlain,
    kWithCFace,
    kOwn,
};

template <typename Cell>
concept HasOwnSqlToSqlCreator = requires
{
    &Cell::Create;
};
template <typename Cell>
concept HasSqlToSqlCFace = requires
{
    Cell::kCFace;
};

template <typename Cell> constexpr SqlToSqlCreatorKind KindOf()
{
    if constexpr (HasOwnSqlToSqlCreator<Cell>)
    {
        return SqlToSqlCreatorKind::kOwn;
    }
    else if constexpr (HasSqlToSqlCFace<Cell>)
    {
        return SqlToSqlCreatorKind::kWithCFace;
    }
    else
    {
        return SqlToSqlCreatorKind::kPlain;
    }
}

template <typename Converter>
void CreateSqlToSqlConverter(std::unique_ptr<ISqlToSqlConverter>& out, const SqlTypeMetadata&,
                             const SqlTypeMetadata&)
{
    out = std::make_unique<Converter>();
}

template <typename Cell> constexpr SqlToSqlConverterCreator SqlToSqlCreatorOf()
{
    if constexpr (KindOf<Cell>() == SqlToSqlCreatorKind::kOwn)
    {
        return Cell::Create;
    }
    else if constexpr (KindOf<Cell>() == SqlToSqlCreatorKind::kWithCFace)
    {
        return &CreateSqlToSqlConverter<SqlToSqlConverterWithCFace<Cell>>;
    }
    else
    {
        return &CreateSqlToSqlConverter<SqlToSqlConverter<Cell>>;
    }
}

constexpr std::size_t SqlToSqlCellIndex(TDWType row, TDWType column)
{
    return static_cast<std::size_t>(row) * kTDWTypeCount + static_cast<std::size_t>(column);
}

template <template <TDWType, TDWType> class Cell, TDWType S, TDWType... Ts>
void FillSqlToSqlRow(SqlToSqlTableCells table, TypeSet<Ts...>)
{
    ((table[SqlToSqlCellIndex(S, Ts)] = SqlToSqlCreatorOf<Cell<S, Ts>>()), ...);
}

template <template <TDWType, TDWType> class Cell, TDWType... Ss, typename Columns>
void FillSqlToSqlCells(SqlToSqlTableCells table, TypeSet<Ss...>, Columns columns)
{
    (FillSqlToSqlRow<Cell, Ss>(table, columns), ...);
}

// The cells of each family, one translation unit each.
void RegisterFromTextSqlToSqlCells(SqlToSqlTableCells table);
void RegisterToTextSqlToSqlCells(SqlToSqlTableCells table);
void RegisterNumberSqlToSqlCells(SqlToSqlTableCells table);
void RegisterNumberIntervalSqlToSqlCells(SqlToSqlTableCells table);
void RegisterDateTimeBinarySqlToSqlCells(SqlToSqlTableCells table);
void RegisterIntervalSqlToSqlCells(SqlToSqlTableCells table);
void RegisterIntervalNumberSqlToSqlCells(SqlToSqlTableCells table);
} // namespace Orvane::Support
