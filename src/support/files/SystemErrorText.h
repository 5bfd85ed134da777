// The readable system text of an error number.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::Support
{
// The text of errno, read at once: call it before anything else can change errno.
orvane_wstring GetLastErrorMessage();
orvane_wstring GetErrorMessage(int errorCode);
} // namespace Orvane::Support
