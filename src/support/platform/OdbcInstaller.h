// The ODBC installer functions of the driver manager's installer library, bound at run time: the
// driver never links the driver manager or its installer, and a host without them gets "not
// available" instead of a load failure.
//
// The narrow functions are bound, never the wide ones: unixODBC's wide installer functions keep
// only the low byte of each UTF-16 unit. Texts cross this boundary as UTF-16 and are UTF-8 in the
// files; a stored value that is no UTF-8 (written by an older tool) is read as Latin-1.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Support
{
class OdbcInstaller
{
public:
    using GetPrivateProfileStringFn = int (*)(const char* section, const char* entry,
                                              const char* defaultValue, char* buffer, int bufferLength,
                                              const char* fileName);
    using WritePrivateProfileStringFn = int (*)(const char* section, const char* entry, const char* value,
                                                const char* fileName);
    // The installer's choice of the user's or the system's odbc.ini (verify: open it, creating
    // it when missing); false when it cannot be had.
    using IniFileNameFn = int (*)(char* fileName, int verify);
    using ValidDSNFn = int (*)(const char* dsn);
    using GetConfigModeFn = int (*)(std::uint16_t* mode);
    using PostInstallerErrorFn = std::int16_t (*)(std::uint32_t errorCode, const char* message);

    // The process-wide binding, made on first use (libodbcinst.so.2, then libodbcinst.so).
    static const OdbcInstaller& Get();

    bool IsAvailable() const noexcept { return m_getPrivateProfileString != nullptr; }

    using Entries = std::vector<std::pair<std::u16string, std::u16string>>;
    // Every entry of a DSN's section of "odbc.ini", in the file's order. False when the list of
    // names might not have been read whole even with the largest buffer. Nothing for an empty
    // name (which would read the list of sections) or without the installer.
    bool ReadSection(const std::u16string& dsn, Entries& entries) const;

    // The odbc.ini that DSNs of the installer's configuration mode are written to, as the
    // installer picks it: the user's file in user mode, and in both modes when it can be opened;
    // the system's otherwise. Nothing when the installer cannot tell.
    std::optional<std::string> DsnFilePath() const;
    bool CanWriteDSNs() const noexcept
    {
        return m_getConfigMode != nullptr && m_userIniFileName != nullptr && m_systemIniFileName != nullptr;
    }
    // Whether an entry reads back as written: both texts have a UTF-8 form and no line end, and
    // the key is not empty, holds no "=" and does not start as a section or a comment does.
    static bool CanWriteEntry(const std::u16string& key, const std::u16string& value);
    // Replaces the DSN's section whole in one step, "Driver" first and then the entries (none may
    // be named "Driver"), under the lock every writer of the driver takes (RewriteFileLocked).
    // Returns 0, or the errno value of the failure (EINVAL for a name or an entry that cannot be
    // written); the file is then unchanged.
    int WriteDSN(const std::u16string& dsn, const std::u16string& driver, const Entries& entries) const;
    // Removes the DSN's section the same way; 0 also when there was none.
    int RemoveDSN(const std::u16string& dsn) const;
    // Nothing when the installer cannot tell.
    std::optional<bool> IsValidDSN(const std::u16string& dsn) const;
    std::optional<std::uint16_t> GetConfigMode() const;
    void PostError(std::uint32_t errorCode, const std::u16string& message) const;

    // Only for tests: a binding with no functions, whose members the test sets.
    struct UnboundTag
    {
    };
    explicit OdbcInstaller(UnboundTag) {}

    // Each is null when the library or the function is missing.
    GetPrivateProfileStringFn m_getPrivateProfileString = nullptr;
    WritePrivateProfileStringFn m_writePrivateProfileString = nullptr;
    IniFileNameFn m_userIniFileName = nullptr;
    IniFileNameFn m_systemIniFileName = nullptr;
    ValidDSNFn m_validDSN = nullptr;
    GetConfigModeFn m_getConfigMode = nullptr;
    PostInstallerErrorFn m_postInstallerError = nullptr;

private:
    OdbcInstaller();
    int RewriteDSNFile(const std::function<int(std::vector<std::string>&)>& change) const;
    void ForgetCachedReads(const std::string& path) const;
};
} // namespace Orvane::Support
