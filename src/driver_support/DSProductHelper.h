// The process-wide store of what the driver knows about itself: the module it was loaded from,
// the vendor name, driver name and version from the driver factory, and the optional
// product-information file next to the library, an encrypted XML file whose properties override
// those names and set the default of UseSystemTrustStore. It also names the driver-wide setting
// reader's registry key and ini file. Every getter may be called from any thread.
#pragma once

#include "driver_support/DSAesCipher.h"
#include "support/logging/ILogger.h"
#include "support/text/orvane_wstring.h"

#include <map>
#include <memory>
#include <string>

namespace Orvane::DriverSupport
{
using DSProductProperties = std::map<Support::orvane_wstring, Support::orvane_wstring>;

class DSProductHelper
{
public:
    // Any address inside the library; by default one of this layer's own.
    static void SetModuleHandle(const void* moduleHandle);
    static const void* GetModuleHandle();

    // The library's directory, ending with "/" (empty when unknown), as text and as path bytes.
    static Support::orvane_wstring GetModuleDirectory();
    static std::string GetModuleDirectoryBytes();
    // Module directory + product-information file name.
    static Support::orvane_wstring GetProductFilePath();

    // Loaded once per process from the file at the path; empty when the file is missing, cannot
    // be decrypted with the product key, or holds no XML.
    static std::shared_ptr<const DSProductProperties> GetProductProperties(const Support::orvane_wstring& path);

    // The property of the product file when present and not empty, else the factory's value.
    static Support::orvane_wstring GetVendorName();
    static Support::orvane_wstring GetDriverName();
    static Support::orvane_wstring GetVersionNumber();
    // "use-system-trust-store" is "1".
    static bool GetUseSystemTrustStore();
    // True unless "access-mode" is "rw"; only the driver log says it.
    static bool IsReadOnly();
    // The driver name without characters that are unsafe in file names.
    static Support::orvane_wstring GetLogFileNamePrefix();
    // Vendor + "\" + driver.
    static Support::orvane_wstring GetRegistryPath();

    // Stores the product information and points the driver-wide setting reader at the product's
    // registry key and ini file. A null ini file name derives one from the vendor and driver.
    static void SetProductInfo(const Support::orvane_wstring& productFileName, const Support::orvane_wstring& driverName,
                               const Support::orvane_wstring& version, const Support::orvane_wstring* iniFileName,
                               const Support::orvane_wstring& vendorName);

    // The key that decrypts the product-information file. By default the one the build was
    // configured with; without one the file is not read.
    static void SetProductKey(const DSCipherKey& key);

    // The vendor, driver, version and access lines and the host application.
    static void LogProductInfo(Support::ILogger& logger);

    // Forgets everything set or loaded; only the unit tests call it.
    static void ResetForTests();
};

// Rounds of the key derivation of the product-information file.
inline constexpr int kProductKeyIterations = 5;
} // namespace Orvane::DriverSupport
