/*
 * Combines three sources of settings into one DSN configuration: the default table here, the TLS
 * part and the user and password part, both of which work on this same object. After a load, each
 * part gets its own initialising call. Before a save, the chosen mechanism decides what happens to
 * the credentials, and then the TLS part finishes. The logger handed in at construction is the one
 * the later entrance lines go to through GetLog.
 */
#include "vazedez/setup/QNDSNConfiguration.h"

#include "driver_support/DSLog.h"
#include "vazedez/base/QNAuthMech.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

#define QN_CONFIG_SITE(fn) DS_LOG_SITE("Orvane::Vazedez", "QNDSNConfiguration", fn)

namespace
{
struct DefaultProperty
{
    const char16_t* key;
    const char16_t* value;
};

// The driver's keys with their defaults, in the order the setup lists them.
constexpr DefaultProperty kDefaults[] = {
    {u"Host", u"localhost"},
    {u"Port", u"8765"},
    {u"AuthMech", u"0"},
    {u"ConnectionSyncInterval", u"300"},
    {u"ArrayColumnLength", u"32768"},
    {u"BinaryParameterLength", u"1024"},
    {u"DecimalParameterPrecision", u"38"},
    {u"DecimalParameterScale", u"15"},
    {u"RowsFetchPerBlock", u"10000"},
    {u"EnableDoubleBuffer", u"1"},
    {u"UseUnicodeSqlCharacterTypes", u"0"},
    {u"CheckSelectStmtHint", u"1"},
    {u"HTTPPath", u""},
};

// A clear password is never read from odbc.ini nor written to it.
const DriverSupport::DSKeySet& NonPersistentKeys()
{
    // Callers get a reference and the base constructor gets its address, so the set is a static
    // built on the first call; a plain local would leave both dangling.
    static const DriverSupport::DSKeySet keys{orvane_wstring(u"PWD")};
    return keys;
}
} // namespace

QNDSNConfiguration::QNDSNConfiguration(const orvane_wstring& driverName, Support::ILogger* logger,
                                       int requestType, const Support::OdbcInstaller* installer)
    : QNDSNConfiguration(driverName, logger, requestType, installer,
                         DriverSupport::DSEncryptionSettings::FromDriverSettings())
{
}

// The parts receive *this while the object is still being built. The base class is complete by
// then, and m_ssl is built before m_uidPwd because it is declared first.
QNDSNConfiguration::QNDSNConfiguration(const orvane_wstring& driverName, Support::ILogger* logger,
                                       int requestType, const Support::OdbcInstaller* installer,
                                       DriverSupport::DSEncryptionSettings cipher)
    : DSDSNConfiguration(driverName, logger, requestType, &NonPersistentKeys(), installer),
      m_ssl(*this, logger),
      m_uidPwd(*this, logger, requestType, std::move(cipher), orvane_wstring(u"EncryptedPWD"),
               orvane_wstring(u"PWD"), orvane_wstring(u"UID"))
{
    DriverSupport::LogEntrance(logger, QN_CONFIG_SITE("QNDSNConfiguration"));
}

QNDSNConfiguration::~QNDSNConfiguration() = default;

DriverSupport::DSDefaultProperties QNDSNConfiguration::GetDefaultDriverProperties()
{
    DriverSupport::LogEntrance(GetLog(), QN_CONFIG_SITE("GetDefaultDriverProperties"));
    DriverSupport::DSDefaultProperties list;
    for (const DefaultProperty& property : kDefaults)
    {
        list.emplace_back(orvane_wstring(property.key), orvane_wstring(property.value));
    }
    // Each part appends to the list it is given, so its keys come after those of the table.
    m_ssl.GetDefaultDriverProperties(list);
    m_uidPwd.GetDefaultDriverProperties(list);
    return list;
}

// Reads the mechanism from the settings at this moment, so SetAuthMech has to come first. With "1"
// the credentials part settles what is kept; with "3" the three keys below go.
void QNDSNConfiguration::FinalizeBeforeSave()
{
    DriverSupport::LogEntrance(GetLog(), QN_CONFIG_SITE("FinalizeBeforeSave"));
    const std::int32_t mech = WStringToAuthMech(GetAuthMech());
    if (mech == kAuthMechUserPassword || mech == kAuthMechHostedGateway)
    {
        m_uidPwd.FinalizeBeforeSave();
    }
    else
    {
        // These mechanisms send no password: none is kept, in clear or stored, nor one the
        // section held in the clear.
        for (const char16_t* key : {u"UID", u"PWD", u"EncryptedPWD"})
        {
            RemoveSetting(key);
        }
        LetGoOfHandWrittenEntry(orvane_wstring(u"PWD"));
    }
    m_ssl.FinalizeBeforeSave();
}

void QNDSNConfiguration::InitializeAfterLoad(const DSI::ConnSettingRequestMap&)
{
    // The argument only picks the other overload, which reads no parameter, so both ways of
    // loading end in the same two calls.
    InitializeAfterLoad(orvane_wstring());
}

void QNDSNConfiguration::InitializeAfterLoad(const orvane_wstring&)
{
    DriverSupport::LogEntrance(GetLog(), QN_CONFIG_SITE("InitializeAfterLoad"));
    m_ssl.InitializeAfterLoad();
    m_uidPwd.InitializeAfterLoad();
}

std::unique_ptr<DriverSupport::DSDSNConfiguration>
CreateDSNConfiguration(const orvane_wstring& driverName, Support::ILogger* logger, int requestType)
{
    return std::make_unique<QNDSNConfiguration>(driverName, logger, requestType);
}
} // namespace Orvane::Vazedez
