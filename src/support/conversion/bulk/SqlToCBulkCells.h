// How the lines of the SQL-to-C table become the bulk table's creators: every pair a line names,
// but the few that only the single-value table converts, gets the creator of the bulk converter
// over the step that serves the pair one value at a time.
#pragma once

#include "support/conversion/CharacterConverters.h"
#include "support/conversion/bulk/SqlToCBulkConverter.h"
#include "support/conversion/sql_to_c/SqlToCCellSteps.h"
#include "support/conversion/sql_to_c/SqlToCCells.h"

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <utility>

namespace Orvane::Support
{
using SqlToCBulkConverterCreator = void (*)(std::unique_ptr<ISqlToCBulkConverter>& out,
                                            const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
using SqlToCBulkTableCells = SqlToCBulkConverterCreator*;

// The pairs of the SQL-to-C table that have no bulk converter.
inline constexpr std::array<std::pair<TDWType, TDWType>, 3> kSingleValueOnlyPairs{{
    {TDW_SQL_CHAR, TDW_C_LONG},
    {TDW_SQL_NUMERIC, TDW_C_LONG},
    {TDW_SQL_DECIMAL, TDW_C_LONG},
}};

constexpr bool IsBulkPair(TDWType source, TDWType target)
{
    return std::ranges::find(kSingleValueOnlyPairs, std::pair{source, target}) == kSingleValueOnlyPairs.end();
}

template <typename Step, TDWType C>
void CreateSqlToCBulkConverter(std::unique_ptr<ISqlToCBulkConverter>& out, const SqlTypeMetadata& source,
                               const SqlCTypeMetadata& target)
{
    const CellTargetMetadata cell(C, target);
    out = std::make_unique<SqlToCBulkConverter<Step>>(Step(source, cell.Get()), RoomOf(C, cell.Get()));
}

// The twelve character cells into SQL_C_CHAR and SQL_C_WCHAR: a copy or a transcoding, chosen by
// the two encodings as the single-value converter chooses.
void CreateCharConverter(std::unique_ptr<ISqlToCBulkConverter>& out, const SqlTypeMetadata& source,
                         const SqlCTypeMetadata& target);

template <typename Cell, TDWType C> constexpr SqlToCBulkConverterCreator BulkCreatorOf()
{
    if constexpr (HasOwnCreator<Cell>)
    {
        static_assert(std::is_same_v<Cell, SqlToCCells::CharacterCell>, "a cell with a creator of its own");
        return &CreateCharConverter;
    }
    else
    {
        return &CreateSqlToCBulkConverter<Cell, C>;
    }
}

template <template <TDWType, TDWType> class Cell, TDWType S, TDWType C>
void FillSqlToCBulkCell(SqlToCBulkTableCells table)
{
    if constexpr (IsBulkPair(S, C))
    {
        table[SqlToCCellIndex(S, C)] = BulkCreatorOf<Cell<S, C>, C>();
    }
}

template <template <TDWType, TDWType> class Cell, TDWType... Ss, TDWType... Cs>
void FillSqlToCBulkCells(SqlToCBulkTableCells table, TypeSet<Ss...>, TypeSet<Cs...> columns)
{
    const auto fillRow = [table]<TDWType S>(std::integral_constant<TDWType, S>)
    { (FillSqlToCBulkCell<Cell, S, Cs>(table), ...); };
    (fillRow(std::integral_constant<TDWType, Ss>{}), ...);
    (void)columns;
}

// The bulk cells of each family of the table's lines, one translation unit each.
void RegisterCharacterSqlToCBulkCells(SqlToCBulkTableCells table);
void RegisterBinaryBitGuidSqlToCBulkCells(SqlToCBulkTableCells table);
void RegisterNumericSqlToCBulkCells(SqlToCBulkTableCells table);
void RegisterIntegerSqlToCBulkCells(SqlToCBulkTableCells table);
void RegisterDateTimeSqlToCBulkCells(SqlToCBulkTableCells table);
void RegisterIntervalSqlToCBulkCells(SqlToCBulkTableCells table);
} // namespace Orvane::Support
