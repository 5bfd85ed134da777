// The column list of a schema adapter: the wrapped result's columns, with some replaced by
// columns of the OLE DB schema rowset's type and name. The count never changes.
#pragma once

#include "dsi/results/IColumn.h"
#include "dsi/results/IColumns.h"

#include <map>
#include <memory>
#include <span>

namespace Orvane::DSI
{
// A column of the schema rowset that replaces the wrapped one.
struct SchemaReplacement
{
    std::uint16_t column;
    const char16_t* name;
    std::int16_t sqlType;
    bool isUnsigned;
    std::int32_t nullable; // 0 no nulls, 1 nullable
};

class ColumnsMetadataAdapter final : public IColumns
{
public:
    explicit ColumnsMetadataAdapter(IColumns& wrapped) : m_wrapped(wrapped) {}

    IColumn* GetColumn(std::uint16_t column) override;
    std::uint16_t GetColumnCount() override { return m_wrapped.GetColumnCount(); }
    // Logs the replacement columns only.
    void LogColumns(Support::ILogger& logger) override;
    // Replaces the column at the index (and any replacement it had).
    void SetColumn(std::uint16_t column, std::unique_ptr<IColumn> replacement);
    // SetColumn for each replacement, the column made by MakeColumn.
    void SetColumns(std::span<const SchemaReplacement> replacements);

    // A named, read-only, unsearchable column of the SQL type; nullable 0 or 1.
    static std::unique_ptr<IColumn> MakeColumn(const char16_t* name, std::int16_t sqlType, bool isUnsigned,
                                               std::int32_t nullable);

private:
    IColumns& m_wrapped;
    std::map<std::uint16_t, std::unique_ptr<IColumn>> m_replacements;
};
} // namespace Orvane::DSI
