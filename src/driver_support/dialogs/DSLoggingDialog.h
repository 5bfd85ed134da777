// The logging options dialog: the driver's log level, log folder, number of rotated files and
// file size in megabytes. It writes them into the DSN configuration's settings on an OK whose
// values all hold (a refused one stores none); saving the configuration puts them into the
// driver's registry key, not into the DSN.
#pragma once

#include "driver_support/DSDSNConfiguration.h"

namespace Orvane::DriverSupport
{
class DSDialog;
class IDSDialogHost;

class DSLoggingDialog
{
public:
    static constexpr int kResourceId = 9109;
    enum Control : int
    {
        kFileSize = 8011,
        kFileCount = 8012,
        kLogPath = 8013,
        kLogLevel = 8014,
        kLogLevelLabel = 8015,
        kLogPathLabel = 8016,
        kFileCountLabel = 8017,
        kFileSizeLabel = 8018,
        kBrowse = 8019,
        kRotationGroup = 8020,
    };

    // True when it ended with OK.
    static bool Show(IDSDialogHost& host, const DSDialog* parent, DSDSNConfiguration& configuration);
};
} // namespace Orvane::DriverSupport
