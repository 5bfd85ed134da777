/*
 * Supplies the default behaviour of metadata sources and two small ones: one without rows, and one
 * that walks a fixed list of three table types. The list source is a forward cursor: Move must
 * succeed before GetMetadata has a row to read, and the two share the started flag and the
 * position. The throw helpers give sources a uniform error for a direction or a tag they do not
 * handle.
 */
#include "dsi/catalog/DSIMetadataSource.h"

#include "dsi/DSIException.h"
#include "dsi/results/DSITypeUtilities.h"
#include "dsi/results/IResult.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"

namespace Orvane::DSI
{
using Support::NumberConverter;
using Support::orvane_wstring;

void ThrowTraverseDirNotSupported(std::int32_t direction)
{
    ORVANE_THROW(DSIException(orvane_wstring("ResultSetTraverseDirNotSupported"),
                              {NumberConverter::ConvertInt32ToWString(direction)}));
}

void ThrowTagNotServed(std::int32_t tag)
{
    ORVANE_THROW(BadColumnException(orvane_wstring("InvalidColumnNum"), {NumberConverter::ConvertInt32ToWString(tag)}));
}

void DSIMetadataSource::GetCustomColumns(DSIOutputMetadataColumns&) {}

bool DSIMetadataSource::GetCustomMetadata(std::int32_t, Support::SqlData&, std::int64_t, std::int64_t)
{
    ORVANE_THROW(DSIException(orvane_wstring("FuncNotSupported")));
}

bool DSIEmptyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag, Support::SqlData& target, std::int64_t,
                                         std::int64_t)
{
    target.SetNull(true);
    return false;
}

DSITableTypeOnlyMetadataSource::DSITableTypeOnlyMetadataSource(DSIMetadataRestrictions restrictions)
    : DSIMetadataSource(std::move(restrictions)), m_tableTypes{u"TABLE", u"SYSTEM TABLE", u"VIEW"}
{
}

bool DSITableTypeOnlyMetadataSource::Move(std::int32_t direction, std::int64_t)
{
    if (direction != kMoveNext)
    {
        ThrowTraverseDirNotSupported(direction);
    }
    // The first move lands on row 0 and later ones add one, so the results are true at positions
    // 0, 1 and 2 and false at 3. CloseCursor clears only the flag; the position is reset here by
    // the next first move.
    if (m_hasStarted)
    {
        ++m_position;
    }
    else
    {
        m_hasStarted = true;
        m_position = 0;
    }
    return m_position < m_tableTypes.size();
}

bool DSITableTypeOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag tag, Support::SqlData& target,
                                                 std::int64_t offset, std::int64_t maxSize)
{
    // The tag is checked before the row, so a wrong tag throws even when the cursor stands on no
    // row.
    if (tag != DSI_TABLE_TYPE_COLUMN_TAG)
    {
        ThrowTagNotServed(tag);
    }
    if (!m_hasStarted || m_position >= m_tableTypes.size())
    {
        target.SetNull(true); // no current row
        return false;
    }
    return DSITypeUtilities::CopyWideStringToSqlData(m_tableTypes[m_position], target, offset, maxSize);
}
} // namespace Orvane::DSI
