/*
 * Fills the driver's property map and hands out what the rest of the process asks of the driver.
 * The constructor settles the message source, stores the table's defaults and then overwrites some
 * of them with values worked out from the host executable and the settings. After that, properties
 * are read without a lock, while the driver log and the log file prefix are made on first use,
 * each under a lock of its own.
 */
#include "dsi/DSIDriver.h"

#include "dsi/DSIException.h"
#include "dsi/DSIMessageSource.h"
#include "dsi/SharedSingletonManager.h"
#include "support/OdbcTypes.h"
#include "support/exceptions/IMessageSource.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/ProductException.h"
#include "support/logging/FileLogger.h"
#include "support/numbers/NumberConverter.h"
#include "support/platform/ModuleDirectory.h"
#include "support/platform/ProcessInfo.h"
#include "support/security/CredentialFactoryHolder.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <array>
#include <string_view>

namespace Orvane::DSI
{
using namespace Support;

namespace
{
// Both members are used only with the lock held; built tells a finished prefix from the initial
// empty one.
struct LogFilePrefix
{
    CriticalSection lock;
    orvane_wstring prefix{std::string{}};
    bool built = false;
};

// A function-local static is constructed on the first call, so the lock exists even for a caller
// that runs during static initialisation.
LogFilePrefix& ThePrefix()
{
    static LogFilePrefix prefix;
    return prefix;
}

// The enum in the properties header expands the same rows, so ids and defaults cannot drift apart.
constexpr DSIPropertyDefault kDriverPropertyDefaults[] = {
#define ORVANE_DSI_DRIVER_PROPERTY(id, name, kind, number, text, infoType) {id, kind, number, text},
#include "dsi/DSIDriverProperties.inc"
#undef ORVANE_DSI_DRIVER_PROPERTY
};

// Hosts that misbehave with asynchronous execution; matched at the end of the executable's path.
constexpr std::array<std::string_view, 5> kAsyncIncapableHosts = {
    "QV.EXE", "QLIKSENSE.EXE", "QLIKSENSEBROWSER.EXE", "MSQRY32.EXE", "QVCONNECT32.EXE"};

// A setting read as an unsigned number; 0 when it is not one.
std::uint64_t UnsignedSetting(const std::string& text)
{
    try
    {
        return StringToInteger<std::uint64_t>(text.c_str(), text.size());
    }
    catch (const ErrorException&)
    {
        return 0;
    }
}

std::int16_t AnsiEncodingFromSettings()
{
    EncodingType configured = kEncInvalid;
    try
    {
        configured = OrvaneSettingReader::GetAppCharEncoding();
    }
    catch (const StartupInitException&)
    {
        // Start-up reads the setting again and reports it; the system's encoding meanwhile.
        configured = kEncInvalid;
    }
    // The encoding in force is read back instead of returning the configured one, which may still
    // be kEncInvalid here.
    orvane_wstring::InitializeAnsiEncoding(configured);
    return static_cast<std::int16_t>(orvane_wstring::GetAnsiEncoding());
}
} // namespace

DSIDriver::DSIDriver(std::shared_ptr<IMessageSource> messageSource) : m_messageSource(std::move(messageSource))
{
    if (m_messageSource == nullptr)
    {
        m_messageSource = std::make_shared<DSIMessageSource>();
    }
    SetDefaultProperties();
}

DSIDriver::~DSIDriver() = default;

void DSIDriver::SetDefaultProperties()
{
    // The table's defaults must go in first: the calls below replace single entries, and a later
    // fill would undo them.
    StoreDefaultProperties(m_properties, kDriverPropertyDefaults);
    SetProperty(kDriverCharEncoding, MakeNewInt16AttributeData(AnsiEncodingFromSettings()));
    // Both properties change together, so a listed host is offered neither asynchronous connection
    // functions nor an asynchronous mode.
    if (IsAsyncIncapableHost(GetApplicationPath()))
    {
        SetProperty(kDriverAsyncDbcFunctions, MakeNewUInt32AttributeData(SQL_ASYNC_DBC_NOT_CAPABLE));
        SetProperty(kDriverAsyncMode, MakeNewUInt32AttributeData(SQL_AM_NONE));
    }
    // Only the exact text "1" switches this on; with anything else the table's default stays.
    if (OrvaneSettingReader::GetEncryptSwapFile() == "1")
    {
        SetProperty(kDriverEncryptSwapFile, MakeNewUInt32AttributeData(1));
    }
    // Strategies 1 to 3 are taken as configured; 0, 7 or a text that is not a number gives 2.
    const std::uint64_t strategy = UnsignedSetting(OrvaneSettingReader::GetMemoryManagerStrategy());
    SetProperty(kDriverMemoryManagerStrategy,
                MakeNewUInt16AttributeData(strategy >= 1 && strategy <= 3 ? static_cast<std::uint16_t>(strategy) : 2));
    // UnsignedSetting returns 0 for a text it cannot read, so 0 stands for "not set" here and
    // becomes 1024.
    const std::uint64_t limit = UnsignedSetting(OrvaneSettingReader::GetMemoryManagerMemoryLimit());
    SetProperty(kDriverMemoryManagerLimit, MakeNewUIntNativeAttributeData(limit != 0 ? limit : 1024));
    // The text is kept beside the number because 0 is a valid percentage: "0" stores 0, while an
    // empty setting and "150" both store 80.
    const std::string thresholdText = OrvaneSettingReader::GetMemoryManagerThresholdPercent();
    const std::uint64_t threshold = UnsignedSetting(thresholdText);
    SetProperty(kDriverMemoryManagerThreshold,
                MakeNewUInt16AttributeData(!thresholdText.empty() && threshold <= 100
                                               ? static_cast<std::uint16_t>(threshold)
                                               : 80));
    // There is no fallback value for this one: a setting that is not a number is stored as 0.
    SetProperty(kDriverSwapDiskLimit,
                MakeNewUIntNativeAttributeData(UnsignedSetting(OrvaneSettingReader::GetMemoryManagerSwapDiskLimit())));
}

bool DSIDriver::IsAsyncIncapableHost(const orvane_wstring& applicationPath)
{
    const std::string path = applicationPath.GetAsUTF8();
    for (const std::string_view name : kAsyncIncapableHosts)
    {
        // This also keeps the subtraction below from wrapping around for a path shorter than the
        // name.
        if (path.size() <= name.size())
        {
            continue;
        }
        const std::string_view tail(path.data() + path.size() - name.size(), name.size());
        bool equal = true;
        // Only the path's ASCII letters are raised to capitals, so the names in the table must be
        // written in capitals. For "C:\Apps\qv.exe" the tail "qv.exe" compares as "QV.EXE" and
        // matches.
        for (std::size_t i = 0; i < name.size() && equal; ++i)
        {
            const char c = tail[i];
            equal = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == name[i];
        }
        if (equal)
        {
            return true;
        }
    }
    return false;
}

ILogger* DSIDriver::GetDriverLog()
{
    // Threads that ask for the log at the same time get one shared logger; the driver owns it, and
    // the pointer is good only while the driver lives.
    CriticalSectionLock lock(m_logLock);
    if (m_driverLog == nullptr)
    {
        m_driverLog = std::make_unique<FileLogger>(GetLogFilePrefix() + orvane_wstring("driver.log"));
    }
    return m_driverLog.get();
}

const AttributeData* DSIDriver::GetProperty(std::int32_t id) const
{
    // The value stays owned by the map, so the pointer dangles once SetProperty replaces that id.
    const AttributeData* value = FindProperty(m_properties, id);
    if (value == nullptr)
    {
        ThrowPropertyNotFound("DSIDriverPropNotFound", id);
    }
    return value;
}

void DSIDriver::SetShuttingDown()
{
    // The flag goes up first, so it can already be seen while listening stops. A message source of
    // another type, passed in by a concrete driver, is left alone.
    m_shuttingDown.store(true);
    // The setting reader goes right after the driver: stop listening to it now.
    if (auto* source = dynamic_cast<DSIMessageSource*>(m_messageSource.get()); source != nullptr)
    {
        source->StopListening();
    }
}

void DSIDriver::SetModuleHandle(const void* module)
{
    m_moduleHandle = module;
    m_driverDirectory = GetModuleDirectory(module);
}

std::unique_ptr<OrvaneCredentialFactory> DSIDriver::CreateCredentialFactory()
{
    // The process-wide holder must exist before a credential factory is asked for; otherwise an
    // invalid-operation error naming this function, file and line is thrown.
    CredentialFactoryHolder* holder = SharedSingletonManager::GetCredentialFactoryHolder();
    if (holder == nullptr)
    {
        ORVANE_THROW(InvalidOperationException(
            kDsiComponent, SupportError(SI_ERR_INVALID_OPR),
            {orvane_wstring("DSIDriver::CreateCredentialFactory"), orvane_wstring("dsi/DSIDriver.cpp"),
             NumberConverter::ConvertInt32ToWString(__LINE__)}));
    }
    return holder->CreateCredentialFactory(GetDriverLog());
}

std::unique_ptr<TypedDataObjectFactory> DSIDriver::CreateTypedDataObjectFactory()
{
    return std::make_unique<TypedDataObjectFactory>();
}

void DSIDriver::SetProperty(std::int32_t id, std::unique_ptr<AttributeData> value)
{
    ReplaceProperty(m_properties, id, std::move(value));
}

orvane_wstring DSIDriver::GetLogFilePrefix()
{
    // The setting is asked on every call, ahead of the cache, so a prefix built earlier is used
    // only while the setting is on.
    if (!OrvaneSettingReader::GetUseLogPrefix())
    {
        return orvane_wstring(std::string{});
    }
    LogFilePrefix& cache = ThePrefix();
    CriticalSectionLock lock(cache.lock);
    if (!cache.built)
    {
        // User "ann" in process 4120 gives "ann_4120_", and the caller puts the file's own name
        // straight after it, as in "ann_4120_driver.log".
        const orvane_wstring separator("_");
        cache.prefix = GetCurrentUserName() + separator + GetCurrentProcessIdString() + separator;
        cache.built = true;
    }
    return cache.prefix;
}
} // namespace Orvane::DSI
