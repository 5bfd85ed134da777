// What the in-memory results of the ODBC tests share: one result of rows that fetches nothing in
// bulk and ignores cursor settings, and the hand-out of a value from any offset in pieces of at
// most maxSize bytes (true while more is left), as the data source's RetrieveData does.
#pragma once

#include "dsi/results/IResult.h"
#include "support/typed_data/SqlData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>

namespace OrvaneTest
{
class ResultDouble : public Orvane::DSI::IResult
{
public:
    std::uint64_t BulkFetch(std::uint64_t, Orvane::DSI::IBulkFetchColumns&) override { return 0; }
    void CloseCursor() override {}
    void SetColumnNeeded(std::uint16_t, bool) override {}
    bool IsColumnNeeded(std::uint16_t) override { return true; }
    void MarkCell() override {}
    Orvane::DSI::DSIResultKind GetResultKind() override { return Orvane::DSI::kResultRows; }
    bool HasRowCount() override { return false; }
    std::int64_t GetRowCount() override { return -1; }
    Orvane::DSI::IColumns* GetSelectColumns() override { return nullptr; }
    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return false; }
    void SetCursorType(std::uint32_t) override {}
    void SetRowsetSize(std::uint64_t) override {}
    bool Move(std::int32_t, std::int64_t) override { return false; }

protected:
    static bool HandOut(const std::optional<std::string>& value, Orvane::Support::SqlData& target,
                        std::int64_t offset, std::int64_t maxSize)
    {
        if (!value)
        {
            target.SetNull(true);
            return false;
        }
        const auto size = static_cast<std::int64_t>(value->size());
        const std::int64_t rest = std::max<std::int64_t>(0, size - offset);
        const std::int64_t n = maxSize < 0 ? rest : std::min(rest, maxSize);
        target.SetLength(static_cast<std::int32_t>(n));
        if (n > 0)
        {
            std::memcpy(target.GetBuffer(), value->data() + offset, static_cast<std::size_t>(n));
        }
        return offset + n < size;
    }
};
} // namespace OrvaneTest
