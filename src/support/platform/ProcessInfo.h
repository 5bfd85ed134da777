// Facts about the host process: its executable, its user and its id.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::Support
{
// The full path of the host executable; empty when it cannot be read.
orvane_wstring GetApplicationPath();
// The effective user's account name; empty (not null) when it cannot be read.
orvane_wstring GetCurrentUserName();
// The process id in decimal.
orvane_wstring GetCurrentProcessIdString();
} // namespace Orvane::Support

namespace Orvane::Support
{
// The kernel's id of the calling thread, as log and trace lines show it.
unsigned long GetCurrentThreadNumber() noexcept;
} // namespace Orvane::Support
