// Base of the DSI object behind an ODBC environment handle: the environment properties, under a
// lock since several threads may use one environment, and the driver's message source and log.
// A concrete driver derives from it and supplies CreateConnection; one that asks for the local
// user's credentials supplies the overload that takes them too.
#pragma once

#include "dsi/IEnvironment.h"
#include "support/platform/threading/CriticalSection.h"

#include <map>

namespace Orvane::DSI
{
// The ids of the environment properties (DSIEnvProperties.inc holds their kinds, defaults and the
// ODBC attributes and information type they serve). Output NTS accepts only true.
enum DSIEnvPropertyKey : std::int32_t
{
#define ORVANE_DSI_ENV_PROPERTY(id, name, kind, number, text, infoType, attribute) name = id,
#include "dsi/DSIEnvProperties.inc"
#undef ORVANE_DSI_ENV_PROPERTY
    kEnvClientKind = 4, // 0 an ODBC client, 3 an OLE DB client; set by the ODBC layer
};

class DSIEnvironment : public IEnvironment
{
public:
    explicit DSIEnvironment(IDriver* driver);
    ~DSIEnvironment() override;

    // Refuses with DSIException "FuncNotSupported": the base takes no credentials.
    std::unique_ptr<IConnection> CreateConnection(Support::OrvaneCredentials& credentials) override;
    using IEnvironment::CreateConnection;
    std::shared_ptr<IMessageSource> GetMessageSource() override;
    Support::IDiagnosticSink* GetWarningListener() override { return m_warningListener; }
    void SetWarningListener(Support::IDiagnosticSink* listener) override { m_warningListener = listener; }
    Support::ILogger* GetLog() override;
    IDriver* GetParentDriver() override { return m_driver; }
    std::shared_ptr<const Support::AttributeData> GetProperty(std::int32_t id) override;
    // Property 1 (output NTS) refuses a zero value with "EnvAttrOutputNtsNotSupported".
    void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value) override;

private:
    Support::CriticalSection m_propertyLock;
    std::map<std::int32_t, std::shared_ptr<const Support::AttributeData>> m_properties;
    Support::IDiagnosticSink* m_warningListener = nullptr;
    IDriver* m_driver;
};
} // namespace Orvane::DSI
