// The DSI driver the ODBC layer stands in with when start-up failed: environments and connections
// can still be allocated, and every connect reports why start-up failed.
#pragma once

#include "dsi/IDriver.h"
#include "support/exceptions/ErrorException.h"

#include <memory>

namespace Orvane::ODBC
{
std::unique_ptr<DSI::IDriver> MakeStartUpFailureDriver(const Support::ErrorException& failure);
} // namespace Orvane::ODBC
