#include "driver_support/DSDialogUtils.h"

#include "driver_support/DSErrors.h"
#include "driver_support/DSStringTable.h"
#include "support/trace/TraceMacros.h"

#include <string>

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

orvane_wstring DSDialogUtils::LoadResourceString(int id)
{
    const std::optional<std::string_view> text = FindResourceString(id);
    return orvane_wstring::FromUTF8(std::string(text.value_or("Error loading the string.")));
}

orvane_wstring DSDialogUtils::LoadResourceStringChecked(int id)
{
    const std::optional<std::string_view> text = FindResourceString(id);
    if (!text)
    {
        ORVANE_THROW(MakeDriverSupportError("DSStringResourceError", {orvane_wstring(std::to_string(id))}));
    }
    return orvane_wstring::FromUTF8(std::string(*text));
}
} // namespace Orvane::DriverSupport
