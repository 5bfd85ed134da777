// The ordinary column list of a result set, filled column by column by the driver. An owning
// list deletes its columns; a borrowing one leaves them to their owner.
#pragma once

#include "dsi/results/IColumn.h"
#include "dsi/results/IColumns.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvane::DSI
{
class DSIResultSetColumns : public IColumns
{
public:
    explicit DSIResultSetColumns(bool owning = true);
    ~DSIResultSetColumns() override;
    DSIResultSetColumns(const DSIResultSetColumns&) = delete;
    DSIResultSetColumns& operator=(const DSIResultSetColumns&) = delete;

    // Owning lists only. A column beyond kMaxResultColumns throws DSIException
    // "TooManyColumns"; the column is deleted when it cannot be added.
    void AddColumn(std::unique_ptr<IColumn> column);
    // Borrowing lists only; the column must outlive the list.
    void AddColumn(IColumn& column);

    IColumn* GetColumn(std::uint16_t column) override;
    std::uint16_t GetColumnCount() override { return static_cast<std::uint16_t>(m_columns.size()); }
    void LogColumns(Support::ILogger& logger) override;

    // The first column whose name equals the given one code unit for code unit; a null name
    // finds only a null name. No match throws BadColumnException "InvalidColumnName".
    virtual IColumn* GetColumn(const Support::orvane_wstring& name);
    // A narrow name is read in the application ANSI encoding.
    virtual IColumn* GetColumn(const std::string& name);
    virtual std::uint16_t GetColumnIndex(const Support::orvane_wstring& name);
    virtual std::uint16_t GetColumnIndex(const std::string& name);

private:
    void CheckRoom();

    std::vector<IColumn*> m_columns;              // in column order
    std::vector<std::unique_ptr<IColumn>> m_owned; // the same columns, when owning
    bool m_owning;
};
} // namespace Orvane::DSI
