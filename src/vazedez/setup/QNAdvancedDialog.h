// The advanced options dialog: the driver's fetch size, double buffering, character types, hint
// check, keep-alive interval and parameter defaults of a DSN. It writes into the configuration only
// on OK.
#pragma once

namespace Orvane::DriverSupport
{
class DSDialog;
class IDSDialogHost;
} // namespace Orvane::DriverSupport

namespace Orvane::Vazedez
{
class QNDSNConfiguration;

class QNAdvancedDialog
{
public:
    static constexpr int kResourceId = 5020;
    enum Control : int
    {
        kEnableDoubleBuffer = 4000,
        kUnicodeSqlCharacterTypes = 4001,
        kCheckSelectStmtHint = 4002,
        kRowsFetchPerBlockLabel = 4030,
        kRowsFetchPerBlock = 4031,
        kConnectionSyncIntervalLabel = 4040,
        kConnectionSyncInterval = 4041,
        kParameterGroup = 4100,
        kBinaryParameterLengthLabel = 4110,
        kBinaryParameterLength = 4111,
        kDecimalParameterPrecisionLabel = 4120,
        kDecimalParameterPrecision = 4121,
        kDecimalParameterScaleLabel = 4130,
        kDecimalParameterScale = 4131,
        kArrayColumnLengthLabel = 4140,
        kArrayColumnLength = 4141,
    };

    // OK and Cancel look the same to the caller.
    static void Show(DriverSupport::IDSDialogHost& host, const DriverSupport::DSDialog* parent,
                     QNDSNConfiguration& configuration);
};
} // namespace Orvane::Vazedez
