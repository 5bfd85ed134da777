// The OLE DB form of SQLGetTypeInfo: it reads the whole wrapped result once, gives each row an
// OLE DB type code and a best-match flag (one best row per type code), sorts the rows by code and
// serves them from memory, restricted by DATA_TYPE and BEST_MATCH.
#pragma once

#include "dsi/catalog/oledb/ColumnsMetadataAdapter.h"
#include "dsi/catalog/oledb/SchemaResultAdapter.h"
#include "support/attributes/Variant.h"

#include <map>
#include <optional>
#include <vector>

namespace Orvane::DSI
{
class TypeInfoSchemaAdapter final : public SchemaResultAdapter
{
public:
    // Restriction 0 is DATA_TYPE (an unsigned 16-bit number), 1 is BEST_MATCH (a boolean); a
    // missing or empty one does not restrict.
    explicit TypeInfoSchemaAdapter(const std::vector<Support::Variant>& restrictions);
    ~TypeInfoSchemaAdapter() override;

    std::uint64_t BulkFetch(std::uint64_t rowsWanted, IBulkFetchColumns& columns) override
    {
        return SchemaResultAdapter::BulkFetch(rowsWanted, columns);
    }
    // Ends the walk.
    void CloseCursor() override { m_current = m_end; }
    // A column the result does not have throws BadColumnException "InvalidColumnNum".
    void SetColumnNeeded(std::uint16_t column, bool needed) override;
    bool IsColumnNeeded(std::uint16_t column) override;
    bool RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override;
    void MarkCell() override {}
    DSIResultKind GetResultKind() override { return kResultRows; }
    bool HasRowCount() override { return true; }
    std::int64_t GetRowCount() override;
    IColumns* GetSelectColumns() override { return m_columns.get(); }
    // Any cursor type: back to before the first row.
    void SetCursorType(std::uint32_t cursorType) override;
    void SetRowsetSize(std::uint64_t) override {}
    bool Move(std::int32_t direction, std::int64_t offset) override;

    void SetResult(std::unique_ptr<IResult> result) override;

private:
    struct Key
    {
        std::uint16_t typeCode;
        std::uint8_t notBest; // 0 for the best-match row of the code
        bool operator<(const Key& other) const
        {
            return typeCode != other.typeCode ? typeCode < other.typeCode : notBest < other.notBest;
        }
    };
    using Cell = std::optional<std::vector<unsigned char>>; // empty: NULL
    using Row = std::vector<Cell>;
    using Rows = std::multimap<Key, Row>;

    void ReadRows(IColumns& columns);
    void SelectRange();
    bool WantedRow() const;

    std::optional<std::uint16_t> m_dataType;
    std::optional<bool> m_bestMatch;
    std::vector<bool> m_columnNeeded;
    Rows m_rows;
    Rows::iterator m_begin;
    Rows::iterator m_end;
    Rows::iterator m_current;
    bool m_started = false;
    std::unique_ptr<ColumnsMetadataAdapter> m_columns;
};
} // namespace Orvane::DSI
