/*
 * Holds what the schema adapters share: a bulk fetch that refuses the call, which leaves Move and
 * RetrieveData as the way to read rows, and the integer reading their conversions build on.
 */
#include "dsi/catalog/oledb/SchemaResultAdapter.h"

#include "dsi/results/DSITypeUtilities.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"

namespace Orvane::DSI
{
std::uint64_t SchemaResultAdapter::BulkFetch(std::uint64_t, IBulkFetchColumns&)
{
    ORVANE_THROW(Support::InvalidOperationException(
        Support::kDsiComponent, Support::SupportError(Support::SI_ERR_INVALID_OPR),
        {Support::orvane_wstring("FuncNotSupported"), Support::orvane_wstring("dsi/catalog/oledb/SchemaResultAdapter"),
         Support::orvane_wstring("205")}));
}

std::int64_t SchemaResultAdapter::ReadInteger(Support::SqlData& value)
{
    // A value without metadata counts as signed. The distinction matters when widening: a one-byte
    // 0xFF is 255 if unsigned and -1 if signed.
    const bool isUnsigned = value.GetMetadata() != nullptr && value.GetMetadata()->IsUnsigned() &&
                            value.GetMetadata()->IsIntegerType();
    return DSITypeUtilities::ReadInteger(value.GetBuffer(), value.GetLength(), isUnsigned);
}
} // namespace Orvane::DSI
