/*
 * Builds the exception for a driver-support failure, widening the plain message key to the string
 * type that ErrorException takes.
 */
#include "driver_support/DSErrors.h"

namespace Orvane::DriverSupport
{
Support::ErrorException MakeDriverSupportError(const char* messageKey, const Support::MessageParameters& params)
{
    return Support::ErrorException(Support::DIAG_GENERAL_ERROR, kDriverSupportComponent,
                                   Support::orvane_wstring(messageKey), params);
}
} // namespace Orvane::DriverSupport
