#include "driver_support/DSStoredPassword.h"

#include "driver_support/DSErrors.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DriverSupport
{
std::string DecryptStoredPassword(const std::string&, const DSEncryptionSettings&)
{
    ORVANE_THROW(MakeDriverSupportError("DSStoredPasswordUnavailable"));
}
} // namespace Orvane::DriverSupport
