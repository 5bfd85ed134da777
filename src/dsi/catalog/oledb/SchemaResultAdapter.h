// The base of the OLE DB schema adapters: it owns the catalog result it wraps and passes the
// cursor, the row count and the cursor type through; each adapter retypes some columns and
// converts their values as they are read.
#pragma once

#include "dsi/results/IResult.h"

#include <memory>

namespace Orvane::Support
{
class SqlData;
}

namespace Orvane::DSI
{
class SchemaResultAdapter : public IResult
{
public:
    // InvalidOperation ("FuncNotSupported", the adapter's file, 205).
    std::uint64_t BulkFetch(std::uint64_t rowsWanted, IBulkFetchColumns& columns) override;
    void CloseCursor() override { m_result->CloseCursor(); }
    bool IsColumnNeeded(std::uint16_t column) override { return m_result->IsColumnNeeded(column); }
    void MarkCell() override { m_result->MarkCell(); }
    DSIResultKind GetResultKind() override { return m_result->GetResultKind(); }
    bool HasRowCount() override { return m_result->HasRowCount(); }
    std::int64_t GetRowCount() override { return m_result->GetRowCount(); }
    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return false; }
    void SetCursorType(std::uint32_t cursorType) override { m_result->SetCursorType(cursorType); }
    void SetRowsetSize(std::uint64_t rows) override { m_result->SetRowsetSize(rows); }
    bool Move(std::int32_t direction, std::int64_t offset) override { return m_result->Move(direction, offset); }

    // Takes the result to wrap (deleting one held before) and builds the adapter's columns.
    virtual void SetResult(std::unique_ptr<IResult> result) = 0;

protected:
    IResult& Wrapped() { return *m_result; }
    void Wrap(std::unique_ptr<IResult> result) { m_result = std::move(result); }

    // The integer value of a typed value of any integer or bit type, widened with its sign.
    static std::int64_t ReadInteger(Support::SqlData& value);

private:
    std::unique_ptr<IResult> m_result;
};
} // namespace Orvane::DSI
