/*
 * Stores references to the client and the settings and hands both to the data engine it creates,
 * so the two must outlive the statement.
 */
#include "vazedez/engine/QNStatement.h"

#include "driver_support/DSLog.h"
#include "vazedez/engine/QNDataEngine.h"

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNStatement";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)
} // namespace

QNStatement::QNStatement(DSI::IConnection* connection, IQNAvaticaClient& client, const QNConnectionSettings& settings)
    : DSIStatement(connection, true), m_client(client), m_settings(settings)
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("QNStatement"));
}

QNStatement::~QNStatement()
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("~QNStatement"));
}

std::unique_ptr<DSI::IDataEngine> QNStatement::CreateDataEngine()
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("CreateDataEngine"));
    // The caller owns the engine, which receives a plain pointer to this statement.
    return std::make_unique<QNDataEngine>(this, m_client, m_settings);
}
} // namespace Orvane::Vazedez
