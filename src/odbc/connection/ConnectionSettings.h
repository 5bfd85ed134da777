// The settings of one connect call, negotiated with the DSI connection before it connects: the
// application's values over the DSN's stored ones, what the data source still asks for (required,
// optional, worked out), the browse inputs checked against that, the dialog, and the output
// connection string or browse request. Values of sensitive settings never reach a log.
#pragma once

#include "dsi/ConnSettingMaps.h"
#include "support/OdbcTypes.h"

#include <memory>

namespace Orvane::ODBC
{
class Connection;

class ConnectionSettings
{
public:
    explicit ConnectionSettings(Connection& connection);
    ConnectionSettings(const Support::orvane_wstring& connectionString, Connection& connection);
    // SQLConnect: DSN always, UID and PWD when given, the DSN's stored settings underneath.
    ConnectionSettings(const Support::orvane_wstring& dsn, const Support::orvane_wstring& uid,
                       const Support::orvane_wstring& pwd, Connection& connection);
    ~ConnectionSettings();
    ConnectionSettings(const ConnectionSettings&) = delete;
    ConnectionSettings& operator=(const ConnectionSettings& other);

    std::unique_ptr<ConnectionSettings> Clone() const;

    void LoadSettings(const Support::orvane_wstring& connectionString);
    // A further browse input; false (nothing changed) when it does not answer the last request.
    bool AddAdditionalSettings(const Support::orvane_wstring& connectionString);
    bool CheckRequestCSMap(const DSI::ConnSettingRequestMap& request);
    // Asks the data source what it still needs; a setting asked again is 08001 "UnableToEstConn".
    void UpdateSettingsWithDataSource();
    void MergeMapContents(DSI::ConnSettingResponseMap& response);
    // 0, or SQL_NO_DATA when the user cancelled.
    SQLRETURN UpdateSettingsWithDialog(SQLHWND window, SQLUSMALLINT driverCompletion);
    void UpdateSettingsWithMaps(const DSI::ConnSettingRequestMap& request, DSI::ConnSettingResponseMap& response);
    void ReloadDataSourceSettings();
    void RemoveCredentials();
    void ClearRequestMaps();

    bool HasRequiredSettings() const noexcept { return !m_required.empty(); }
    Support::orvane_wstring GetMissingCredentialsAsString() const;
    Support::orvane_wstring GetRequiredSettingsAsString() const;
    Support::orvane_wstring GetResultConnectionString() const;

    // Write into an application buffer counted in characters; the 16-bit length is clamped, and a
    // text that does not fit sets the flag.
    void WriteResultConnectionString(SQLWCHAR* buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length,
                                     bool* truncated) const;
    void WriteBrowseRequest(SQLWCHAR* buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length, bool* truncated) const;
    // The browse request while required settings are missing (false), else the result (true).
    bool WriteOutputConnectionString(SQLWCHAR* buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length,
                                     bool* truncated) const;

    const DSI::ConnSettingRequestMap& GetSettings() const noexcept { return m_settings; }
    const DSI::ConnSettingResponseMap& GetRequiredSettings() const noexcept { return m_required; }
    const DSI::ConnSettingResponseMap& GetOptionalSettings() const noexcept { return m_optional; }

    // A DSN's stored settings, read through the ODBC installer from "odbc.ini".
    static void ReadDSNSettings(const Support::orvane_wstring& dsn, DSI::ConnSettingRequestMap& map);

private:
    void LogSettings(const char* prefix, const DSI::ConnSettingRequestMap& map, const char* mask);
    void AddDsnSettings(const Support::orvane_wstring& dsn, const char* mask);

    Connection& m_connection;
    DSI::ConnSettingRequestMap m_settings;
    DSI::ConnSettingResponseMap m_required;
    DSI::ConnSettingResponseMap m_optional;
    DSI::ConnSettingRequestMap m_output;
    bool m_loadPending = true;
    bool m_driverFirst = true;
};
} // namespace Orvane::ODBC
