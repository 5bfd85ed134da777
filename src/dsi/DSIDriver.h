// Base of the one driver object of the process. It keeps the driver-wide properties (defaults
// from DSIDriverProperties.inc, some worked out from the host and the settings), the message
// source, the lazily created driver log and the module's directory. A concrete driver derives from
// it and supplies CreateEnvironment (and usually its own GetDriverLog).
#pragma once

#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIPropertyMap.h"
#include "dsi/IDriver.h"
#include "support/platform/threading/CriticalSection.h"

#include <atomic>
#include <memory>

namespace Orvane::DSI
{
class DSIDriver : public IDriver
{
public:
    // Without a message source of its own the driver makes the standard one over the message files.
    explicit DSIDriver(std::shared_ptr<IMessageSource> messageSource = nullptr);
    ~DSIDriver() override;

    std::unique_ptr<Support::OrvaneCredentialFactory> CreateCredentialFactory() override;
    Support::ILogger* GetDriverLog() override;
    DriverEventHandler GetEventHandler() override { return nullptr; }
    const void* GetModuleHandle() const override { return m_moduleHandle; }
    std::shared_ptr<IMessageSource> GetMessageSource() override { return m_messageSource; }
    const Support::AttributeData* GetProperty(std::int32_t id) const override;
    bool IsShuttingDown() const override { return m_shuttingDown.load(); }
    void SetShuttingDown() override;
    void SetModuleHandle(const void* module) override;
    std::unique_ptr<Support::TypedDataObjectFactory> CreateTypedDataObjectFactory() override;
    const Support::orvane_wstring& GetDriverDirectory() const override { return m_driverDirectory; }

    // Takes ownership; replaces (and deletes) the value stored before. Only while the driver is
    // being built: properties are read without a lock afterwards.
    void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value);

    // "<user>_<pid>_" when the UseLogPrefix setting is on (built once for the process), else "".
    static Support::orvane_wstring GetLogFilePrefix();

    // True when the host executable is one of those that must not get asynchronous execution.
    static bool IsAsyncIncapableHost(const Support::orvane_wstring& applicationPath);

private:
    void SetDefaultProperties();

    std::shared_ptr<IMessageSource> m_messageSource;
    const void* m_moduleHandle = nullptr;
    DSIPropertyMap m_properties;
    Support::CriticalSection m_logLock;
    std::unique_ptr<Support::ILogger> m_driverLog;
    std::atomic<bool> m_shuttingDown{false};
    Support::orvane_wstring m_driverDirectory{std::string{}};
};
} // namespace Orvane::DSI
