// The ODBC installer functions of the driver manager's installer library, bound at run time: the
// driver never links the driver manager or its installer, and a host without them gets "not
// available" instead of a load failure.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
class OdbcInstaller
{
public:
    using GetPrivateProfileStringWFn = int (*)(const char16_t* section, const char16_t* entry,
                                               const char16_t* defaultValue, char16_t* buffer, int bufferLength,
                                               const char16_t* fileName);
    using WritePrivateProfileStringWFn = int (*)(const char16_t* section, const char16_t* entry,
                                                 const char16_t* value, const char16_t* fileName);
    using WriteDSNToIniWFn = int (*)(const char16_t* dsn, const char16_t* driver);
    using RemoveDSNFromIniWFn = int (*)(const char16_t* dsn);
    using ValidDSNWFn = int (*)(const char16_t* dsn);
    using GetConfigModeFn = int (*)(std::uint16_t* mode);
    using PostInstallerErrorWFn = std::int16_t (*)(std::uint32_t errorCode, const char16_t* message);

    // The process-wide binding, made on first use (libodbcinst.so.2, then libodbcinst.so).
    static const OdbcInstaller& Get();

    bool IsAvailable() const noexcept { return m_getPrivateProfileStringW != nullptr; }

    // Each is null when the library or the function is missing.
    GetPrivateProfileStringWFn m_getPrivateProfileStringW = nullptr;
    WritePrivateProfileStringWFn m_writePrivateProfileStringW = nullptr;
    WriteDSNToIniWFn m_writeDSNToIniW = nullptr;
    RemoveDSNFromIniWFn m_removeDSNFromIniW = nullptr;
    ValidDSNWFn m_validDSNW = nullptr;
    GetConfigModeFn m_getConfigMode = nullptr;
    PostInstallerErrorWFn m_postInstallerErrorW = nullptr;

private:
    OdbcInstaller();
};
} // namespace Orvane::Support
