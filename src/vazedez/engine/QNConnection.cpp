#include "vazedez/engine/QNConnection.h"

#include "driver_support/DSConnectionUtils.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/LoggerFactory.h"
#include "support/exceptions/ErrorException.h"
#include "support/platform/ProcessInfo.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/catalog/QNCatalogName.h"
#include "vazedez/engine/QNNativeSql.h"
#include "vazedez/base/QNSettingsReader.h"
#include "vazedez/engine/QNStatement.h"

#include <atomic>
#include <sqlext.h>
#include <string>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNConnection";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

// Numbers the connection logs of the process.
std::atomic<std::uint32_t> g_connectionLogCounter{0};

std::atomic<QNConnectionPrompt> g_connectionPrompt{nullptr};

enum class PropertyKind
{
    kText,
    kUInt32,
    kUInt16,
    kCatalogSupport,
    kSchemaSupport,
    kProcedureSupport,
};

struct ConnectionProperty
{
    std::int32_t key;
    PropertyKind kind;
    std::uint32_t number;
    const char* text;
};

// In this order: a later row with the same key replaces an earlier value.
constexpr ConnectionProperty kConnectionProperties[] = {
    {101, PropertyKind::kText, 0, "Vazedez"},    // SQL_SERVER_NAME
    {139, PropertyKind::kText, 0, "User"},       // SQL_USER_NAME
    {40, PropertyKind::kText, 0, "N"},           // SQL_DATA_SOURCE_READ_ONLY
    {0, PropertyKind::kCatalogSupport, 0, nullptr},
    {12, PropertyKind::kUInt32, 0, nullptr},     // SQL_CATALOG_USAGE
    {66, PropertyKind::kUInt16, 0, nullptr},     // SQL_MAX_CATALOG_NAME_LEN
    {0, PropertyKind::kSchemaSupport, 0, nullptr},
    {81, PropertyKind::kUInt16, 0, nullptr},     // SQL_MAX_SCHEMA_NAME_LEN
    {0, PropertyKind::kProcedureSupport, 0, nullptr},
    {2, PropertyKind::kText, 0, "Y"},            // SQL_ACCESSIBLE_TABLES
    {6, PropertyKind::kUInt32, 561192, nullptr}, // SQL_ALTER_TABLE
    {19, PropertyKind::kUInt32, 1, nullptr},     // SQL_ATTR_AUTOCOMMIT
    {27, PropertyKind::kUInt32, 2, nullptr},     // SQL_CONVERT_FUNCTIONS
    {29, PropertyKind::kUInt32, 128, nullptr},   // SQL_CREATE_ASSERTION
    {22, PropertyKind::kText, 0, "VAZEDEZ#"},    // SQL_DATABASE_NAME, SQL_ATTR_CURRENT_CATALOG
    {34, PropertyKind::kUInt32, 13057, nullptr}, // SQL_CREATE_TABLE
    {36, PropertyKind::kUInt32, 1, nullptr},     // SQL_CREATE_VIEW
    {41, PropertyKind::kText, 0, "Vazedez"},     // SQL_DBMS_NAME
    {42, PropertyKind::kText, 0, "Unknown"},     // SQL_DBMS_VER
    {43, PropertyKind::kUInt32, 7, nullptr},     // SQL_DATETIME_LITERALS
    {44, PropertyKind::kUInt32, 3, nullptr},     // SQL_DDL_INDEX
    {52, PropertyKind::kUInt32, 1, nullptr},     // SQL_DROP_TABLE
    {54, PropertyKind::kUInt32, 1, nullptr},     // SQL_DROP_VIEW
    {57, PropertyKind::kUInt16, 1, nullptr},     // SQL_IDENTIFIER_CASE: unquoted names are stored upper case
    {62, PropertyKind::kText, 0, "UPSERT,INSTR,LPAD,REGEXP_SUBSTR,REGEXP_REPLACE,SPLIT,REVERSE,TO_CHAR"},
    {63, PropertyKind::kText, 0, "N"},                  // SQL_LIKE_ESCAPE_CLAUSE
    {65, PropertyKind::kUInt32, 2147483647, nullptr},   // SQL_MAX_BINARY_LITERAL_LEN
    {67, PropertyKind::kUInt32, 2147483647, nullptr},   // SQL_MAX_CHAR_LITERAL_LEN
    // The server sets no name limits: 0 says so. Applications that size a buffer from a limit
    // add one to it in a signed 16-bit variable, which no value near 32767 survives.
    {68, PropertyKind::kUInt16, 0, nullptr},            // SQL_MAX_COLUMN_NAME_LEN
    {76, PropertyKind::kUInt16, 0, nullptr},            // SQL_MAX_IDENTIFIER_LEN
    {88, PropertyKind::kUInt16, 0, nullptr},            // SQL_NON_NULLABLE_COLUMNS
    {89, PropertyKind::kUInt16, 2, nullptr},            // SQL_NULL_COLLATION
    {90, PropertyKind::kUInt32, 13784865, nullptr},     // SQL_NUMERIC_FUNCTIONS
    {98, PropertyKind::kUInt16, 3, nullptr},            // SQL_QUOTED_IDENTIFIER_CASE: kept as written
    {102, PropertyKind::kText, 0, ""},                  // SQL_SPECIAL_CHARACTERS
    {104, PropertyKind::kUInt32, 7257, nullptr},        // SQL_STRING_FUNCTIONS
    {135, PropertyKind::kUInt32, 400805, nullptr},      // SQL_TIMEDATE_FUNCTIONS
    {136, PropertyKind::kUInt16, 0, nullptr},           // SQL_TXN_CAPABLE
    {138, PropertyKind::kUInt32, 0, nullptr},           // SQL_UNION
    {154, PropertyKind::kUInt32, 393216, nullptr},      // SQL_SQL92_DATETIME_FUNCTIONS
    {163, PropertyKind::kUInt32, 206, nullptr},         // SQL_SQL92_STRING_FUNCTIONS
    {14, PropertyKind::kText, 0, "N"},                  // SQL_COLUMN_ALIAS
};
} // namespace

QNConnection::QNConnection(DSI::IEnvironment* environment)
    : DSIConnection(environment), m_connectionAlive(Support::MakeNewUInt32AttributeData(SQL_CD_FALSE)),
      m_connectionDead(Support::MakeNewUInt32AttributeData(SQL_CD_TRUE))
{
    Support::ILogger* logger = GetLog();
    DriverSupport::LogEntrance(logger, QN_SITE("QNConnection"));
    m_factory = std::make_unique<QNClientFactory>(m_settings, *logger);
}

QNConnection::~QNConnection()
{
    m_client.reset();
    m_factory.reset();
    m_logger.reset();
}

Support::ILogger* QNConnection::GetLog()
{
    if (m_logger == nullptr)
    {
        const std::uint32_t number = g_connectionLogCounter.fetch_add(1);
        // The process id keeps the logs of processes that share a log folder apart.
        const orvane_wstring name = DriverSupport::DSProductHelper::GetLogFileNamePrefix() + orvane_wstring(u"_connection_") +
                                    Support::GetCurrentProcessIdString() +
                                    orvane_wstring("_" + std::to_string(number) + ".log");
        m_logger = DriverSupport::CreateLogger(name);
    }
    return m_logger.get();
}

void QNConnection::Connect(const DSI::ConnSettingRequestMap& settings)
{
    Support::ILogger* logger = GetLog();
    DriverSupport::LogEntrance(logger, QN_SITE("Connect"));
    const Support::Variant* activityId = nullptr;
    if (GetOptionalSetting(orvane_wstring(u"ActivityId"), settings, activityId))
    {
        DriverSupport::SetLoggerActivityId(activityId->GetStringValue(), logger);
    }
    DriverSupport::DSConnectionUtils::LogConnectionSettings(logger, settings);
    if (logger->GetLogLevel() > Support::kLogLevelWarning)
    {
        logger->LogInfo(kNamespace, kClass, "Connect", "%s loaded the 64-bit driver.",
                        Support::GetApplicationPath().GetAsUTF8().c_str());
    }
    StoreConnectionSettings(settings);
    // "EncryptedPWD" is read with the key material the DSN setup stored it with.
    ReadConnectionSettings(settings, m_settings, logger, DriverSupport::DSEncryptionSettings::FromDriverSettings());
    // The application's timeouts live in the connection's properties; the transport reads them here.
    m_settings.LoginTimeout = GetProperty(DSI::kConnLoginTimeout)->GetUInt32Value();
    m_settings.ConnectionTimeout = GetProperty(DSI::kConnConnectionTimeout)->GetUInt32Value();
    m_settings.ConnectCanceled = m_connectCanceled;
    // A cancel counts for this connect only, however it ends.
    const struct CancelEnds
    {
        std::atomic<bool>& canceled;
        ~CancelEnds() { canceled.store(false); }
    } cancelEnds{*m_connectCanceled};
    m_client = m_factory->CreateClient();
    m_connected = true;
    SetConnectionPropertyValues();
}

std::unique_ptr<DSI::IStatement> QNConnection::CreateStatement()
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("CreateStatement"));
    if (m_client == nullptr)
    {
        ORVANE_THROW(MakeVazedezError("QNNotConnected"));
    }
    return std::make_unique<QNStatement>(this, *m_client, m_settings);
}

void QNConnection::Disconnect()
{
    Support::ILogger* logger = GetLog();
    DriverSupport::LogEntrance(logger, QN_SITE("Disconnect"));
    if (m_client != nullptr)
    {
        try
        {
            m_client->CloseConnection();
        }
        catch (const Support::ErrorException& e)
        {
            const orvane_wstring key = e.GetMessageKeyOrText();
            if (key == orvane_wstring(u"QNAvaticaAPIErr") || key == orvane_wstring(u"QNCommunicationLinkFailure"))
            {
                const std::string reason =
                    e.GetMessageParameters().empty() ? std::string() : e.GetMessageParameters().front().GetAsUTF8();
                DriverSupport::LogWarningLine(logger, QN_SITE("Disconnect"), "Connection already lost: %s",
                                              reason.c_str());
            }
        }
    }
    m_connected = false;
}

bool QNConnection::PromptDialog(DSI::ConnSettingResponseMap&, DSI::ConnSettingRequestMap& settings,
                                void* parentWindow, bool requiredOnly)
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("PromptDialog"));
    const QNConnectionPrompt prompt = g_connectionPrompt.load();
    if (prompt == nullptr)
    {
        DriverSupport::LogWarningLine(GetLog(), QN_SITE("PromptDialog"),
                                      "No connection dialog in this process: the prompt ends as cancelled.");
        return false;
    }
    return prompt(settings, parentWindow, requiredOnly, GetLog());
}

void SetConnectionPrompt(QNConnectionPrompt prompt) noexcept
{
    g_connectionPrompt.store(prompt);
}

void QNConnection::ToNativeSQL(const orvane_wstring& in, orvane_wstring& out)
{
    out = ToNativeSql(in, *this, m_settings, GetLog());
}

void QNConnection::UpdateConnectionSettings(const DSI::ConnSettingRequestMap& in, DSI::ConnSettingResponseMap& missing)
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("UpdateConnectionSettings"));
    Vazedez::UpdateConnectionSettings(in, missing, GetLog());
}

void QNConnection::SetConnectionPropertyValues()
{
    for (const ConnectionProperty& property : kConnectionProperties)
    {
        switch (property.kind)
        {
        case PropertyKind::kText:
            SetStringConnectionProperty(property.key, property.text);
            break;
        case PropertyKind::kUInt32:
            SetProperty(property.key, Support::MakeNewUInt32AttributeData(property.number));
            break;
        case PropertyKind::kUInt16:
            SetProperty(property.key, Support::MakeNewUInt16AttributeData(static_cast<std::uint16_t>(property.number)));
            break;
        case PropertyKind::kCatalogSupport:
            DSI::DSIPropertyUtilities::SetCatalogSupport(*this, true);
            break;
        case PropertyKind::kSchemaSupport:
            DSI::DSIPropertyUtilities::SetSchemaSupport(*this, true);
            break;
        case PropertyKind::kProcedureSupport:
            DSI::DSIPropertyUtilities::SetStoredProcedureSupport(*this, true);
            break;
        }
    }
}

void QNConnection::SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value)
{
    DSIConnection::SetProperty(id, std::move(value));
    if (id == DSI::kConnConnectionTimeout)
    {
        ApplyConnectionTimeout();
    }
}

bool QNConnection::IsValidCatalog(const Support::orvane_wstring& catalog)
{
    return !catalog.IsNull() && catalog.IsEqual(Support::orvane_wstring(kCatalogName), false);
}

const Support::AttributeData* QNConnection::GetProperty(std::int32_t id) const
{
    if (id == DSI::kConnConnectionDead)
    {
        return m_client != nullptr && m_client->IsConnectionLost() ? m_connectionDead.get() : m_connectionAlive.get();
    }
    return DSIConnection::GetProperty(id);
}

void QNConnection::ApplyConnectionTimeout()
{
    m_settings.ConnectionTimeout = GetProperty(DSI::kConnConnectionTimeout)->GetUInt32Value();
    if (m_client != nullptr)
    {
        m_client->SetConnectionTimeout(m_settings.ConnectionTimeout);
    }
}

void QNConnection::SetStringConnectionProperty(std::int32_t key, const char* text)
{
    SetProperty(key, Support::MakeNewWStringAttributeData(orvane_wstring(text)));
}
} // namespace Orvane::Vazedez
