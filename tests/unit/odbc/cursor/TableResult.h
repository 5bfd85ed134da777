// A result held in memory for the cursor tests: typed columns and rows of values (null, bytes,
// or an integer), each value handed out from any offset in pieces.
#pragma once

#include "../ResultDouble.h"
#include "dsi/results/DSIColumn.h"
#include "dsi/results/DSIColumnMetadata.h"
#include "dsi/results/DSIResultSetColumns.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <optional>
#include <string>
#include <vector>

namespace OrvaneTest
{
class TableResult : public ResultDouble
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
        return HandOut(rows.at(m_current).at(column), target, offset, maxSize);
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
    void CloseCursor() override { closed = true; }
    Orvane::DSI::IColumns* GetSelectColumns() override { return &m_columns; }

protected:
    std::size_t m_current = 0;
    std::size_t m_next = 0;

private:
    Orvane::DSI::DSIResultSetColumns m_columns;
};
} // namespace OrvaneTest
