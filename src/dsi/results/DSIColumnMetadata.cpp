/*
 * Starts a column's attribute record: four text fields take the shared empty text, while the label
 * keeps its default.
 */
#include "dsi/results/DSIColumnMetadata.h"

#include "dsi/collation/DSIBinaryCollation.h"
#include "support/platform/LoadTimeConstants.h"

namespace Orvane::DSI
{
// Inside the parentheses, collation means the parameter, which is tested before it is moved from.
DSIColumnMetadata::DSIColumnMetadata(std::shared_ptr<ICollation> collation)
    : collation(collation ? std::move(collation) : DSIBinaryCollation::GetInstance()),
      name(Support::LoadTimeConstants::EmptyText()), tableName(Support::LoadTimeConstants::EmptyText()),
      schemaName(Support::LoadTimeConstants::EmptyText()), catalogName(Support::LoadTimeConstants::EmptyText())
{
}
} // namespace Orvane::DSI
