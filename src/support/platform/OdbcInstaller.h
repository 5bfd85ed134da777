// The ODBC installer functions of the driver manager's installer library, bound at run time: the
// driver never links the driver manager or its installer, and a host without them gets "not
// available" instead of a load failure.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Support
{
class OdbcInstaller
{
public:
    using GetPrivateProfileStringWFn = int (*)(const char16_t* section, const char16_t* entry,
                                               const char16_t* defaultValue, char16_t* buffer,
                                               int bufferLength, const char16_t* fileName);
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

    using Entries = std::vector<std::pair<std::u16string, std::u16string>>;
    // Every entry of a DSN's section of "odbc.ini", in the file's order. False when the list of
    // names might not have been read whole even with the largest buffer. Nothing for an empty
    // name (which would read the list of sections) or without the installer.
    bool ReadSection(const std::u16string& dsn, Entries& entries) const;

    // Only for tests: a binding with no functions, whose members the test sets.
    struct UnboundTag
    {
    };
    explicit OdbcInstaller(UnboundTag) {}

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
