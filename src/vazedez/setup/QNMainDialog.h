// The driver's main dialog: a DSN's name, description, server, path and authentication, with the
// SSL, advanced and logging options and the connection test a button away. It serves a new DSN,
// an existing one, and a connection that prompts for its settings (request types 1, 2 and 0).
#pragma once

namespace Orvane::DriverSupport
{
class DSDialog;
class IDSDialogHost;
} // namespace Orvane::DriverSupport

namespace Orvane::Vazedez
{
class QNDSNConfiguration;

class QNMainDialog
{
public:
    static constexpr int kResourceId = 5000;
    enum Control : int
    {
        kMechanism = 1001,
        kUserName = 1002,
        kPassword = 1003,
        kUserNameLabel = 1004,
        kMechanismLabel = 1005,
        kAuthenticationGroup = 1006,
        kPasswordLabel = 1007,
        kSavePassword = 1008,
        kHttpPath = 1009,
        kHttpPathLabel = 1010,
        kDsnLabel = 2010,
        kDsn = 2011,
        kDescriptionLabel = 2020,
        kDescription = 2021,
        kHostLabel = 2030,
        kHost = 2031,
        kPortLabel = 2040,
        kPort = 2041,
        kTest = 5014,
        kLoggingOptions = 5015,
        kVersion = 5016,
        kSslOptions = 5018,
        kAdvancedOptions = 5019,
        kOptionsGroup = 6023,
    };

    // Edits the configuration as its request type says; requiredOnly (a connection prompt) also
    // keeps the path, the mechanism and the option dialogs closed. True when it ended with OK:
    // the caller then saves the configuration or connects with it.
    static bool Show(DriverSupport::IDSDialogHost& host, const DriverSupport::DSDialog* parent,
                     QNDSNConfiguration& configuration, bool requiredOnly);
};
} // namespace Orvane::Vazedez
