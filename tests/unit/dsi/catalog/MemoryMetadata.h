// An in-memory catalog for the data engine tests: metadata sources over rows of tagged values,
// and a data engine that serves them by table id and keeps the restriction map it was given.
#pragma once

#include "dsi/DSIDataEngine.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/catalog/DSIMetadataSource.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/typed_data/SqlData.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace OrvaneTest
{
// A value of a row: text, a small integer, an integer or a bit; nullopt is NULL.
using MemoryValue = std::optional<std::variant<std::u16string, std::int16_t, std::int32_t, std::uint8_t>>;
using MemoryRow = std::map<Orvane::DSI::DSIOutputMetadataColumnTag, MemoryValue>;

// Keeps m_next one past the current row: 0 means before the first row, and GetMetadata reads row
// m_next - 1. Reading before the first Move, or after one that returned false, makes at() throw
// std::out_of_range.
class MemoryMetadataSource final : public Orvane::DSI::DSIMetadataSource
{
public:
    // filtersSeen (when given) receives the number of filters the source is handed.
    MemoryMetadataSource(Orvane::DSI::DSIMetadataRestrictions restrictions, std::vector<MemoryRow> rows,
                         std::size_t* filtersSeen = nullptr)
        : DSIMetadataSource(std::move(restrictions)), m_rows(std::move(rows)), m_filtersSeen(filtersSeen)
    {
    }

    void CloseCursor() override { m_next = 0; }
    // Ignores both arguments and steps forward by one. With two rows the calls return true, true,
    // false and leave m_next at 1, 2, 3.
    bool Move(std::int32_t, std::int64_t) override { return m_next++ < m_rows.size(); }
    std::int64_t GetRowCount() override { return static_cast<std::int64_t>(m_rows.size()); }
    // Records the number of filters but applies none, so the source still gives all its rows and
    // any filtering seen in a test was done outside it.
    void SetFilters(const Orvane::DSI::DSIMetadataFilters& filters) override
    {
        if (m_filtersSeen != nullptr)
        {
            *m_filtersSeen = filters.size();
        }
    }
    bool GetMetadata(Orvane::DSI::DSIOutputMetadataColumnTag tag, Orvane::Support::SqlData& target,
                     std::int64_t offset, std::int64_t maxSize) override
    {
        const MemoryRow& row = m_rows.at(m_next - 1);
        const auto value = row.find(tag);
        // A column missing from the row reads the same as one stored as nullopt, so a test lists
        // just the columns it cares about.
        if (value == row.end() || !value->second)
        {
            target.SetNull(true);
            return false;
        }
        using Orvane::DSI::DSITypeUtilities;
        if (const auto* text = std::get_if<std::u16string>(&*value->second))
        {
            return DSITypeUtilities::CopyWideStringToSqlData(Orvane::Support::orvane_wstring(*text), target, offset,
                                                             maxSize);
        }
        if (const auto* small = std::get_if<std::int16_t>(&*value->second))
        {
            return DSITypeUtilities::CopyFixedToSqlData(*small, target);
        }
        if (const auto* bit = std::get_if<std::uint8_t>(&*value->second))
        {
            return DSITypeUtilities::CopyFixedToSqlData(*bit, target);
        }
        // The integer is the one alternative left here. A type added to MemoryValue needs its own
        // branch above, or std::get throws std::bad_variant_access.
        return DSITypeUtilities::CopyFixedToSqlData(std::get<std::int32_t>(*value->second), target);
    }

private:
    std::vector<MemoryRow> m_rows;
    std::size_t m_next = 0;
    // Not owned; whatever it points to must live until the last SetFilters call.
    std::size_t* m_filtersSeen;
};

class MemoryDataEngine final : public Orvane::DSI::DSIDataEngine
{
public:
    using DSIDataEngine::DSIDataEngine;

    std::unique_ptr<Orvane::DSI::IQueryExecutor> Prepare(const Orvane::Support::orvane_wstring&) override
    {
        return nullptr;
    }
    std::unique_ptr<Orvane::DSI::DSIMetadataSource>
    MakeNewMetadataTable(Orvane::DSI::DSIMetadataTableID tableId, const Orvane::DSI::DSIMetadataRestrictions& restrictions,
                         const Orvane::Support::orvane_wstring&, const Orvane::Support::orvane_wstring&, bool) override
    {
        // Stored before the failure and the missing-table exits, so a test can read the
        // restrictions in those cases too.
        lastRestrictions = restrictions;
        if (failSource)
        {
            throw Orvane::Support::ErrorException(Orvane::Support::DIAG_GENERAL_ERROR, Orvane::Support::DSI_ERROR,
                                                  Orvane::Support::orvane_wstring("FuncNotSupported"));
        }
        const auto rows = tables.find(tableId);
        if (rows == tables.end())
        {
            return nullptr;
        }
        // Reset first, so the count stays 0 when the new source is handed no filters.
        filtersSeen = 0;
        // The source gets its own copy of the rows, so later changes to tables don't reach it. It
        // does write to this engine's filtersSeen.
        return std::make_unique<MemoryMetadataSource>(restrictions, rows->second, &filtersSeen);
    }

    // An id without an entry gives no source at all, while an entry with an empty vector gives a
    // source without rows.
    std::map<std::int32_t, std::vector<MemoryRow>> tables;
    Orvane::DSI::DSIMetadataRestrictions lastRestrictions;
    std::size_t filtersSeen = 0; // by the last source made

    // Makes MakeNewMetadataTable throw, even for a table that has rows.
    bool failSource = false;
};
} // namespace OrvaneTest
