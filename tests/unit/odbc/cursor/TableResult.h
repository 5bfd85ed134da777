// A result held in memory for the cursor tests: typed columns and rows of values (null, bytes,
// or an integer), each value handed out from any offset in pieces.
#pragma once

#include "dsi/results/DSIColumn.h"
#include "dsi/results/DSIColumnMetadata.h"
#include "dsi/results/DSIResultSetColumns.h"
#include "dsi/results/IResult.h"

#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace OrvaneTest
{
class TableResult : public Orvane::DSI::IResult
{
public:
    using Value = std::optional<std::string>;

    // Columns are unnamed unless names are given, one a column.
    explicit TableResult(const std::vector<std::int16_t>& types, const std::vector<std::string>& names = {})
    {
        for (std::size_t i = 0; i < types.size(); ++i)
        {
            auto metadata =
                Orvane::Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(types[i]);
            // Room for any value; an interval's leading field has at most nine digits.
            metadata->SetLengthOrIntervalPrecision(metadata->GetVerboseType() == SQL_INTERVAL ? 9 : 100000);
            auto attributes = std::make_unique<Orvane::DSI::DSIColumnMetadata>();
            if (i < names.size())
            {
                attributes->name = Orvane::Support::orvane_wstring(names[i]);
                attributes->label = attributes->name;
                attributes->unnamed = false;
            }
            m_columns.AddColumn(std::make_unique<Orvane::DSI::DSIColumn>(std::move(metadata), std::move(attributes)));
        }
    }

    static std::string Int(std::int32_t value)
    {
        return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
    }

    std::vector<std::vector<Value>> rows;
    bool closed = false;

    bool RetrieveData(std::uint16_t column, Orvane::Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override
    {
        const Value& value = rows.at(m_current).at(column);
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
    bool Move(std::int32_t, std::int64_t) override
    {
        if (m_next >= rows.size())
        {
            return false;
        }
        m_current = m_next++;
        return true;
    }
    std::uint64_t BulkFetch(std::uint64_t, Orvane::DSI::IBulkFetchColumns&) override { return 0; }
    void CloseCursor() override { closed = true; }
    void SetColumnNeeded(std::uint16_t, bool) override {}
    bool IsColumnNeeded(std::uint16_t) override { return true; }
    void MarkCell() override {}
    Orvane::DSI::DSIResultKind GetResultKind() override { return Orvane::DSI::kResultRows; }
    bool HasRowCount() override { return false; }
    std::int64_t GetRowCount() override { return -1; }
    Orvane::DSI::IColumns* GetSelectColumns() override { return &m_columns; }
    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return false; }
    void SetCursorType(std::uint32_t) override {}
    void SetRowsetSize(std::uint64_t) override {}

protected:
    std::size_t m_current = 0;
    std::size_t m_next = 0;

private:
    Orvane::DSI::DSIResultSetColumns m_columns;
};
} // namespace OrvaneTest
