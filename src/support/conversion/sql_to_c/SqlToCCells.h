// How the lines of the SQL-to-C table become creators in the factory's table: a line names a set
// of SQL rows, a set of C columns and a cell template Cell<S, C> that gives the step of each pair;
// every pair of the two sets gets the creator of that step's converter.
#pragma once

#include "support/conversion/TypeSet.h"
#include "support/conversion/sql_to_c/SqlToCConverter.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/TypeFacts.h"

#include <array>
#include <concepts>
#include <memory>

namespace Orvane::Support
{
// The start of the factory's SQL-to-C table.
using SqlToCTableCells = SqlToCConverterCreator*;

// The C metadata a cell's step is made from: the target's own, or, when the application asked
// for SQL_C_DEFAULT, the standard metadata of the default C type with the target's buffer length.
class CellTargetMetadata
{
public:
    CellTargetMetadata(TDWType cell, const SqlCTypeMetadata& target);
    const SqlCTypeMetadata& Get() const { return m_standard ? *m_standard : m_target; }

private:
    const SqlCTypeMetadata& m_target;
    std::unique_ptr<SqlCTypeMetadata> m_standard;
};

// The room of a cell's C type: its fixed size, or the application's buffer length.
SqlToCTargetRoom RoomOf(TDWType cell, const SqlCTypeMetadata& target);

// A cell whose step has a creator of its own (the character cells choose their step by
// encoding).
template <typename Cell>
concept HasOwnCreator = requires { &Cell::Create; };

template <typename Step, TDWType C>
void CreateSqlToCConverter(std::unique_ptr<ISqlToCConverter>& out, const SqlTypeMetadata& source,
                           const SqlCTypeMetadata& target)
{
    const CellTargetMetadata cell(C, target);
    out = std::make_unique<SqlToCConverter<Step>>(Step(source, cell.Get()), RoomOf(C, cell.Get()));
}

template <typename Cell, TDWType C> constexpr SqlToCConverterCreator CreatorOf()
{
    if constexpr (HasOwnCreator<Cell>)
    {
        return Cell::Create;
    }
    else
    {
        return &CreateSqlToCConverter<Cell, C>;
    }
}

constexpr std::size_t SqlToCCellIndex(TDWType row, TDWType column)
{
    return static_cast<std::size_t>(row) * kTDWTypeCount + static_cast<std::size_t>(column);
}

template <template <TDWType, TDWType> class Cell, TDWType S, TDWType... Cs>
void FillSqlToCRow(SqlToCTableCells table, TypeSet<Cs...>)
{
    ((table[SqlToCCellIndex(S, Cs)] = CreatorOf<Cell<S, Cs>, Cs>()), ...);
}

template <template <TDWType, TDWType> class Cell, TDWType... Ss, typename Columns>
void FillSqlToCCells(SqlToCTableCells table, TypeSet<Ss...>, Columns columns)
{
    (FillSqlToCRow<Cell, Ss>(table, columns), ...);
}

// The cells of each family of source rows, one translation unit each.
void RegisterCharacterSqlToCCells(SqlToCTableCells table);
void RegisterBinaryBitGuidSqlToCCells(SqlToCTableCells table);
void RegisterNumericSqlToCCells(SqlToCTableCells table);
void RegisterIntegerSqlToCCells(SqlToCTableCells table);
void RegisterDateTimeSqlToCCells(SqlToCTableCells table);
void RegisterIntervalSqlToCCells(SqlToCTableCells table);
} // namespace Orvane::Support
