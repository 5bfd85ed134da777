#include "dsi/catalog/oledb/SchemaResultAdapter.h"

#include "support/exceptions/InvalidArgumentException.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"

#include <cstring>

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
    const auto* bytes = static_cast<const unsigned char*>(value.GetBuffer());
    const bool isUnsigned = value.GetMetadata() != nullptr && value.GetMetadata()->IsUnsigned() &&
                            value.GetMetadata()->IsIntegerType();
    switch (bytes != nullptr ? value.GetLength() : 0)
    {
    case 1:
        return isUnsigned ? static_cast<std::int64_t>(bytes[0]) : static_cast<std::int64_t>(static_cast<std::int8_t>(bytes[0]));
    case 2:
    {
        std::int16_t v;
        std::memcpy(&v, bytes, 2);
        return isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint16_t>(v)) : v;
    }
    case 4:
    {
        std::int32_t v;
        std::memcpy(&v, bytes, 4);
        return isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint32_t>(v)) : v;
    }
    case 8:
    {
        std::int64_t v;
        std::memcpy(&v, bytes, 8);
        return v;
    }
    default:
        return 0;
    }
}
} // namespace Orvane::DSI
