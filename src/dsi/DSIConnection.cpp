/*
 * Keeps the state of one connection: a property map filled from a table of defaults, and a copy of
 * the settings given at connect time. The data-source name and the locale are worked out from
 * those settings on first request and kept until StoreConnectionSettings brings new ones. Outside
 * changes to properties go through SetProperty, which also serves the helpers at the end that
 * switch related properties together. The static helpers look settings up and gather the missing
 * ones in a map for the caller.
 */
#include "dsi/DSIConnection.h"

#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIException.h"
#include "dsi/IDriver.h"
#include "dsi/IEnvironment.h"
#include "dsi/LocaleName.h"
#include "support/OdbcTypes.h"
#include "support/conversion/bulk/ProvenSqlToCBulkConverterFactory.h"
#include "support/exceptions/IMessageSource.h"
#include "support/logging/LogCurrentException.h"
#include "support/logging/SecretSettingNames.h"
#include "support/numbers/NumberConverter.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using namespace Support;

namespace
{
// Expands the same list that gives the header's enum its ids, so a property added there gets its
// id and its default together.
constexpr DSIPropertyDefault kConnPropertyDefaults[] = {
#define ORVANE_DSI_CONN_PROPERTY(id, name, kind, number, text, infoType, attribute) {id, kind, number, text},
#include "dsi/DSIConnProperties.inc"
#undef ORVANE_DSI_CONN_PROPERTY
};

[[noreturn]] void ThrowCustomPropNotFound(std::int32_t key)
{
    ThrowPropertyNotFound("CustomPropNotFound", key);
}

[[noreturn]] void ThrowFuncNotSupported()
{
    ORVANE_THROW(DSIException(orvane_wstring("FuncNotSupported")));
}

// Adds at most one entry per name. With UID present but empty, acceptsEmpty false counts it as
// absent and adds an entry, while acceptsEmpty true adds nothing.
void VerifySetting(int kind, const orvane_wstring& name, const ConnSettingRequestMap& in,
                   ConnSettingResponseMap& missing, bool acceptsEmpty)
{
    const auto found = in.find(name);
    const bool absent =
        found == in.end() || (!acceptsEmpty && found->second.GetWStringValue().IsEmpty());
    // The first entry for a name stays: one recorded as optional is not raised to required by a
    // later call. Both maps ignore case, so "uid" and "UID" are the same name here.
    if (!absent || missing.find(name) != missing.end())
    {
        return;
    }
    auto entry = std::make_unique<ConnectionSettingEntry>(kind);
    entry->m_label = name;
    entry->m_values.emplace_back(orvane_wstring(u"?"));
    // The entry's default is true, with which an empty value would satisfy it, so a check that
    // refuses empty text has to overwrite it.
    entry->m_flag = acceptsEmpty;
    missing.emplace(name, std::move(entry));
}

// Restores the flag whichever way Reset leaves.
class ResettingScope
{
public:
    explicit ResettingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Writes false, not the flag's former value, so two scopes on one flag must not nest.
    ~ResettingScope() { m_flag = false; }
    ResettingScope(const ResettingScope&) = delete;
    ResettingScope& operator=(const ResettingScope&) = delete;

private:
    bool& m_flag;
};
} // namespace

// The environment must not be null, since the defaults are read through it at once. The locale set
// here is provisional: the first GetLocale call replaces it.
DSIConnection::DSIConnection(IEnvironment* environment)
    : m_environment(environment), m_locale(OrvaneSettingReader::GetDriverLocale())
{
    SetDefaultPropertyValues();
}

DSIConnection::~DSIConnection() = default;

// Shared by the constructor and Reset. The table goes in first so that the driver's own name and
// version have the last word; they are cloned because the map owns its values and the driver keeps
// its own.
void DSIConnection::SetDefaultPropertyValues()
{
    StoreDefaultProperties(m_properties, kConnPropertyDefaults);
    const IDriver* driver = m_environment->GetParentDriver();
    ReplaceProperty(m_properties, kConnDriverName, driver->GetProperty(kDriverName)->Clone());
    ReplaceProperty(m_properties, kConnDriverVer, driver->GetProperty(kDriverVersion)->Clone());
}

std::shared_ptr<IMessageSource> DSIConnection::GetMessageSource()
{
    return m_environment->GetMessageSource();
}

void DSIConnection::BeginTransaction()
{
    ThrowFuncNotSupported();
}

void DSIConnection::Commit()
{
    ThrowFuncNotSupported();
}

void DSIConnection::Rollback()
{
    ThrowFuncNotSupported();
}

void DSIConnection::CloneProperties(DSIPropertyMap& target) const
{
    DSI::CloneProperties(m_properties, target);
}

const AttributeData* DSIConnection::GetCustomProperty(std::int32_t key)
{
    ThrowCustomPropNotFound(key);
}

AttributeType DSIConnection::GetCustomPropertyType(std::int32_t key)
{
    ThrowCustomPropNotFound(key);
}

void DSIConnection::SetCustomProperty(std::int32_t key, std::unique_ptr<AttributeData> value)
{
    value.reset();
    ThrowCustomPropNotFound(key);
}

// The flag is set even when there is no DSN setting, so the lookup runs once per stored set of
// settings. The returned reference is to the member, whose text changes with the next
// StoreConnectionSettings.
const orvane_wstring& DSIConnection::GetDataSourceName()
{
    if (!m_dataSourceNameResolved)
    {
        const Variant* value = nullptr;
        if (GetOptionalSetting(orvane_wstring("DSN"), m_settings, value))
        {
            m_dataSourceName = value->GetWStringValue();
        }
        m_dataSourceNameResolved = true;
    }
    return m_dataSourceName;
}

const std::string& DSIConnection::GetLocale()
{
    if (!m_localeResolved)
    {
        const Variant* value = nullptr;
        std::string locale;
        if (GetOptionalSetting(orvane_wstring("LOCALE"), m_settings, value))
        {
            locale = value->GetStringValue();
        }
        // The driver-wide setting is free text too, so it is checked again below before use. With
        // LOCALE "de_DE" the underscore is refused, the driver's locale is tried next, and
        // kDefaultLocale is left when that fails as well.
        if (!IsValidLocaleName(locale))
        {
            locale = OrvaneSettingReader::GetDriverLocale();
        }
        m_locale = IsValidLocaleName(locale) ? locale : std::string(kDefaultLocale);
        m_localeResolved = true;
    }
    return m_locale;
}

ILogger* DSIConnection::GetLog()
{
    return m_environment->GetParentDriver()->GetDriverLog();
}

Support::ISqlToCBulkConverterFactory& DSIConnection::GetSqlToCBulkConverterFactory()
{
    // Statements may ask at the same time, and call_once lets one of them build the factory while
    // the others wait. If building throws, the flag stays unset and the next call tries again.
    std::call_once(
        m_bulkFactoryMade,
        [this] { m_bulkConverterFactory = std::make_unique<Support::ProvenSqlToCBulkConverterFactory>(); });
    return *m_bulkConverterFactory;
}

// Never returns null: an unknown id throws, so callers can dereference the result directly. The
// object still belongs to the property map.
const AttributeData* DSIConnection::GetProperty(std::int32_t id) const
{
    const AttributeData* value = FindProperty(m_properties, id);
    if (value == nullptr)
    {
        ThrowPropertyNotFound("DSIConnPropNotFound", id);
    }
    return value;
}

bool DSIConnection::IsSensitiveSetting(const orvane_wstring& name)
{
    return Support::IsSecretSettingName(name.GetAsUTF8()) ||
           m_sensitiveSettings.find(name) != m_sensitiveSettings.end();
}

void DSIConnection::AddSensitiveSetting(const orvane_wstring& name)
{
    m_sensitiveSettings.insert(name);
}

// Holds one listener without owning it; a second registration replaces the first.
void DSIConnection::RegisterTransactionStateListener(ITransactionStateListener* listener)
{
    m_transactionListener = listener;
}

void DSIConnection::Reset()
{
    // Raised before any property is touched, so that a current catalog put back during the reset
    // passes SetProperty without the IsValidCatalog check. It is lowered even when a step throws.
    const ResettingScope resetting(m_resetting);
    SetDefaultPropertyValues();
    // Must follow the defaults, which would otherwise overwrite what the driver puts back.
    ReapplyDriverProperties();
}

void DSIConnection::SetProperty(std::int32_t id, std::unique_ptr<AttributeData> value)
{
    // The value must not be null for this id, as its text is read here. The base IsValidCatalog
    // accepts everything, so the check takes effect only in a class that overrides it. A refusal
    // throws before the map is touched, and the former catalog stays.
    if (!m_resetting && id == kConnCurrentCatalog)
    {
        const orvane_wstring catalog = value->GetWStringValue();
        if (!IsValidCatalog(catalog))
        {
            value.reset();
            const MessageParameters msgParams{catalog};
            ORVANE_THROW(InvalidCatalogException(DSI_ERROR, orvane_wstring("InvalidCurrentCatalog"), msgParams));
        }
    }
    ReplaceProperty(m_properties, id, std::move(value));
}

void DSIConnection::ToNativeSQL(const orvane_wstring& in, orvane_wstring& out)
{
    out = in;
}

// Replaces the whole map, so pointers that GetOptionalSetting gave into the old one must not be
// used afterwards.
void DSIConnection::StoreConnectionSettings(const ConnSettingRequestMap& settings)
{
    m_settings = settings;
    m_dataSourceNameResolved = false;
    // GetDataSourceName assigns only when it finds a DSN, so without this a reconnect lacking one
    // would report the previous name. The locale needs no such clearing because GetLocale assigns
    // it on each resolve.
    m_dataSourceName = orvane_wstring(std::string{});
    m_localeResolved = false;
}

// Leaves value untouched when the name is absent. Otherwise value points into settings and lasts
// only as long as that entry; a present but empty setting counts as found.
bool DSIConnection::GetOptionalSetting(const orvane_wstring& name, const ConnSettingRequestMap& settings,
                                       const Variant*& value)
{
    const auto found = settings.find(name);
    if (found == settings.end())
    {
        return false;
    }
    value = &found->second;
    return true;
}

const Variant& DSIConnection::GetRequiredSetting(const orvane_wstring& name, const ConnSettingRequestMap& settings)
{
    const Variant* value = nullptr;
    if (!GetOptionalSetting(name, settings, value))
    {
        ThrowRequiredSettingNotFound(name);
    }
    return *value;
}

void DSIConnection::VerifyRequiredSetting(const orvane_wstring& name, const ConnSettingRequestMap& in,
                                          ConnSettingResponseMap& missing, bool acceptsEmpty)
{
    VerifySetting(ConnectionSettingEntry::kRequiredSetting, name, in, missing, acceptsEmpty);
}

void DSIConnection::VerifyOptionalSetting(const orvane_wstring& name, const ConnSettingRequestMap& in,
                                          ConnSettingResponseMap& missing, bool acceptsEmpty)
{
    VerifySetting(ConnectionSettingEntry::kOptionalSetting, name, in, missing, acceptsEmpty);
}

void DSIConnection::ThrowRequiredSettingNotFound(const orvane_wstring& name)
{
    throw DSIException(DIAG_INVALID_AUTH_SPEC, orvane_wstring("DSIReqSettingNotFound"), MessageParameters{name});
}

namespace DSIPropertyUtilities
{
namespace
{
void SetText(IConnection& connection, std::int32_t id, const char16_t* text)
{
    connection.SetProperty(id, MakeNewWStringAttributeData(orvane_wstring(text)));
}
} // namespace

void SetCatalogSupport(IConnection& connection, bool supported)
{
    SetText(connection, kConnCatalogName, supported ? u"Y" : u"N");
    SetText(connection, kConnCatalogTerm, supported ? u"catalog" : u"");
    connection.SetProperty(kConnCatalogUsage, MakeNewUInt32AttributeData(supported ? 31 : 0));
}

// Term and usage change together because HasSchemaSupport wants both: after a call with false, the
// empty term alone makes it answer false. 31 is 1+2+4+8+16, the five lowest bits all set.
void SetSchemaSupport(IConnection& connection, bool supported)
{
    SetText(connection, kConnSchemaTerm, supported ? u"schema" : u"");
    connection.SetProperty(kConnSchemaUsage, MakeNewUInt32AttributeData(supported ? 31 : 0));
    connection.SetProperty(kConnMaxSchemaNameLen, MakeNewUInt16AttributeData(supported ? 256 : 0));
}

void SetStoredProcedureSupport(IConnection& connection, bool supported)
{
    SetText(connection, kConnProcedureTerm, supported ? u"procedure" : u"");
    SetText(connection, kConnProcedures, supported ? u"Y" : u"N");
}

void SetDataSourceReadOnly(IConnection& connection)
{
    connection.SetProperty(kConnAccessMode, MakeNewUInt32AttributeData(0));
    SetText(connection, kConnDataSourceReadOnly, u"Y");
}

// The usage is read only when the term is not empty. GetProperty throws for a missing property,
// and the catch turns that into a logged "no", so callers need no handling of their own.
bool HasSchemaSupport(IConnection& connection)
{
    try
    {
        return !connection.GetProperty(kConnSchemaTerm)->GetWStringValue().IsEmpty() &&
               connection.GetProperty(kConnSchemaUsage)->GetUInt32Value() != 0;
    }
    catch (...)
    {
        LogCurrentException(connection.GetLog(), "Orvane::DSI", "DSIPropertyUtilities", "HasSchemaSupport");
        return false;
    }
}
} // namespace DSIPropertyUtilities
} // namespace Orvane::DSI
