#include "support/platform/OdbcInstaller.h"

#include "support/files/LockedFileRewrite.h"
#include "support/files/OdbcIniSection.h"
#include "support/text/TranscodeKernels.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <string_view>

namespace Orvane::Support
{
namespace
{
constexpr int kFirstReadSize = 4096;
constexpr int kLargestReadSize = 16384;
// unixODBC leaves out a name that does not fit whole and counts only what it wrote, so a cut list
// looks complete: it is read again while the room left could not have held one more name (in
// bytes: the installer's longest entry name).
constexpr int kLongestKeyName = 1000;
const char* const kOdbcIni = "odbc.ini";
// The installer's configuration modes.
constexpr std::uint16_t kBothModes = 0;
constexpr std::uint16_t kUserMode = 1;
constexpr std::uint16_t kSystemMode = 2;
// The installer writes at most a path of FILENAME_MAX, or the home folder and "/.odbc.ini".
constexpr std::size_t kIniFileNameRoom = 2 * FILENAME_MAX + 64;

// The whole text in the other encoding, or nothing when the source holds an invalid or cut
// character.
template <typename Target>
std::optional<Target> Transcode(const void* bytes, std::size_t byteLength, EncodingType from, EncodingType to)
{
    Target out;
    if (byteLength == 0)
    {
        return out;
    }
    const auto length = static_cast<std::int32_t>(byteLength);
    const std::int32_t fromIndex = ToKernelIndex(from);
    const std::int32_t toIndex = ToKernelIndex(to);
    out.resize(static_cast<std::size_t>(GetTranscodeBound(fromIndex, toIndex, length)) / sizeof(out[0]));
    TranscodeBuffer source{0, length, length, static_cast<unsigned char*>(const_cast<void*>(bytes)), true};
    TranscodeBuffer target{0, 0, static_cast<std::int32_t>(out.size() * sizeof(out[0])),
                           reinterpret_cast<unsigned char*>(out.data()), true};
    if (GetTranscodeKernel(fromIndex, toIndex)(source, target) != TRANSCODE_OK)
    {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(target.end) / sizeof(out[0]));
    return out;
}

std::optional<std::string> ToFileText(const std::u16string& text)
{
    return Transcode<std::string>(text.data(), text.size() * sizeof(char16_t), kEncUtf16Le, kEncUtf8);
}

// UTF-8, or Latin-1 for bytes that are no UTF-8 (every byte is a Latin-1 character).
std::u16string FromFileText(const char* bytes, std::size_t length)
{
    if (auto text = Transcode<std::u16string>(bytes, length, kEncUtf8, kEncUtf16Le))
    {
        return *std::move(text);
    }
    return *Transcode<std::u16string>(bytes, length, kEncIso8859_1, kEncUtf16Le);
}

// Reads through the installer, growing the buffer (whose size stays grown for later reads) while
// the answer may have been cut. Returns the bytes the last read gave, or a negative count; cut
// tells whether the answer may still be cut.
int ReadProfile(const OdbcInstaller& installer, const std::string& section, const char* key, int slack,
                int& size, std::string& buffer, bool& cut)
{
    for (;;)
    {
        buffer.assign(static_cast<std::size_t>(size), '\0');
        const int count =
            installer.m_getPrivateProfileString(section.c_str(), key, "", buffer.data(), size, kOdbcIni);
        cut = count >= size - 1 - slack;
        if (count < 0 || !cut || size >= kLargestReadSize)
        {
            return std::min(count, size - 1);
        }
        size *= 2;
    }
}

bool IsDriverKey(const std::u16string& key)
{
    return key.size() == 6 &&
           std::equal(key.begin(), key.end(), u"driver",
                      [](char16_t a, char16_t b)
                      { return (a >= u'A' && a <= u'Z' ? char16_t(a - u'A' + u'a') : a) == b; });
}

template <typename T> void Bind(void* library, const char* name, T& function)
{
    function = reinterpret_cast<T>(dlsym(library, name));
}
} // namespace

const OdbcInstaller& OdbcInstaller::Get()
{
    static const OdbcInstaller installer;
    return installer;
}

OdbcInstaller::OdbcInstaller()
{
    // Kept loaded for the life of the process: the driver manager has it loaded anyway.
    void* library = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        library = dlopen("libodbcinst.so", RTLD_NOW | RTLD_LOCAL);
    }
    if (library == nullptr)
    {
        return;
    }
    Bind(library, "SQLGetPrivateProfileString", m_getPrivateProfileString);
    Bind(library, "SQLWritePrivateProfileString", m_writePrivateProfileString);
    // unixODBC's own choice of the files, so that a DSN is written where the driver manager reads it.
    Bind(library, "_odbcinst_UserINI", m_userIniFileName);
    Bind(library, "_odbcinst_SystemINI", m_systemIniFileName);
    Bind(library, "SQLValidDSN", m_validDSN);
    Bind(library, "SQLGetConfigMode", m_getConfigMode);
    Bind(library, "SQLPostInstallerError", m_postInstallerError);
}

bool OdbcInstaller::ReadSection(const std::u16string& dsn, Entries& entries) const
{
    entries.clear();
    const std::optional<std::string> section = ToFileText(dsn);
    if (!IsAvailable() || !section || section->empty())
    {
        return true;
    }
    int keySize = kFirstReadSize;
    std::string keys;
    bool keysCut = false;
    const int keyCount = ReadProfile(*this, *section, nullptr, kLongestKeyName, keySize, keys, keysCut);
    int valueSize = kFirstReadSize;
    std::string value;
    for (int start = 0; start < keyCount && keys[static_cast<std::size_t>(start)] != '\0';)
    {
        const std::string key(keys.c_str() + start);
        start += static_cast<int>(key.size()) + 1;
        bool valueCut = false;
        const int length = ReadProfile(*this, *section, key.c_str(), 0, valueSize, value, valueCut);
        entries.emplace_back(FromFileText(key.data(), key.size()),
                             FromFileText(value.data(), static_cast<std::size_t>(std::max(length, 0))));
    }
    return !keysCut;
}

std::optional<std::string> OdbcInstaller::DsnFilePath() const
{
    const std::optional<std::uint16_t> mode = GetConfigMode();
    if (!CanWriteDSNs() || !mode)
    {
        return std::nullopt;
    }
    const auto pick = [](IniFileNameFn fileName) -> std::optional<std::string>
    {
        std::string name(kIniFileNameRoom, '\0');
        if (fileName(name.data(), 1) == 0 || name.front() == '\0')
        {
            return std::nullopt;
        }
        return std::string(name.c_str());
    };
    switch (*mode)
    {
    case kUserMode:
        return pick(m_userIniFileName);
    case kSystemMode:
        return pick(m_systemIniFileName);
    case kBothModes:
        if (auto user = pick(m_userIniFileName))
        {
            return user;
        }
        return pick(m_systemIniFileName);
    default:
        return std::nullopt;
    }
}

bool OdbcInstaller::CanWriteEntry(const std::u16string& key, const std::u16string& value)
{
    const auto name = ToFileText(key);
    const auto text = ToFileText(value);
    if (!name || !text || text->find_first_of("\r\n") != std::string::npos ||
        name->find_first_of("=\r\n") != std::string::npos)
    {
        return false;
    }
    const std::size_t first = name->find_first_not_of(" \t");
    return first != std::string::npos &&
           std::string_view("[#;").find((*name)[first]) == std::string_view::npos;
}

int OdbcInstaller::WriteDSN(const std::u16string& dsn, const std::u16string& driver,
                            const Entries& entries) const
{
    const auto name = ToFileText(dsn);
    const auto driverName = ToFileText(driver);
    if (!name || name->empty() || name->find_first_of("[]\r\n") != std::string::npos ||
        !CanWriteEntry(u"Driver", driver))
    {
        return EINVAL;
    }
    std::vector<std::string> body{"Driver=" + *driverName};
    for (const auto& [key, value] : entries)
    {
        if (!CanWriteEntry(key, value) || IsDriverKey(key))
        {
            return EINVAL;
        }
        body.push_back(*ToFileText(key) + "=" + *ToFileText(value));
    }
    return RewriteDSNFile(
        [&](std::vector<std::string>& lines)
        {
            ReplaceOdbcIniSection(lines, *name, body);
            return 0;
        });
}

int OdbcInstaller::RemoveDSN(const std::u16string& dsn) const
{
    const auto name = ToFileText(dsn);
    if (!name || name->empty())
    {
        return EINVAL;
    }
    return RewriteDSNFile([&](std::vector<std::string>& lines)
                          { return RemoveOdbcIniSection(lines, *name) ? 0 : kLeaveFileUnchanged; });
}

int OdbcInstaller::RewriteDSNFile(const std::function<int(std::vector<std::string>&)>& change) const
{
    const std::optional<std::string> path = DsnFilePath();
    if (!path)
    {
        return ENOENT;
    }
    const int error = RewriteFileLocked(*path, change);
    if (error == 0)
    {
        ForgetCachedReads(*path);
    }
    return error;
}

void OdbcInstaller::ForgetCachedReads(const std::string& path) const
{
    // unixODBC keeps what it read of odbc.ini for some seconds and forgets it only when it writes
    // a file itself: a write that changes nothing, into the lock file, makes its next read see the
    // new file. A name holding "odbcinst" would make it write its driver list instead.
    const std::string lock = LockFileOf(path);
    if (m_writePrivateProfileString == nullptr || lock.front() != '/' ||
        lock.find("odbcinst") != std::string::npos || lock.find("ODBCINST") != std::string::npos)
    {
        return;
    }
    m_writePrivateProfileString("-", nullptr, nullptr, lock.c_str());
}

std::optional<bool> OdbcInstaller::IsValidDSN(const std::u16string& dsn) const
{
    if (m_validDSN == nullptr)
    {
        return std::nullopt;
    }
    const auto name = ToFileText(dsn);
    return name && m_validDSN(name->c_str()) != 0;
}

std::optional<std::uint16_t> OdbcInstaller::GetConfigMode() const
{
    std::uint16_t mode = 0;
    if (m_getConfigMode == nullptr || m_getConfigMode(&mode) == 0)
    {
        return std::nullopt;
    }
    return mode;
}

void OdbcInstaller::PostError(std::uint32_t errorCode, const std::u16string& message) const
{
    if (m_postInstallerError != nullptr)
    {
        // A text that has no UTF-8 form still reports the error.
        m_postInstallerError(errorCode, ToFileText(message).value_or(std::string()).c_str());
    }
}
} // namespace Orvane::Support
