// The settings the setup program answers with, taken into the configuration it was sent only
// after they are checked as the dialogs check what a user types: a setting the answer changed must
// be one the dialogs could have produced. A refused answer changes nothing and is never saved.
#pragma once

#include "driver_support/DSDSNConfiguration.h"

#include <functional>

namespace Orvane::DriverSupport
{
// Checks a setting the answer changed (or added, or dropped: then the value is empty) that the
// shared rules do not know; throws DSSetupException to refuse it.
using DSAnswerCheck =
    std::function<void(const Support::orvane_wstring& key, const Support::orvane_wstring& value)>;

// Replaces the configuration's settings with the answer's. Before that, what the answer changed is
// checked: the DSN name (setup error 7 for one the installer refuses; 1 for an empty one, one
// longer than the dialog takes, or a new name for an existing DSN or a connection prompt), the
// driver name (2: it never changes), the log level (1: 0 to 6), file count (8) and size (9), a
// level above 0 without a folder, count or size (1), then every other change through check.
void TakeDialogAnswer(DSDSNConfiguration& configuration, const DSSettingMap& answer,
                      const DSAnswerCheck& check);
} // namespace Orvane::DriverSupport
