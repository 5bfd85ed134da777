/*
 * Asks the driver for its own name of a type, by concise type and signedness, and puts it in the
 * metadata.
 */
#include "dsi/DataSourceTypeNames.h"

#include "dsi/IDriver.h"
#include "dsi/SharedSingletonManager.h"
#include "support/typed_data/SqlTypeMetadata.h"

namespace Orvane::DSI
{
Support::orvane_wstring FindDataSourceTypeName(const Support::SqlTypeMetadata& type)
{
    const IDriver* driver = SharedSingletonManager::GetDriver();
    return driver != nullptr ? driver->GetDataSourceTypeName(type.GetConciseType(), type.IsUnsigned())
                             : Support::orvane_wstring();
}

void ApplyDataSourceTypeName(Support::SqlTypeMetadata& type)
{
    const Support::orvane_wstring name = FindDataSourceTypeName(type);
    // A null name leaves both names as they were, so the standard ones stay.
    if (!name.IsNull())
    {
        type.SetTypeName(name);
        type.SetLocalTypeName(name);
    }
}
} // namespace Orvane::DSI
