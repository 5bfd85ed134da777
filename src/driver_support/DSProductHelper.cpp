/*
 * Keeps the driver's identity in two static objects, one for the stored values and one for the
 * properties of the product file, and combines them on each lookup: a property that is not empty
 * wins over the stored value. A name getter first works out the file path, then has
 * GetProductProperties load the file or return the kept map, and only then takes the state lock
 * for the fallback. Where the two locks nest, the properties lock is taken first and the state
 * lock second; the opposite order could deadlock. SetProductInfo names the file, and until then
 * lookups find no properties.
 */
#include "driver_support/DSProductHelper.h"

#include "driver_support/DSLog.h"
#include "driver_support/DSProductFile.h"
#include "support/platform/ModuleDirectory.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/text/NarrowStringUtils.h"
#include "support/text/Platform.h"

#include <algorithm>
#include <string_view>

// The product key the build was configured with (ORVANE_PRODUCT_KEY_PHRASE and
// ORVANE_PRODUCT_KEY_SALT); none by default.
#ifndef ORVANE_PRODUCT_KEY_PHRASE
#define ORVANE_PRODUCT_KEY_PHRASE ""
#endif
#ifndef ORVANE_PRODUCT_KEY_SALT
#define ORVANE_PRODUCT_KEY_SALT ""
#endif

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

namespace
{
// Only its address matters: it lies inside this library and so identifies the module when no other
// handle was set.
const char kModuleAnchor = 0;

DSCipherKey BuiltInProductKey()
{
    return MakeCipherKey(ORVANE_PRODUCT_KEY_PHRASE, ORVANE_PRODUCT_KEY_SALT).value_or(DSCipherKey{});
}

// Everything but the properties, under one lock; getters hand out copies.
struct ProductState
{
    Support::CriticalSection lock;
    const void* moduleHandle = &kModuleAnchor;
    orvane_wstring vendorName = orvane_wstring(u"Orvane");
    orvane_wstring driverName;
    orvane_wstring version;
    orvane_wstring productFileName;
    orvane_wstring logFileNamePrefix; // null until computed
    DSCipherKey key = BuiltInProductKey();
};

// The properties load under their own lock, so that reading the file blocks no other getter.
struct PropertiesState
{
    Support::CriticalSection lock;
    // Shared, so that a reader's map stays alive after the lock is released, even if ResetForTests
    // drops this pointer meanwhile.
    std::shared_ptr<const DSProductProperties> properties; // null until loaded
};

// A function-local static is built on first use, once even when several threads arrive together,
// so callers need no set-up step.
ProductState& State()
{
    static ProductState state;
    return state;
}

PropertiesState& Properties()
{
    static PropertiesState properties;
    return properties;
}

std::shared_ptr<const DSProductProperties> LoadedProperties()
{
    return DSProductHelper::GetProductProperties(DSProductHelper::GetProductFilePath());
}

// The property when present and not empty.
orvane_wstring FindProperty(const char16_t* name)
{
    // Holding this pointer keeps the map, and with it the iterator below, valid until the value
    // has been copied.
    const std::shared_ptr<const DSProductProperties> properties = LoadedProperties();
    const auto found = properties->find(orvane_wstring(name));
    return found == properties->end() ? orvane_wstring() : found->second;
}

// The member pointer names the ProductState field to fall back on. The property lookup must finish
// before the state lock is taken here, because it takes that lock itself and may read the file.
orvane_wstring PropertyOr(const char16_t* name, orvane_wstring ProductState::*stored)
{
    orvane_wstring value = FindProperty(name);
    if (!value.IsEmpty())
    {
        return value;
    }
    ProductState& state = State();
    Support::CriticalSectionLock lock(state.lock);
    return state.*stored;
}

void RemoveAll(std::string& text, std::string_view part)
{
    // An empty part is found at every position and erasing it changes nothing, so the loop would
    // never end.
    if (part.empty())
    {
        return;
    }
    // The search goes on from the cut, so a match that would begin before it stays: removing "ab"
    // from "aabb" leaves "ab".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    {
        text.erase(at, part.size());
    }
}

// The ini file name: vendor + the given name, or vendor + ".<driver>.ini" without the vendor's
// and the word "driver"'s occurrences; no blanks, lower case.
std::string IniFileNameOf(const std::string& vendor, const std::string& driver, const orvane_wstring* iniFileName)
{
    std::string name;
    if (iniFileName != nullptr)
    {
        name = vendor + iniFileName->GetAsUTF8();
    }
    else
    {
        std::string lowerVendor = vendor;
        Support::StringToLower(lowerVendor);
        // With vendor "Orvane" and driver "Orvane Data Driver" this is ".orvane data driver.ini"
        // in lower case; the removals leave ". data .ini", and the steps after the branch make the
        // whole name "orvane.data.ini".
        std::string rest = "." + driver + ".ini";
        Support::StringToLower(rest);
        RemoveAll(rest, lowerVendor);
        RemoveAll(rest, "driver");
        name = vendor + rest;
    }
    std::erase(name, ' ');
    Support::StringToLower(name);
    return name;
}
} // namespace

void DSProductHelper::SetModuleHandle(const void* moduleHandle)
{
    ProductState& state = State();
    Support::CriticalSectionLock lock(state.lock);
    // Null restores the built-in anchor, so the stored handle is never null.
    state.moduleHandle = moduleHandle != nullptr ? moduleHandle : &kModuleAnchor;
}

const void* DSProductHelper::GetModuleHandle()
{
    ProductState& state = State();
    Support::CriticalSectionLock lock(state.lock);
    return state.moduleHandle;
}

orvane_wstring DSProductHelper::GetModuleDirectory()
{
    return Support::GetModuleDirectory(GetModuleHandle());
}

std::string DSProductHelper::GetModuleDirectoryBytes()
{
    return Support::GetModuleDirectoryBytes(GetModuleHandle());
}

orvane_wstring DSProductHelper::GetProductFilePath()
{
    orvane_wstring fileName;
    {
        ProductState& state = State();
        Support::CriticalSectionLock lock(state.lock);
        fileName = state.productFileName;
    }
    // The file name is copied out first, so the directory lookup, which takes the same lock, runs
    // without it. With no file name stored the result is the bare directory or empty, and
    // GetProductProperties treats both as nothing to load.
    return GetModuleDirectory() + fileName;
}

std::shared_ptr<const DSProductProperties> DSProductHelper::GetProductProperties(const orvane_wstring& path)
{
    // Before the product file is named there is nothing to load yet (and nothing to keep).
    if (path.IsEmpty() || path.GetBuffer()[path.GetLength() - 1] == u'/')
    {
        static const std::shared_ptr<const DSProductProperties> kNone = std::make_shared<const DSProductProperties>();
        return kNone;
    }
    PropertiesState& loaded = Properties();
    Support::CriticalSectionLock lock(loaded.lock);
    // The path counts only for the first load: later calls get the kept map whatever path they
    // pass. An empty map from a failed read is kept too, so the file is not tried again.
    if (loaded.properties == nullptr)
    {
        DSCipherKey key;
        {
            ProductState& state = State();
            Support::CriticalSectionLock stateLock(state.lock);
            // Copying the key frees the state lock before the file is read. The properties lock
            // stays held, so threads that need a property wait for this one load instead of
            // starting their own.
            key = state.key;
        }
        loaded.properties = std::make_shared<const DSProductProperties>(ReadProductFile(path, key));
    }
    return loaded.properties;
}

orvane_wstring DSProductHelper::GetVendorName()
{
    return PropertyOr(u"vendor-name", &ProductState::vendorName);
}

orvane_wstring DSProductHelper::GetDriverName()
{
    return PropertyOr(u"driver-name", &ProductState::driverName);
}

orvane_wstring DSProductHelper::GetVersionNumber()
{
    return PropertyOr(u"version-number", &ProductState::version);
}

bool DSProductHelper::GetUseSystemTrustStore()
{
    return FindProperty(u"use-system-trust-store") == orvane_wstring(u"1");
}

bool DSProductHelper::IsReadOnly()
{
    // A missing property differs from "rw" as well, so without a product file the answer is true.
    return FindProperty(u"access-mode") != orvane_wstring(u"rw");
}

orvane_wstring DSProductHelper::GetLogFileNamePrefix()
{
    ProductState& state = State();
    {
        Support::CriticalSectionLock lock(state.lock);
        // An empty prefix counts as not computed, so it is worked out anew on each call while the
        // driver name is empty.
        if (!state.logFileNamePrefix.IsEmpty())
        {
            return state.logFileNamePrefix;
        }
    }
    // The lock is released by now because GetDriverName may take it. Two threads can therefore
    // compute the prefix at once, and the later store stays.
    std::string name = GetDriverName().GetAsUTF8();
    constexpr std::string_view kUnsafe = " #%&{}\\<>*?/$!'\":@+`|=";
    // "My Driver/2" becomes "MyDriver2". Going byte by byte leaves other UTF-8 characters whole,
    // since the listed characters are ASCII and the bytes of a multi-byte sequence are all 0x80 or
    // above.
    std::erase_if(name, [&](char c) { return kUnsafe.find(c) != std::string_view::npos; });
    const orvane_wstring prefix = orvane_wstring::FromUTF8(name);
    Support::CriticalSectionLock lock(state.lock);
    state.logFileNamePrefix = prefix;
    return prefix;
}

orvane_wstring DSProductHelper::GetRegistryPath()
{
    return GetVendorName() + orvane_wstring(u"\\") + GetDriverName();
}

void DSProductHelper::SetProductInfo(const orvane_wstring& productFileName, const orvane_wstring& driverName,
                                     const orvane_wstring& version, const orvane_wstring* iniFileName,
                                     const orvane_wstring& vendorName)
{
    {
        ProductState& state = State();
        Support::CriticalSectionLock lock(state.lock);
        state.productFileName = productFileName;
        state.driverName = driverName;
        state.version = version;
        state.vendorName = vendorName;
        // The cached prefix came from the previous driver name and has to be computed again.
        state.logFileNamePrefix = orvane_wstring();
    }
    // The product file's names win over the factory's.
    const orvane_wstring vendor = GetVendorName();
    // These lookups load the product file if it is named and not loaded yet, so they must follow
    // the block above, which stores its name and releases the lock.
    const orvane_wstring driver = GetDriverName();
    Support::OrvaneSettingReader::Initialize(vendor + orvane_wstring(u"\\") + driver, orvane_wstring(u"Driver"));
    Support::OrvaneSettingReader::SetRegistryKey(GetRegistryPath());
    Support::OrvaneSettingReader::SetIniFileName(
        orvane_wstring::FromUTF8(IniFileNameOf(vendor.GetAsUTF8(), driver.GetAsUTF8(), iniFileName)));
    Support::OrvaneSettingReader::SetModuleHandle(GetModuleHandle());
}

// The key is read once, when the properties load, so it has to be set before SetProductInfo or any
// getter triggers that load; a later key does not change the kept map.
void DSProductHelper::SetProductKey(const DSCipherKey& key)
{
    ProductState& state = State();
    Support::CriticalSectionLock lock(state.lock);
    state.key = key;
}

void DSProductHelper::LogProductInfo(Support::ILogger& logger)
{
    // One site serves all the lines below, so they all carry the source line of this statement.
    const auto site = DS_LOG_SITE("Orvane::DriverSupport", "DSProductHelper", "LogProductInfo");
    LogDebugLine(&logger, site, "Vendor name: %s", GetVendorName().GetAsUTF8().c_str());
    LogDebugLine(&logger, site, "Driver name: %s", GetDriverName().GetAsUTF8().c_str());
    LogDebugLine(&logger, site, "Driver version: %s", GetVersionNumber().GetAsUTF8().c_str());
    LogDebugLine(&logger, site, "Driver is %s", IsReadOnly() ? "read-only" : "read-write");
    LogDebugLine(&logger, site, "%s loaded this 64-bit driver",
                 Support::Platform::GetApplicationPath().GetAsUTF8().c_str());
}

void DSProductHelper::ResetForTests()
{
    {
        // The scope releases the properties lock before the state lock is taken. Maps handed out
        // earlier stay valid for their holders, and the next lookup with a named file loads it
        // again.
        PropertiesState& loaded = Properties();
        Support::CriticalSectionLock lock(loaded.lock);
        loaded.properties.reset();
    }
    ProductState& state = State();
    Support::CriticalSectionLock lock(state.lock);
    state.moduleHandle = &kModuleAnchor;
    state.vendorName = orvane_wstring(u"Orvane");
    state.driverName = orvane_wstring();
    state.version = orvane_wstring();
    state.productFileName = orvane_wstring();
    state.logFileNamePrefix = orvane_wstring();
    state.key = BuiltInProductKey();
}
} // namespace Orvane::DriverSupport
