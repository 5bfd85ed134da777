// The SSL options dialog: whether TLS is used, the two relaxations of the server certificate's
// check, the file of trusted certificates and the system's trust store. Its boxes read the
// switches as a connection reads them, and on OK it writes into the SSL part of a DSN
// configuration only what the user changed.
#pragma once

#include "driver_support/DSDSNConfiguration.h"
#include "driver_support/DSSSLConfiguration.h"

namespace Orvane::DriverSupport
{
class DSDialog;
class IDSDialogHost;

class DSSSLDialog
{
public:
    static constexpr int kResourceId = 19136;
    enum Control : int
    {
        kEnableSsl = 19131,
        kAllowHostNameMismatch = 19132,
        kAllowSelfSigned = 19133,
        kTrustedCerts = 19134,
        kBrowse = 19135,
        kUseSystemTrustStore = 19137,
    };

    // changeable: whether "Enable SSL" may be used. True when it ended with OK.
    static bool Show(IDSDialogHost& host, const DSDialog* parent, DSSSLConfiguration& configuration,
                     bool changeable);
};
} // namespace Orvane::DriverSupport
