#include "odbc/driver/Driver.h"

#include "driver_support/DSLog.h"
#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/DriverRegistration.h"
#include "dsi/IEnvironment.h"
#include "dsi/SharedSingletonManager.h"
#include "odbc/LockOrder.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/driver/StartUpFailureDriver.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/attributes/AttributeInteger.h"
#include "support/conversion/FormattingFlags.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/logging/NullLogger.h"
#include "support/platform/PlatformInfo.h"
#include "support/platform/threading/RankedMutex.h"
#include "support/security/CredentialFactoryHolder.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <mutex>
#include <new>
#include <thread>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
#define ODBC_DRIVER_SITE(fn) DS_LOG_SITE("Orvane::ODBC", "Driver", fn)

struct ProcessDriver
{
    RankedMutex lock{LockOrder::kProcessDriver};
    std::unique_ptr<Driver> driver;
    std::atomic<Driver*> published{nullptr};
    // The leases alive, counted in the slot of the phase they began in. Before a Driver is
    // destroyed its release withdraws it, moves to the other phase and waits until the slot of
    // the old one is empty: every lease that may have seen the Driver began in the old phase, and
    // a later one finds none (or the next Driver, whose release waits for it in turn).
    std::atomic<unsigned> phase{0};
    std::atomic<unsigned> leases[2] = {0, 0};
};

ProcessDriver& TheProcessDriver()
{
    // Never destroyed: a Driver whose last environment the application never freed would
    // otherwise be torn down at exit after the globals it uses.
    static ProcessDriver& process = *new ProcessDriver;
    return process;
}

std::atomic<bool> g_connectionLockBypassed{false};

// Whether a driver property holds the integer 1; a missing one, a text and a pointer do not.
bool PropertyIsOne(DSI::IDriver& driver, std::int32_t id)
{
    try
    {
        const AttributeData* value = driver.GetProperty(id);
        return value != nullptr && Support::GetIntegerValue(*value) == 1;
    }
    catch (const ErrorException&)
    {
        return false;
    }
}

const char* EncodingName(EncodingType encoding)
{
    const char* name = GetCanonicalEncodingName(encoding);
    return name != nullptr ? name : "Unknown";
}

void WriteInitializationError(const orvane_wstring& message)
{
    Platform::SetDebugStreamEnabled(true);
    Platform::WriteDebugLine(("[ODBC] Driver initialization error: " + message.GetAsUTF8()).c_str());
}

HandleValue ValueOf(SQLHANDLE handle)
{
    return ToHandleValue(handle);
}
} // namespace

Driver::Driver()
{
    Initialize();
}

void Driver::Initialize()
{
    ORVANE_TRACE_ENTRY();
    try
    {
        DSI::SharedSingletonManager::Initialize();
        m_startedUp = true;
        m_dsiDriver = DSI::SharedSingletonManager::GetDriver();
        if (m_dsiDriver == nullptr)
        {
            ORVANE_THROW(ODBCInternalException(orvane_wstring("DriverNotInitialized")));
        }
    }
    catch (...)
    {
        // Start-up keeps its own failure; without one (no driver was made) the failure is this.
        m_startUpError = DSI::SharedSingletonManager::GetStartUpError();
        if (!m_startUpError)
        {
            m_startUpError = ErrorException::CreateFromCurrentException();
        }
        // No message source may exist to build a text from a key: what start-up said is the text.
        if (!m_startUpError->IsMessageBuilt())
        {
            m_startUpError = ErrorException(m_startUpError->GetDiagState(), m_startUpError->GetMessageKeyOrText());
        }
        WriteInitializationError(m_startUpError->GetMessageKeyOrText());
        m_fallbackDriver = MakeStartUpFailureDriver(*m_startUpError);
        m_dsiDriver = m_fallbackDriver.get();
    }
    m_logger = m_dsiDriver->GetDriverLog();
    m_eventHandler = m_startUpError ? nullptr : m_dsiDriver->GetEventHandler();

    FormattingFlags flags;
    flags.LeadingZero = PropertyIsOne(*m_dsiDriver, DSI::kDriverLeadingZeroForExactNumerics);
    flags.ZeroWithoutFraction = PropertyIsOne(*m_dsiDriver, DSI::kDriverExactNumericsNotPadded);
    flags.IntervalZeroPadding = PropertyIsOne(*m_dsiDriver, DSI::kDriverPadIntervalLeadingField);
    flags.TimestampFraction = PropertyIsOne(*m_dsiDriver, DSI::kDriverTimestampAlwaysShowsFraction);
    flags.TimeFraction = PropertyIsOne(*m_dsiDriver, DSI::kDriverTimeAlwaysShowsFraction);
    FormattingFlags::Set(flags);
    g_connectionLockBypassed = PropertyIsOne(*m_dsiDriver, DSI::kDriverHandlesSkipConnectionLock);

    DriverSupport::LogInfoLine(m_logger, ODBC_DRIVER_SITE("Initialize"), "Database CHAR Encoding: %s",
                               EncodingName(DSI::SharedSingletonManager::GetDatabaseCharEncoding()));
    DriverSupport::LogInfoLine(m_logger, ODBC_DRIVER_SITE("Initialize"), "Database WCHAR Encoding: %s",
                               EncodingName(DSI::SharedSingletonManager::GetDatabaseWCharEncoding()));
    DriverSupport::LogInfoLine(m_logger, ODBC_DRIVER_SITE("Initialize"), "ANSI CHAR Encoding: %s",
                               EncodingName(orvane_wstring::GetAnsiEncoding()));
    DriverSupport::LogInfoLine(m_logger, ODBC_DRIVER_SITE("Initialize"), "Driver Manager WCHAR Encoding: %s",
                               EncodingName(orvane_wstring::GetDriverManagerEncoding()));
    const PlatformInfo detected;
    const PlatformInfo* platform = DSI::SharedSingletonManager::GetPlatformInfo();
    if (platform == nullptr)
    {
        platform = &detected;
    }
    DriverSupport::LogInfoLine(m_logger, ODBC_DRIVER_SITE("Initialize"), "Detected Driver Manager: %s, %s",
                               platform->GetDriverManagerName().c_str(), platform->GetDriverManagerVersion().c_str());
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    DriverSupport::LogInfoLine(m_logger, ODBC_DRIVER_SITE("Initialize"), "Locale name: %s",
                               locale != nullptr ? locale : "C");
    m_logger->LogInfo("Orvane::ODBC", "Driver", "Initialize", "Bitness: 64-bit");
}

Driver::~Driver()
{
    try
    {
        if (m_startedUp)
        {
            DSI::SharedSingletonManager::Uninitialize();
        }
    }
    catch (const ErrorException& e)
    {
        ORVANE_TRACE_ERROR("Uncaught Exception in Driver Destructor: %s", e.ToString().GetAsUTF8().c_str());
    }
    catch (...)
    {
        ORVANE_TRACE_ERROR("An Error Occurred During Driver Destruction.");
    }
}

Driver& Driver::GetDriver()
{
    ProcessDriver& process = TheProcessDriver();
    std::lock_guard<RankedMutex> guard(process.lock);
    if (process.driver == nullptr)
    {
        process.driver.reset(new Driver());
        process.published = process.driver.get();
    }
    return *process.driver;
}

Driver* Driver::GetExistingDriver()
{
    return TheProcessDriver().published.load(std::memory_order_acquire);
}

// The count and the reads around it are sequentially consistent, as are the release's
// withdrawal, phase change and reads of the count: either the release sees this lease counted, or
// this lease sees the Driver withdrawn. A phase that changed between its read and the count is
// read again, so the lease is counted in the slot of the phase it began in.
DriverLease::DriverLease()
{
    ProcessDriver& process = TheProcessDriver();
    unsigned phase = process.phase.load();
    for (;;)
    {
        m_count = &process.leases[phase];
        m_count->fetch_add(1);
        const unsigned now = process.phase.load();
        if (now == phase)
        {
            break;
        }
        m_count->fetch_sub(1, std::memory_order_release);
        phase = now;
    }
    m_driver = process.published.load();
}

DriverLease::~DriverLease()
{
    m_count->fetch_sub(1, std::memory_order_release);
}

LoggerLease::LoggerLease()
    : m_logger(m_driver ? m_driver->GetLogger() : &NullLogger::Instance())
{
}

Driver& Driver::Current()
{
    Driver* driver = GetExistingDriver();
    if (driver == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("DriverNotInitialized")));
    }
    return *driver;
}

SQLRETURN Driver::AllocEnvironment(SQLHENV* output)
{
    ProcessDriver& process = TheProcessDriver();
    std::lock_guard<RankedMutex> guard(process.lock);
    try
    {
        if (process.driver == nullptr)
        {
            process.driver.reset(new Driver());
            process.published = process.driver.get();
        }
    }
    catch (...)
    {
        LogCurrentException(&DSI::GetRegisteredDriverLog(), "Orvane::ODBC", "Driver", "AllocEnvironment");
        return SQL_ERROR;
    }
    return process.driver->CreateEnvironment(output);
}

SQLRETURN Driver::ReleaseEnvironment(SQLHENV handle)
{
    ProcessDriver& process = TheProcessDriver();
    std::lock_guard<RankedMutex> guard(process.lock);
    if (process.driver == nullptr || process.driver->GetEnvironment(handle) == nullptr)
    {
        return SQL_INVALID_HANDLE;
    }
    if (process.driver->FreeEnvironment(ValueOf(handle)))
    {
        // The last environment went: the next allocation starts everything again.
        process.published = nullptr;
        std::unique_ptr<Driver> last = std::move(process.driver);
        // Wait out the leases that may have seen the Driver. The Driver is destroyed outside
        // their count: its teardown may log through a lease of its own.
        const unsigned old = process.phase.load();
        process.phase.store(old ^ 1U);
        while (process.leases[old].load() != 0)
        {
            std::this_thread::yield();
        }
        last.reset();
    }
    return SQL_SUCCESS;
}

SQLRETURN Driver::CreateEnvironment(SQLHENV* output)
{
    DriverSupport::LogEntrance(m_logger, ODBC_DRIVER_SITE("CreateEnvironment"));
    try
    {
        auto environment = std::make_unique<Environment>(m_dsiDriver->CreateEnvironment());
        DSI::IEnvironment& dsi = environment->GetDSIEnvironment();
        dsi.SetWarningListener(&environment->GetDiagManager());
        dsi.SetProperty(DSI::kEnvClientKind, MakeNewInt32AttributeData(0));
        if (m_environmentList.empty())
        {
            if (ThreadPool* pool = DSI::SharedSingletonManager::GetThreadPool())
            {
                pool->AddUser();
            }
            if (CredentialFactoryHolder* holder = DSI::SharedSingletonManager::GetCredentialFactoryHolder())
            {
                holder->AddUser();
            }
        }
        const HandleValue handle = m_environments.Register(environment.get());
        environment->SetHandle(handle);
        m_environmentList.push_back(environment.release());
        *output = static_cast<SQLHENV>(ToSqlHandle(handle));
        if (m_startUpError)
        {
            Environment& created = *m_environmentList.back();
            created.GetDiagManager().Clear();
            // The reason itself: no message source of a failed start-up could word it otherwise.
            ErrorException failure(DIAG_GENERAL_ERROR, m_startUpError->GetMessageKeyOrText());
            created.GetDiagManager().PostError(failure);
            m_logger->LogError("Orvane::ODBC", "Driver", "CreateEnvironment", failure);
            return SQL_ERROR;
        }
        return SQL_SUCCESS;
    }
    catch (ErrorException& e)
    {
        ORVANE_TRACE_CAUGHT(e);
        m_logger->LogError("Orvane::ODBC", "Driver", "CreateEnvironment", e);
    }
    catch (const std::bad_alloc&)
    {
        ErrorException e = OdbcError(DIAG_MEM_ALLOC_ERROR, "MemAllocErr");
        ORVANE_TRACE_CAUGHT(e);
        m_logger->LogError("Orvane::ODBC", "Driver", "CreateEnvironment", e);
    }
    catch (...)
    {
        LogCurrentException(m_logger, "Orvane::ODBC", "Driver", "CreateEnvironment");
    }
    return SQL_ERROR;
}

bool Driver::FreeEnvironment(HandleValue handle)
{
    DriverSupport::LogEntrance(m_logger, ODBC_DRIVER_SITE("FreeEnvironment"));
    Environment* environment = m_environments.Find(handle);
    const auto found = std::find(m_environmentList.begin(), m_environmentList.end(), environment);
    if (found != m_environmentList.end())
    {
        m_environmentList.erase(found);
    }
    // Unregister first, so that no lookup finds the environment while it is destroyed.
    UnregisterEnvironment(handle);
    delete environment;
    if (!m_environmentList.empty())
    {
        return false;
    }
    if (ThreadPool* pool = DSI::SharedSingletonManager::GetThreadPool())
    {
        pool->RemoveUser();
    }
    if (CredentialFactoryHolder* holder = DSI::SharedSingletonManager::GetCredentialFactoryHolder())
    {
        holder->RemoveUser();
    }
    return true;
}

Environment* Driver::GetEnvironment(SQLHANDLE handle)
{
    return m_environments.Find(handle);
}

Connection* Driver::GetConnection(SQLHANDLE handle)
{
    return m_connections.Find(handle);
}

Descriptor* Driver::GetDescriptor(SQLHANDLE handle)
{
    Descriptor* descriptor = m_implicitDescriptors.Find(handle);
    return descriptor != nullptr ? descriptor : m_applicationDescriptors.Find(handle);
}

Descriptor* Driver::GetAppDescriptor(SQLHANDLE handle)
{
    return m_applicationDescriptors.Find(handle);
}

HandleValue Driver::RegisterConnection(Connection& connection)
{
    return m_connections.Register(&connection);
}

void Driver::RegisterStatement(HandleValue handle, Statement& statement)
{
    m_statements.Register(handle, &statement);
}

void Driver::RegisterImplDescriptor(HandleValue handle, Descriptor& descriptor)
{
    m_implicitDescriptors.Register(handle, &descriptor);
}

void Driver::RegisterAppDescriptor(HandleValue handle, Descriptor& descriptor)
{
    m_applicationDescriptors.Register(handle, &descriptor);
}

void Driver::UnregisterEnvironment(HandleValue handle)
{
    m_environments.Unregister(handle);
}

void Driver::UnregisterConnection(HandleValue handle)
{
    m_connections.Unregister(handle);
}

void Driver::UnregisterStatement(HandleValue handle)
{
    m_statements.Unregister(handle);
}

void Driver::UnregisterImplDescriptor(HandleValue handle)
{
    m_implicitDescriptors.Unregister(handle);
}

void Driver::UnregisterAppDescriptor(HandleValue handle)
{
    m_applicationDescriptors.Unregister(handle);
}

bool Driver::IsConnectionLockBypassed() noexcept
{
    return g_connectionLockBypassed.load(std::memory_order_relaxed);
}
} // namespace Orvane::ODBC
