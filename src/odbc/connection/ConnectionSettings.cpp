/*
 * Collects the settings of one connect call, lets the data source say what it still needs, and
 * turns the outcome into an output or browse string. A connection string or DSN fills m_settings
 * first; UpdateSettingsWithDataSource or the dialog then passes these to the DSI connection, and
 * MergeMapContents sorts the answer into m_required, m_optional and finished values. Further
 * browse input is checked against those two maps, so it makes sense only after such a round.
 * m_output runs beside m_settings and holds just what goes back to the application.
 */
#include "odbc/connection/ConnectionSettings.h"

#include "driver_support/DSLog.h"
#include "dsi/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OrvaneWStringHelper.h"
#include "odbc/output/OutputValue.h"
#include "odbc/settings/ConnectionSettingParser.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/platform/OdbcInstaller.h"
#include "support/trace/TraceMacros.h"

#include <string>
#include <vector>

namespace Orvane::ODBC
{
using namespace Support;
using DSI::ConnectionSettingEntry;
using DSI::ConnSettingRequestMap;
using DSI::ConnSettingResponseMap;

// Fixes the namespace and class parts of a log site, so a call names only its method.
#define SETTINGS_SITE(fn) DS_LOG_SITE("Orvane::ODBC", "ConnectionSettings", fn)

namespace
{
// A dialog that keeps leaving required settings empty is treated as cancelled at last.
constexpr int kMostPrompts = 32;

orvane_wstring Key(const char* key)
{
    return orvane_wstring(key);
}

// Response maps own their entries through unique_ptr and can't be copied as a whole, so each entry
// is duplicated one by one.
std::unique_ptr<ConnectionSettingEntry> CopyEntry(const ConnectionSettingEntry& entry)
{
    return std::make_unique<ConnectionSettingEntry>(entry);
}

// Adds to the target without clearing it; an entry under the same key is replaced. The dialog
// relies on this to put required and optional entries into one map, while operator= has to clear
// its maps first.
void CopyResponse(const ConnSettingResponseMap& from, ConnSettingResponseMap& to)
{
    for (const auto& [key, entry] : from)
    {
        to[key] = CopyEntry(*entry);
    }
}

// True when the data source asked for nothing the request already gave; the keys it asked again
// go into conflict as "{[K1] [K2]}".
bool CompareRequestResponseMaps(const ConnSettingRequestMap& request, const ConnSettingResponseMap& response,
                                orvane_wstring& conflict, ILogger* log)
{
    std::u16string text;
    for (const auto& [key, entry] : response)
    {
        // An entry that carries a value is an answer, not a question, so it can't conflict with
        // the request.
        if (entry->m_kind == ConnectionSettingEntry::kSettingWithValue)
        {
            continue;
        }
        const auto given = request.find(key);
        // A setting given as empty text counts as not given unless the entry's m_flag is set. With
        // the request UID=a, PWD="" and a response asking for both with m_flag false, only UID
        // conflicts and the text becomes "{[UID]}".
        if (given == request.end() || (given->second.GetWStringValue().IsEmpty() && !entry->m_flag))
        {
            continue;
        }
        if (!text.empty())
        {
            text += u' ';
        }
        text += u"[" + key.GetAsWString() + u"]";
        DriverSupport::LogInfoLine(log, SETTINGS_SITE("CompareRequestResponseMaps"), "Missing setting: \"%s\"",
                                   key.GetAsUTF8().c_str());
    }
    if (text.empty())
    {
        // conflict is left as the caller passed it when nothing was asked twice.
        return true;
    }
    conflict = orvane_wstring(u"{" + text + u"}");
    return false;
}

// Only the first value is looked at: a list that starts with "?" accepts whatever is given.
bool IsAnyValue(const std::vector<Variant>& values)
{
    return !values.empty() && values.front().GetWStringValue() == orvane_wstring(u"?");
}

// An empty list matches nothing, so a setting without listed values refuses every input; free text
// needs the "?" entry.
bool IsAllowedValue(const std::vector<Variant>& values, const Variant& value)
{
    if (IsAnyValue(values))
    {
        return true;
    }
    for (const Variant& allowed : values)
    {
        if (allowed.GetWStringValue().IsEqual(value.GetWStringValue(), true))
        {
            return true;
        }
    }
    return false;
}

// emplace leaves an existing key alone, so what is already in the target wins. UID=a merged with
// UID=b and PWD=c gives UID=a and PWD=c. Callers must therefore insert in order of precedence,
// strongest first.
void InsertMissing(ConnSettingRequestMap& into, const ConnSettingRequestMap& from)
{
    for (const auto& [key, value] : from)
    {
        into.emplace(key, value);
    }
}

std::vector<BrowseEntry> ToBrowseEntries(const ConnSettingResponseMap& map, bool required)
{
    std::vector<BrowseEntry> entries;
    for (const auto& [key, entry] : map)
    {
        entries.push_back({key, entry->m_label, entry->m_values, required});
    }
    return entries;
}

// The length is worked out from the whole text, not from the part that fit, so after a truncation
// the application can see how large a buffer it needs. DoExtract gets a null length because
// WriteOutputLength writes it separately.
void WriteText(const orvane_wstring& text, SQLWCHAR* buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length,
               bool* truncated)
{
    OrvaneWStringHelper::DoExtract(TextForm::kWide, text, true, buffer, bufferLength, nullptr, truncated);
    WriteOutputLength(length, OrvaneWStringHelper::GetOutputLength(TextForm::kWide, text, true));
}
} // namespace

// Leaves m_loadPending at true, so ReloadDataSourceSettings does nothing on this object until
// LoadSettings has run or another object's state is assigned.
ConnectionSettings::ConnectionSettings(Connection& connection) : m_connection(connection) {}

ConnectionSettings::ConnectionSettings(const orvane_wstring& connectionString, Connection& connection)
    : m_connection(connection)
{
    LoadSettings(connectionString);
}

// Null and empty differ here: a null UID or PWD is left out and may come from the DSN's stored
// settings, while an empty one is stored and keeps the stored value out. No string is parsed, so
// m_driverFirst is set to false directly and a reload goes by DSN.
ConnectionSettings::ConnectionSettings(const orvane_wstring& dsn, const orvane_wstring& uid, const orvane_wstring& pwd,
                                       Connection& connection)
    : m_connection(connection), m_driverFirst(false)
{
    ILogger* log = m_connection.GetLog();
    DSI::IConnection& dsi = m_connection.GetDSIConnection();
    m_settings[Key("DSN")] = Variant(dsn);
    DriverSupport::LogInfoLine(log, SETTINGS_SITE("ConnectionSettings"), "DSN = \"%s\"", dsn.GetAsUTF8().c_str());
    if (!uid.IsNull())
    {
        m_settings[Key("UID")] = Variant(uid);
        const std::string shown = dsi.IsSensitiveSetting(Key("UID")) ? "*****" : uid.GetAsUTF8();
        DriverSupport::LogInfoLine(log, SETTINGS_SITE("ConnectionSettings"), "UID = \"%s\"", shown.c_str());
    }
    if (!pwd.IsNull())
    {
        m_settings[Key("PWD")] = Variant(pwd);
        DriverSupport::LogInfoLine(log, SETTINGS_SITE("ConnectionSettings"), "PWD specified.");
    }
    // Has to come after the application's values are in m_settings, because stored settings only
    // fill the gaps.
    AddDsnSettings(dsn, "*****");
    m_loadPending = false;
}

ConnectionSettings::~ConnectionSettings() = default;

// m_connection is a reference and stays bound to this object's own connection; only the negotiated
// state is taken over. The self check matters because m_required and m_optional are cleared before
// they are copied from the other object.
ConnectionSettings& ConnectionSettings::operator=(const ConnectionSettings& other)
{
    if (this != &other)
    {
        m_settings = other.m_settings;
        m_required.clear();
        m_optional.clear();
        CopyResponse(other.m_required, m_required);
        CopyResponse(other.m_optional, m_optional);
        m_output = other.m_output;
        m_loadPending = other.m_loadPending;
        m_driverFirst = other.m_driverFirst;
    }
    return *this;
}

// The copy constructor is deleted, so the copy is built empty on the same connection and then
// assigned. Its entries are its own, and changes to one object don't show in the other.
std::unique_ptr<ConnectionSettings> ConnectionSettings::Clone() const
{
    auto copy = std::make_unique<ConnectionSettings>(m_connection);
    *copy = *this;
    return copy;
}

void ConnectionSettings::LogSettings(const char* prefix, const ConnSettingRequestMap& map, const char* mask)
{
    ILogger* log = m_connection.GetLog();
    DSI::IConnection& dsi = m_connection.GetDSIConnection();
    for (const auto& [key, value] : map)
    {
        const std::string shown = dsi.IsSensitiveSetting(key) ? mask : value.GetStringValue();
        DriverSupport::LogInfoLine(log, SETTINGS_SITE("LogSettings"), "%s\"%s\" = \"%s\"", prefix,
                                   key.GetAsUTF8().c_str(), shown.c_str());
    }
}

void ConnectionSettings::AddDsnSettings(const orvane_wstring& dsn, const char* mask)
{
    ConnSettingRequestMap stored;
    ReadDSNSettings(dsn, stored);
    LogSettings("DSN setting: ", stored, mask);
    // The application's values win over the stored ones.
    InsertMissing(m_settings, stored);
}

// A null DSN adds nothing. Otherwise entries are written over equal keys in the map, so if the
// installer lists a key twice the later value stays.
void ConnectionSettings::ReadDSNSettings(const orvane_wstring& dsn, ConnSettingRequestMap& map)
{
    if (dsn.IsNull())
    {
        return;
    }
    OdbcInstaller::Entries entries;
    OdbcInstaller::Get().ReadSection(dsn.GetAsWString(), entries);
    for (const auto& [key, value] : entries)
    {
        map[orvane_wstring(key)] = Variant(orvane_wstring(value));
    }
}

// Starts from nothing: settings, output and open requests of an earlier load are dropped.
// m_loadPending stays true until the last line, so a load that throws midway leaves the object
// marked as not loaded.
void ConnectionSettings::LoadSettings(const orvane_wstring& connectionString)
{
    ClearRequestMaps();
    m_settings.clear();
    m_output.clear();
    m_loadPending = true;
    m_driverFirst = ConnectionSettingParser::ParseConnectionString(connectionString, m_settings, m_output);
    LogSettings("ConnString setting: ", m_settings, "***");
    // A string led by the driver needs no DSN and reads no stored settings. Otherwise a DSN key
    // must be present, and its stored settings fill in what the string left out.
    if (!m_driverFirst)
    {
        const auto dsn = m_settings.find(Key("DSN"));
        if (dsn == m_settings.end())
        {
            ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidConnStr")));
        }
        AddDsnSettings(dsn->second.GetWStringValue(), "***");
    }
    m_loadPending = false;
}

bool ConnectionSettings::AddAdditionalSettings(const orvane_wstring& connectionString)
{
    ConnSettingRequestMap request;
    ConnSettingRequestMap output;
    // The returned driver-or-DSN choice is ignored on purpose of order: m_driverFirst keeps the
    // value set by the first string, and later browse input doesn't change it.
    ConnectionSettingParser::ParseConnectionString(connectionString, request, output);
    // The check runs on local maps before anything is merged, which is what keeps m_settings and
    // m_output unchanged on refusal.
    if (!CheckRequestCSMap(request))
    {
        return false;
    }
    LogSettings("Adding setting: ", request, "***");
    InsertMissing(m_settings, request);
    InsertMissing(m_output, output);
    return true;
}

// Works by elimination on a copy: each required setting must be present with an allowed value and
// is then struck out, and whatever is left must be a known optional setting with an allowed value.
// With UID required and PWD optional, {UID, PWD} passes, {PWD} fails for the missing UID, and
// {UID, X} fails on X.
bool ConnectionSettings::CheckRequestCSMap(const ConnSettingRequestMap& request)
{
    ILogger* log = m_connection.GetLog();
    if (request.empty())
    {
        DriverSupport::LogErrorLine(log, SETTINGS_SITE("CheckRequestCSMap"), "Input map is empty.");
        return false;
    }
    ConnSettingRequestMap left = request;
    for (const auto& [key, entry] : m_required)
    {
        const auto given = left.find(key);
        if (given == left.end())
        {
            DriverSupport::LogErrorLine(log, SETTINGS_SITE("CheckRequestCSMap"), "Missing required setting \"%s\"",
                                        key.GetAsUTF8().c_str());
            return false;
        }
        if (!IsAllowedValue(entry->m_values, given->second))
        {
            DriverSupport::LogErrorLine(log, SETTINGS_SITE("CheckRequestCSMap"),
                                        "Could not find match for \"%s\" in allowed values for required setting: \"%s\"",
                                        given->second.GetStringValue().c_str(), key.GetAsUTF8().c_str());
            return false;
        }
        left.erase(given);
    }
    for (const auto& [key, value] : left)
    {
        const auto optional = m_optional.find(key);
        if (optional == m_optional.end())
        {
            DriverSupport::LogErrorLine(log, SETTINGS_SITE("CheckRequestCSMap"), "Unwanted Setting: \"%s\"",
                                        key.GetAsUTF8().c_str());
            // Only an unknown key posts a diagnostic record here; the other refusals are just
            // logged and reported through the return value.
            m_connection.GetDiagManager().PostWarning(DIAG_INVALID_CONN_STR_ATTR, ODBC_ERROR,
                                                      orvane_wstring("InvalidConnStrAttr"), -1, -1);
            return false;
        }
        if (!IsAllowedValue(optional->second->m_values, value))
        {
            DriverSupport::LogErrorLine(log, SETTINGS_SITE("CheckRequestCSMap"),
                                        "Could not find match for \"%s\" in allowed values for optional setting: \"%s\"",
                                        value.GetStringValue().c_str(), key.GetAsUTF8().c_str());
            return false;
        }
    }
    return true;
}

void ConnectionSettings::UpdateSettingsWithDataSource()
{
    ConnSettingResponseMap response;
    m_connection.GetDSIConnection().UpdateConnectionSettings(m_settings, response);
    orvane_wstring conflict;
    // Checked before the merge, so when this throws, m_required and m_optional still hold the
    // previous round.
    if (!CompareRequestResponseMaps(m_settings, response, conflict, m_connection.GetLog()))
    {
        ORVANE_THROW(OdbcError(DIAG_UNABLE_TO_CONNECT, "UnableToEstConn", {conflict}));
    }
    MergeMapContents(response);
}

void ConnectionSettings::MergeMapContents(ConnSettingResponseMap& response)
{
    ILogger* log = m_connection.GetLog();
    try
    {
        // Each response replaces the open requests of the last one, so a setting the data source
        // no longer asks for stops being required.
        ClearRequestMaps();
        for (const auto& [key, entry] : response)
        {
            const std::string name = key.GetAsUTF8();
            switch (entry->m_kind)
            {
            case ConnectionSettingEntry::kOptionalSetting:
                DriverSupport::LogInfoLine(log, SETTINGS_SITE("MergeMapContents"), "Optional setting: \"%s\"",
                                           name.c_str());
                m_optional[key] = CopyEntry(*entry);
                break;
            case ConnectionSettingEntry::kRequiredSetting:
                DriverSupport::LogInfoLine(log, SETTINGS_SITE("MergeMapContents"), "Required setting: \"%s\"",
                                           name.c_str());
                m_required[key] = CopyEntry(*entry);
                break;
            default:
            {
                // A finished setting must bring exactly one value; front() below has no meaning on
                // an empty list, and with several there would be no telling which one applies.
                if (entry->m_values.size() != 1)
                {
                    DriverSupport::LogErrorLine(log, SETTINGS_SITE("MergeMapContents"),
                                                "Processed setting \"%s\" has %u values, expected 1.", name.c_str(),
                                                static_cast<unsigned>(entry->m_values.size()));
                    ORVANE_THROW(InvalidArgumentException(SupportError(SI_ERR_INVALID_ARG)));
                }
                const Variant& value = entry->m_values.front();
                const std::string shown =
                    m_connection.GetDSIConnection().IsSensitiveSetting(key) ? "***" : value.GetStringValue();
                DriverSupport::LogInfoLine(log, SETTINGS_SITE("MergeMapContents"), "Processed setting: \"%s\" = \"%s\"",
                                           name.c_str(), shown.c_str());
                // The value is kept in its own type for the data source, and as text in m_output
                // for the connection string.
                m_settings[key] = value;
                m_output[key] = Variant(value.GetWStringValue());
                break;
            }
            }
        }
    }
    catch (...)
    {
        // The caller's map is emptied on failure, so it can't be used again as if it had been
        // merged. Entries handled before the throw stay in the members.
        response.clear();
        throw;
    }
}

// Prompts until the data source has no required setting left. Each round shows the last response,
// then sends the edited request back for a new one. All of this works on local copies, and the
// members change only in UpdateSettingsWithMaps at the end.
SQLRETURN ConnectionSettings::UpdateSettingsWithDialog(SQLHWND window, SQLUSMALLINT driverCompletion)
{
    ConnSettingRequestMap request = m_settings;
    ConnSettingResponseMap response;
    CopyResponse(m_required, response);
    CopyResponse(m_optional, response);
    DSI::IConnection& dsi = m_connection.GetDSIConnection();
    const bool requiredOnly = driverCompletion == SQL_DRIVER_COMPLETE_REQUIRED;
    bool answered = false;
    for (int prompt = 0; prompt < kMostPrompts; ++prompt)
    {
        if (!dsi.PromptDialog(response, request, window, requiredOnly))
        {
            break;
        }
        response.clear();
        dsi.UpdateConnectionSettings(request, response);
        orvane_wstring conflict;
        // A conflict after the dialog means the data source asked again for something the request
        // already holds; another prompt would not settle that, so it ends the call.
        if (!CompareRequestResponseMaps(request, response, conflict, m_connection.GetLog()))
        {
            ORVANE_THROW(ODBCInternalException(orvane_wstring("DataSourceDidNotGiveProperResp")));
        }
        const bool anyRequired = std::any_of(response.begin(), response.end(), [](const auto& e) {
            return e.second->m_kind == ConnectionSettingEntry::kRequiredSetting;
        });
        if (!anyRequired)
        {
            answered = true;
            break;
        }
    }
    // Reached both when PromptDialog returns false and when the prompts run out; m_settings is as
    // it was before the call.
    if (!answered)
    {
        return SQL_NO_DATA;
    }
    UpdateSettingsWithMaps(request, response);
    return 0;
}

void ConnectionSettings::UpdateSettingsWithMaps(const ConnSettingRequestMap& request, ConnSettingResponseMap& response)
{
    MergeMapContents(response);
    LogSettings("in_requestMap setting: ", request, "***");
    // Runs after the merge so that the request's values win over those the data source returned
    // for the same key. As the dialog's request starts as a copy of m_settings, stored DSN
    // settings enter m_output here too.
    for (const auto& [key, value] : request)
    {
        m_settings[key] = value;
        m_output[key] = Variant(value.GetWStringValue());
    }
}

void ConnectionSettings::ReloadDataSourceSettings()
{
    if (m_loadPending)
    {
        return;
    }
    // The value is copied out and the string built before LoadSettings clears m_output. Only this
    // one key survives the reload; other settings from the earlier string are gone, and stored
    // ones are read again when the key is DSN.
    const orvane_wstring key = Key(m_driverFirst ? "DRIVER" : "DSN");
    const auto found = m_output.find(key);
    const orvane_wstring value = found != m_output.end() ? found->second.GetWStringValue() : orvane_wstring(u"");
    LoadSettings(key + orvane_wstring(u"=") + value);
}

// Erases from both maps, since a credential left in m_output would still appear in the output
// connection string. Open requests go as well, so the data source has to be asked anew.
void ConnectionSettings::RemoveCredentials()
{
    for (const char* key : {"UID", "PWD"})
    {
        m_settings.erase(Key(key));
        m_output.erase(Key(key));
    }
    ClearRequestMaps();
}

void ConnectionSettings::ClearRequestMaps()
{
    m_required.clear();
    m_optional.clear();
}

// Looks only at what the data source still requires, not at m_settings. If just PWD is required
// the result is "{[PWD]}"; if neither is, it is empty text without braces.
orvane_wstring ConnectionSettings::GetMissingCredentialsAsString() const
{
    const bool uid = m_required.count(Key("UID")) != 0;
    const bool pwd = m_required.count(Key("PWD")) != 0;
    if (uid && pwd)
    {
        return orvane_wstring(u"{[UID] [PWD]}");
    }
    return orvane_wstring(uid ? u"{[UID]}" : pwd ? u"{[PWD]}" : u"");
}

orvane_wstring ConnectionSettings::GetRequiredSettingsAsString() const
{
    std::u16string text = u"{";
    for (const auto& [key, entry] : m_required)
    {
        // The text already holds the opening brace, so a size above 1 means a key came before and
        // a space is due. No required settings gives "{}", two give "{[K1] [K2]}".
        if (text.size() > 1)
        {
            text += u' ';
        }
        text += u"[" + key.GetAsWString() + u"]";
    }
    return orvane_wstring(text + u"}");
}

orvane_wstring ConnectionSettings::GetResultConnectionString() const
{
    // An output string exists only once nothing required is open; WriteResultConnectionString
    // makes no such check and leaves it to its caller.
    if (!m_required.empty())
    {
        ORVANE_THROW(OdbcError(DIAG_GENERAL_ERROR, "GenErr"));
    }
    return ConnectionSettingParser::BuildConnectionString(m_output, m_driverFirst);
}

void ConnectionSettings::WriteResultConnectionString(SQLWCHAR* buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length,
                                                     bool* truncated) const
{
    WriteText(ConnectionSettingParser::BuildConnectionString(m_output, m_driverFirst), buffer, bufferLength, length,
              truncated);
}

void ConnectionSettings::WriteBrowseRequest(SQLWCHAR* buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length,
                                            bool* truncated) const
{
    if (truncated != nullptr)
    {
        *truncated = false;
    }
    // With nothing to ask for, the buffer and the length stay untouched; only the truncation flag
    // has been reset.
    if (m_required.empty() && m_optional.empty())
    {
        return;
    }
    // Both parts are joined before writing, so the length and the truncation flag cover the whole
    // request, with required settings ahead of optional ones.
    const orvane_wstring text = ConnectionSettingParser::BuildBrowseResultString(ToBrowseEntries(m_required, true)) +
                                ConnectionSettingParser::BuildBrowseResultString(ToBrowseEntries(m_optional, false));
    WriteText(text, buffer, bufferLength, length, truncated);
}

bool ConnectionSettings::WriteOutputConnectionString(SQLWCHAR* buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length,
                                                     bool* truncated) const
{
    // Optional settings alone don't hold up the result: they appear in a browse request only while
    // something required is still open.
    if (!m_required.empty())
    {
        WriteBrowseRequest(buffer, bufferLength, length, truncated);
        return false;
    }
    WriteResultConnectionString(buffer, bufferLength, length, truncated);
    return true;
}
} // namespace Orvane::ODBC
