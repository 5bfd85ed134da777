// An output column of a catalog result: a column description that also carries its tag and
// where its value comes from.
#pragma once

#include "dsi/catalog/DSIOutputMetadataColumnTag.h"
#include "dsi/results/DSIColumn.h"

namespace Orvane::DSI
{
class DSIOutputMetadataColumn : public DSIColumn
{
public:
    DSIOutputMetadataColumn(std::unique_ptr<Support::SqlTypeMetadata> typeMetadata,
                            std::unique_ptr<DSIColumnMetadata> columnMetadata, DSIOutputMetadataColumnTag tag,
                            std::int32_t derivedColumnId)
        : DSIColumn(std::move(typeMetadata), std::move(columnMetadata)), m_tag(tag), m_derivedColumnId(derivedColumnId)
    {
    }

    DSIOutputMetadataColumnTag GetColumnTag() const { return m_tag; }
    std::int32_t GetDerivedColumnId() const { return m_derivedColumnId; }

private:
    DSIOutputMetadataColumnTag m_tag;
    std::int32_t m_derivedColumnId;
};

using DSIOutputMetadataColumns = std::vector<std::unique_ptr<DSIOutputMetadataColumn>>;
} // namespace Orvane::DSI
