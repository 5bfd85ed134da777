// The fields of a DSN of this driver as the driver manager's setup tools list them: each setting a
// new DSN starts with, its default and how a tool asks for it. The clear password is no field:
// such a tool writes what it shows into odbc.ini as it stands.
#pragma once

#include "driver_support/DSDSNConfiguration.h"

#include <string>
#include <vector>

namespace Orvane::Vazedez
{
enum class QNDSNFieldPrompt
{
    kText,
    kList, // one of the choices
    kFile,
};

struct QNDSNField
{
    Support::orvane_wstring name;
    Support::orvane_wstring value;
    QNDSNFieldPrompt prompt = QNDSNFieldPrompt::kText;
    std::vector<std::string> choices;
};

// newDSNSettings: the keys and defaults a new DSN starts with, in their order; the user name
// follows the authentication mechanism.
std::vector<QNDSNField> ListDSNFields(const DriverSupport::DSDefaultProperties& newDSNSettings);
} // namespace Orvane::Vazedez
