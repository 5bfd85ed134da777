#include "driver_support/DSSSLSettings.h"

#include "driver_support/DSProductHelper.h"

namespace Orvane::DriverSupport
{
DSSSLSettings::DSSSLSettings() : UseSystemTrustStore(DSProductHelper::GetUseSystemTrustStore())
{
}
} // namespace Orvane::DriverSupport
