#include "support/platform/OdbcInstaller.h"

#include "support/text/TranscodeKernels.h"

#include <algorithm>
#include <dlfcn.h>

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
const char* const kOdbcIniForWrites = "ODBC.INI";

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
    Bind(library, "SQLWriteDSNToIni", m_writeDSNToIni);
    Bind(library, "SQLRemoveDSNFromIni", m_removeDSNFromIni);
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

bool OdbcInstaller::WriteDSN(const std::u16string& dsn, const std::u16string& driver) const
{
    const auto name = ToFileText(dsn);
    const auto driverName = ToFileText(driver);
    return m_writeDSNToIni != nullptr && name && driverName &&
           m_writeDSNToIni(name->c_str(), driverName->c_str()) != 0;
}

bool OdbcInstaller::WriteEntry(const std::u16string& dsn, const std::u16string& key,
                               const std::u16string& value) const
{
    const auto section = ToFileText(dsn);
    const auto entry = ToFileText(key);
    const auto text = ToFileText(value);
    return m_writePrivateProfileString != nullptr && section && entry && text &&
           m_writePrivateProfileString(section->c_str(), entry->c_str(), text->c_str(), kOdbcIniForWrites) !=
               0;
}

bool OdbcInstaller::RemoveDSN(const std::u16string& dsn) const
{
    const auto name = ToFileText(dsn);
    return m_removeDSNFromIni != nullptr && name && m_removeDSNFromIni(name->c_str()) != 0;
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
