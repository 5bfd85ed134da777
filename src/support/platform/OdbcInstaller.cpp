#include "support/platform/OdbcInstaller.h"

#include <algorithm>
#include <dlfcn.h>

namespace Orvane::Support
{
namespace
{
constexpr int kFirstReadSize = 4096;
constexpr int kLargestReadSize = 16384;
// unixODBC leaves out a name that does not fit whole and counts only what it wrote, so a cut list
// looks complete: it is read again while the room left could not have held one more name.
constexpr int kLongestKeyName = 1000;
const char16_t* const kOdbcIni = u"odbc.ini";

// Reads through the installer, growing the buffer (whose size stays grown for later reads) while
// the answer may have been cut. Returns the characters the last read gave, or a negative count;
// cut tells whether the answer may still be cut.
int ReadProfile(const OdbcInstaller& installer, const std::u16string& section, const char16_t* key, int slack,
                int& size, std::u16string& buffer, bool& cut)
{
    for (;;)
    {
        buffer.assign(static_cast<std::size_t>(size), u'\0');
        const int count =
            installer.m_getPrivateProfileStringW(section.c_str(), key, u"", buffer.data(), size, kOdbcIni);
        cut = count >= size - 1 - slack;
        if (count < 0 || !cut || size >= kLargestReadSize)
        {
            return std::min(count, size - 1);
        }
        size *= 2;
    }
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
    Bind(library, "SQLGetPrivateProfileStringW", m_getPrivateProfileStringW);
    Bind(library, "SQLWritePrivateProfileStringW", m_writePrivateProfileStringW);
    Bind(library, "SQLWriteDSNToIniW", m_writeDSNToIniW);
    Bind(library, "SQLRemoveDSNFromIniW", m_removeDSNFromIniW);
    Bind(library, "SQLValidDSNW", m_validDSNW);
    Bind(library, "SQLGetConfigMode", m_getConfigMode);
    Bind(library, "SQLPostInstallerErrorW", m_postInstallerErrorW);
}

bool OdbcInstaller::ReadSection(const std::u16string& dsn, Entries& entries) const
{
    entries.clear();
    if (!IsAvailable() || dsn.empty())
    {
        return true;
    }
    int keySize = kFirstReadSize;
    std::u16string keys;
    bool keysCut = false;
    const int keyCount = ReadProfile(*this, dsn, nullptr, kLongestKeyName, keySize, keys, keysCut);
    int valueSize = kFirstReadSize;
    std::u16string value;
    for (int start = 0; start < keyCount && keys[static_cast<std::size_t>(start)] != u'\0';)
    {
        std::u16string key(keys.c_str() + start);
        start += static_cast<int>(key.size()) + 1;
        bool valueCut = false;
        const int length = ReadProfile(*this, dsn, key.c_str(), 0, valueSize, value, valueCut);
        entries.emplace_back(std::move(key), value.substr(0, static_cast<std::size_t>(std::max(length, 0))));
    }
    return !keysCut;
}
} // namespace Orvane::Support
