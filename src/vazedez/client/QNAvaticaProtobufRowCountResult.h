// The result of a statement that changes data or the schema: only the number of rows it
// affected, as the server counted them in 64 bits (all ones: unknown).
#pragma once

#include "dsi/results/IResult.h"

#include <cstdint>

namespace Orvane::Vazedez
{
class QNAvaticaProtobufRowCountResult : public DSI::IResult
{
public:
    explicit QNAvaticaProtobufRowCountResult(std::uint64_t updateCount)
        : m_rowCount(static_cast<std::int64_t>(updateCount))
    {
    }

    std::uint64_t BulkFetch(std::uint64_t, DSI::IBulkFetchColumns&) override { return 0; }
    void CloseCursor() override {}
    // A row count has no columns: "InvalidColumnNum".
    void SetColumnNeeded(std::uint16_t column, bool needed) override;
    bool IsColumnNeeded(std::uint16_t) override { return false; }
    bool RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override;
    void MarkCell() override {}
    DSI::DSIResultKind GetResultKind() override { return DSI::kResultRowCount; }
    bool HasRowCount() override { return m_rowCount != -1; }
    // -1 when the server did not count.
    std::int64_t GetRowCount() override { return m_rowCount; }
    DSI::IColumns* GetSelectColumns() override { return nullptr; }
    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return false; }
    void SetCursorType(std::uint32_t) override {}
    void SetRowsetSize(std::uint64_t) override {}
    bool Move(std::int32_t, std::int64_t) override { return false; }

private:
    std::int64_t m_rowCount;
};
} // namespace Orvane::Vazedez
