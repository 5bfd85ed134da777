// Helpers shared by the setup code and its dialogs.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::DriverSupport
{
class DSDialogUtils
{
public:
    // The text of a string id; "Error loading the string." for an id the table does not hold.
    static Support::orvane_wstring LoadResourceString(int id);
    // The same, but an id the table does not hold throws "DSStringResourceError" (the id).
    static Support::orvane_wstring LoadResourceStringChecked(int id);
};
} // namespace Orvane::DriverSupport
