// The text of an exception in the registered driver's messages ("en-US").
#pragma once

#include "support/exceptions/ErrorException.h"

namespace Orvane::DriverSupport
{
// Null when no driver is registered.
Support::orvane_wstring GetExceptionMessage(Support::ErrorException& exception);
} // namespace Orvane::DriverSupport
