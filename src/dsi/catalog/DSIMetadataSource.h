// The raw rows of one catalog result: a forward-only cursor whose values are addressed by column
// tag. The driver derives one for each catalog call it serves; a filtered result walks it.
#pragma once

#include "dsi/catalog/DSIMetadataRestrictions.h"
#include "dsi/catalog/DSIOutputMetadataColumn.h"

#include <cstdint>

namespace Orvane::Support
{
class SqlData;
}

namespace Orvane::DSI
{
class DSIMetadataSource
{
public:
    explicit DSIMetadataSource(DSIMetadataRestrictions restrictions) : m_restrictions(std::move(restrictions)) {}
    virtual ~DSIMetadataSource() = default;
    DSIMetadataSource(const DSIMetadataSource&) = delete;
    DSIMetadataSource& operator=(const DSIMetadataSource&) = delete;

    virtual void CloseCursor() = 0;
    // Appends the columns a source adds after the standard ones; the base adds none.
    virtual void GetCustomColumns(DSIOutputMetadataColumns& columns);
    // Writes the current row's value of the tag from the offset, at most maxSize bytes (negative:
    // the rest); true when more of it remains.
    virtual bool GetMetadata(DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                             std::int64_t maxSize) = 0;
    // "FuncNotSupported" in the base.
    virtual bool GetCustomMetadata(std::int32_t columnTag, Support::SqlData& target, std::int64_t offset,
                                   std::int64_t maxSize);
    // -1: unknown.
    virtual std::int64_t GetRowCount() { return -1; }
    // The filters of the call, when the DSI layer filters the rows; a source may use them.
    virtual void SetFilters(const DSIMetadataFilters&) {}
    // kMoveNext steps to the next row; false at the end.
    virtual bool Move(std::int32_t direction, std::int64_t offset) = 0;

protected:
    const DSIMetadataRestrictions& GetRestrictions() const { return m_restrictions; }

private:
    DSIMetadataRestrictions m_restrictions;
};

// No rows: what a catalog function gets when the driver has no source for it.
class DSIEmptyMetadataSource final : public DSIMetadataSource
{
public:
    using DSIMetadataSource::DSIMetadataSource;

    void CloseCursor() override {}
    bool GetMetadata(DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                     std::int64_t maxSize) override;
    bool Move(std::int32_t, std::int64_t) override { return false; }
};

// The three standard table types "TABLE", "SYSTEM TABLE" and "VIEW", under the TABLE_TYPE tag.
class DSITableTypeOnlyMetadataSource final : public DSIMetadataSource
{
public:
    explicit DSITableTypeOnlyMetadataSource(DSIMetadataRestrictions restrictions);

    // Back to before "TABLE".
    void CloseCursor() override { m_hasStarted = false; }
    // Any tag but DSI_TABLE_TYPE_COLUMN_TAG throws BadColumnException "InvalidColumnNum".
    bool GetMetadata(DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                     std::int64_t maxSize) override;
    bool Move(std::int32_t direction, std::int64_t offset) override;

private:
    std::vector<Support::orvane_wstring> m_tableTypes;
    std::size_t m_position = 0;
    bool m_hasStarted = false;
};

// "ResultSetTraverseDirNotSupported" with the direction, for the sources' Move.
[[noreturn]] void ThrowTraverseDirNotSupported(std::int32_t direction);
// BadColumnException "InvalidColumnNum" with the tag, for a tag a source does not serve.
[[noreturn]] void ThrowTagNotServed(std::int32_t tag);
} // namespace Orvane::DSI
