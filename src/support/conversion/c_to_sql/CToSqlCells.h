// How the lines of the C-to-SQL table become creators in the factory's table: a line names a set
// of C rows, a set of SQL columns and a cell template Cell<C, S> that gives the step of each pair;
// every pair of the two sets gets the creator of that step's converter.
#pragma once

#include "support/conversion/TypeSet.h"
#include "support/conversion/c_to_sql/CToSqlConverter.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <concepts>
#include <memory>

namespace Orvane::Support
{
// The start of the factory's C-to-SQL table.
using CToSqlTableCells = CToSqlConverterCreator*;

// The C metadata a cell's step is made from: the source's own, or, for SQL_C_DEFAULT, the
// standard metadata of the C type the cell stands for, with the source's buffer length.
class CellSourceMetadata
{
public:
    CellSourceMetadata(TDWType cell, const SqlCTypeMetadata& source);
    const SqlCTypeMetadata& Get() const { return m_standard ? *m_standard : m_source; }

private:
    const SqlCTypeMetadata& m_source;
    std::unique_ptr<SqlCTypeMetadata> m_standard;
};

// A cell whose creator chooses among steps (the character cells choose by encoding).
template <typename Cell>
concept HasOwnCToSqlCreator = requires { &Cell::Create; };

template <typename Step, TDWType C>
void CreateCToSqlConverter(std::unique_ptr<ICToSqlConverter>& out, const SqlCTypeMetadata& source,
                           const SqlTypeMetadata& target)
{
    const CellSourceMetadata cell(C, source);
    out = std::make_unique<CToSqlConverter<Step>>(Step(cell.Get(), target));
}

template <typename Cell, TDWType C> constexpr CToSqlConverterCreator CToSqlCreatorOf()
{
    if constexpr (HasOwnCToSqlCreator<Cell>)
    {
        return Cell::Create;
    }
    else
    {
        return &CreateCToSqlConverter<Cell, C>;
    }
}

constexpr std::size_t CToSqlCellIndex(TDWType row, TDWType column)
{
    return static_cast<std::size_t>(row) * kTDWTypeCount + static_cast<std::size_t>(column);
}

template <template <TDWType, TDWType> class Cell, TDWType C, TDWType... Ss>
void FillCToSqlRow(CToSqlTableCells table, TypeSet<Ss...>)
{
    ((table[CToSqlCellIndex(C, Ss)] = CToSqlCreatorOf<Cell<C, Ss>, C>()), ...);
}

template <template <TDWType, TDWType> class Cell, TDWType... Cs, typename Columns>
void FillCToSqlCells(CToSqlTableCells table, TypeSet<Cs...>, Columns columns)
{
    (FillCToSqlRow<Cell, Cs>(table, columns), ...);
}

// The cells of each family of source rows, one translation unit each.
void RegisterCharacterCToSqlCells(CToSqlTableCells table);
void RegisterTextCToSqlCells(CToSqlTableCells table);
void RegisterParseCToSqlCells(CToSqlTableCells table);
void RegisterBinaryBitGuidCToSqlCells(CToSqlTableCells table);
void RegisterNumberCToSqlCells(CToSqlTableCells table);
void RegisterDateTimeIntervalCToSqlCells(CToSqlTableCells table);
} // namespace Orvane::Support
