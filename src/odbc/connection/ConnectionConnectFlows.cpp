// The connect calls of the states that may connect: SQLConnect, SQLDriverConnect and the first
// SQLBrowseConnect of a sequence in C2, and the further SQLBrowseConnect calls in C3.
#include "dsi/DSIConnProperties.h"
#include "dsi/DSIDriverProperties.h"
#include "dsi/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/connection/ConnectionState.h"
#include "odbc/connection/ConnectionStateHelpers.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/connection/ConnectionSettings.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;
using namespace ConnectionStateHelpers;

namespace
{
// Leaves the result connection string with the DSI connection. SQLDriverConnectW calls it before
// Connect, the other flows after it, so there a failed connect leaves the property as it was.
void SetResultConnectionString(Connection& connection, const ConnectionSettings& settings)
{
    connection.GetDSIConnection().SetProperty(DSI::kConnResetConnection,
                                              MakeNewWStringAttributeData(settings.GetResultConnectionString()));
}

// Posts the warning only; choosing the matching return code is left to the caller.
void PostTruncation(Connection& connection)
{
    connection.GetDiagManager().PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR,
                                            orvane_wstring("StrRightTruncWarn"), -1, -1);
}

// Writes the browse request or the result string; a cut posts 01004.
void WriteOutput(Connection& connection, const ConnectionSettings& settings, SQLWCHAR* buffer,
                 SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    // The cut does not reach the caller, which returns SQL_NEED_DATA either way.
    bool truncated = false;
    settings.WriteOutputConnectionString(buffer, bufferLength, length, &truncated);
    if (truncated)
    {
        PostTruncation(connection);
    }
}

// The state may come as a predefined diagnostic or as custom text, so both are compared. The
// browse calls ask again after this failure and rethrow the others.
bool IsInvalidAuthorization(const ErrorException& e)
{
    return e.GetDiagState() == DIAG_INVALID_AUTH_SPEC || e.GetCustomState().GetState() == "28000";
}

// A step may post an error record without throwing. The call then has to end as SQL_ERROR even
// though the caller passes SQL_SUCCESS.
SQLRETURN ResultOf(Connection& connection, SQLRETURN result)
{
    return connection.GetDiagManager().HasError() ? SQLRETURN{SQL_ERROR} : result;
}

// The connect cannot ask for the settings still required, whichever connect function was
// called: missing credentials are an invalid authorization (28000), and no connection can be
// made (08001).
[[noreturn]] void ThrowMissingSettings(Connection& connection, const ConnectionSettings& settings)
{
    // Posted rather than thrown, so that the exception below can add its own record and the
    // application sees both. If only other settings are missing, just the 08001 is reported.
    const orvane_wstring credentials = settings.GetMissingCredentialsAsString();
    if (!credentials.IsEmpty())
    {
        connection.GetDiagManager().PostError(DIAG_INVALID_AUTH_SPEC, ODBC_ERROR, orvane_wstring("CredentialMissing"),
                                              {credentials}, -1, -1);
    }
    ORVANE_THROW(OdbcError(DIAG_UNABLE_TO_CONNECT, "UnableToEstConn", {settings.GetRequiredSettingsAsString()}));
}

orvane_wstring ReadConnectionString(SQLWCHAR* text, SQLSMALLINT length)
{
    if (text == nullptr)
    {
        ThrowInternal("InvalidConnStr");
    }
    return ReadWideArgument(text, length);
}
} // namespace

// This function has no way to ask for more, so missing settings can only end in an error. Without
// the driver's check property, the settings go to Connect unexamined.
SQLRETURN ConnectionState2::SQLConnectW(Connection& connection, SQLWCHAR* serverName, SQLSMALLINT serverNameLength,
                                        SQLWCHAR* userName, SQLSMALLINT userNameLength, SQLWCHAR* authentication,
                                        SQLSMALLINT authenticationLength) const
{
    ConnectionSettings settings(ReadWideArgument(serverName, serverNameLength),
                                ReadWideArgument(userName, userNameLength),
                                ReadWideArgument(authentication, authenticationLength), connection);
    if (DriverProperty(connection, DSI::kDriverCheckSettingsBeforeConnect) != 0)
    {
        settings.UpdateSettingsWithDataSource();
        // True means that required settings are still missing, not that all of them are present.
        if (settings.HasRequiredSettings())
        {
            ThrowMissingSettings(connection, settings);
        }
    }
    connection.GetDSIConnection().Connect(settings.GetSettings());
    SetResultConnectionString(connection, settings);
    return ResultOf(connection, SQL_SUCCESS);
}

// SQL_DRIVER_PROMPT shows the dialog at once, the two COMPLETE modes only when something required
// is missing, and SQL_DRIVER_NOPROMPT not at all. For example, a string without a required
// password opens the dialog under SQL_DRIVER_COMPLETE, but under SQL_DRIVER_NOPROMPT with the
// driver's check on it throws.
SQLRETURN ConnectionState2::SQLDriverConnectW(Connection& connection, SQLHWND window, SQLWCHAR* inConnectionString,
                                              SQLSMALLINT inLength, SQLWCHAR* outConnectionString,
                                              SQLSMALLINT bufferLength, SQLSMALLINT* outLength,
                                              SQLUSMALLINT driverCompletion) const
{
    const orvane_wstring input = ReadConnectionString(inConnectionString, inLength);
    if (driverCompletion != SQL_DRIVER_NOPROMPT && driverCompletion != SQL_DRIVER_COMPLETE &&
        driverCompletion != SQL_DRIVER_PROMPT && driverCompletion != SQL_DRIVER_COMPLETE_REQUIRED)
    {
        ThrowError(DIAG_INVALID_DRIVER_COMPLETION, "InvalidDriverCompletion");
    }
    ConnectionSettings settings(input, connection);
    bool prompt = driverCompletion == SQL_DRIVER_PROMPT;
    const bool check = driverCompletion != SQL_DRIVER_NOPROMPT ||
                       DriverProperty(connection, DSI::kDriverCheckSettingsBeforeConnect) != 0;
    if (!prompt && check)
    {
        settings.UpdateSettingsWithDataSource();
        if (settings.HasRequiredSettings())
        {
            if (driverCompletion != SQL_DRIVER_NOPROMPT)
            {
                prompt = true;
            }
            else
            {
                ThrowMissingSettings(connection, settings);
            }
        }
    }
    // Without a window system the dialog answers as cancelled: the call ends as SQL_NO_DATA.
    if (prompt && settings.UpdateSettingsWithDialog(window, driverCompletion) == SQL_NO_DATA)
    {
        // Leaves before the output buffer is written or a connect is tried.
        return SQL_NO_DATA;
    }
    // The output is written before Connect, so the buffer is already filled if the connect fails.
    // The cut is only remembered here and becomes a warning once the connect has succeeded.
    bool truncated = false;
    settings.WriteOutputConnectionString(outConnectionString, bufferLength, outLength, &truncated);
    SetResultConnectionString(connection, settings);
    connection.GetDSIConnection().Connect(settings.GetSettings());
    connection.GetDiagManager().SetLocale(connection.GetDSIConnection().GetLocale());
    SQLRETURN result = SQL_SUCCESS;
    if (truncated)
    {
        PostTruncation(connection);
        result = SQL_SUCCESS_WITH_INFO;
    }
    // An error record still outranks SQL_SUCCESS_WITH_INFO.
    return ResultOf(connection, result);
}

// Each SQL_NEED_DATA return first hands the settings to the connection, where ConnectionState3
// picks them up for the next call. On success they are dropped with this call.
SQLRETURN ConnectionState2::SQLBrowseConnectW(Connection& connection, SQLWCHAR* inConnectionString,
                                              SQLSMALLINT inLength, SQLWCHAR* outConnectionString,
                                              SQLSMALLINT bufferLength, SQLSMALLINT* outLength) const
{
    const orvane_wstring input = ReadConnectionString(inConnectionString, inLength);
    auto settings = std::make_unique<ConnectionSettings>(input, connection);
    settings->UpdateSettingsWithDataSource();
    DiagManager& diagnostics = connection.GetDiagManager();
    // Finds a record posted while the settings were built or merged. This depends on the
    // diagnostics having been cleared when the call began, or an old record would trigger it.
    if (diagnostics.HasSqlState(SqlState(std::string_view("01S00"))))
    {
        // An attribute the data source does not know: start again from the data source alone.
        settings->ReloadDataSourceSettings();
        settings->UpdateSettingsWithDataSource();
        WriteOutput(connection, *settings, outConnectionString, bufferLength, outLength);
        connection.SetConnectionSettings(std::move(settings));
        return SQL_NEED_DATA;
    }
    if (settings->HasRequiredSettings())
    {
        WriteOutput(connection, *settings, outConnectionString, bufferLength, outLength);
        // Ownership moves only after the output is written, since the pointer is empty afterwards.
        connection.SetConnectionSettings(std::move(settings));
        return SQL_NEED_DATA;
    }
    bool truncated = false;
    settings->WriteResultConnectionString(outConnectionString, bufferLength, outLength, &truncated);
    // A result string that does not fit stops the sequence before connecting. With a result of 60
    // characters and a buffer of 20, the application gets the warning and SQL_NEED_DATA, and can
    // call again with more room.
    if (truncated)
    {
        PostTruncation(connection);
        connection.SetConnectionSettings(std::move(settings));
        return SQL_NEED_DATA;
    }
    try
    {
        connection.GetDSIConnection().Connect(settings->GetSettings());
        diagnostics.SetLocale(connection.GetDSIConnection().GetLocale());
        SetResultConnectionString(connection, *settings);
    }
    catch (ErrorException& e)
    {
        if (!IsInvalidAuthorization(e))
        {
            // No settings were handed over, so any other failure leaves no browse sequence behind.
            throw;
        }
        // The error record stays for the application, yet the call returns SQL_NEED_DATA directly:
        // going through ResultOf would turn it into SQL_ERROR.
        diagnostics.PostError(e);
        // The rejected credentials must go before the settings are merged again, so that the new
        // request can ask for them.
        settings->RemoveCredentials();
        settings->UpdateSettingsWithDataSource();
        WriteOutput(connection, *settings, outConnectionString, bufferLength, outLength);
        connection.SetConnectionSettings(std::move(settings));
        return SQL_NEED_DATA;
    }
    return ResultOf(connection, SQL_SUCCESS);
}

// Works in place on the settings the connection owns, so the SQL_NEED_DATA returns need not store
// them again.
SQLRETURN ConnectionState3::SQLBrowseConnectW(Connection& connection, SQLWCHAR* inConnectionString,
                                              SQLSMALLINT inLength, SQLWCHAR* outConnectionString,
                                              SQLSMALLINT bufferLength, SQLSMALLINT* outLength) const
{
    const orvane_wstring input = ReadWideArgument(inConnectionString, inLength);
    ConnectionSettings* kept = connection.GetConnectionSettings();
    if (kept == nullptr)
    {
        ThrowInternal("InvalidConnStr");
    }
    // Copied before the new input is merged in, to have something to go back to if the credentials
    // are rejected.
    const std::unique_ptr<ConnectionSettings> previous = kept->Clone();
    // Input that cannot be added gets the request again, with no connect tried.
    if (!kept->AddAdditionalSettings(input))
    {
        WriteOutput(connection, *kept, outConnectionString, bufferLength, outLength);
        return SQL_NEED_DATA;
    }
    kept->UpdateSettingsWithDataSource();
    if (kept->HasRequiredSettings())
    {
        WriteOutput(connection, *kept, outConnectionString, bufferLength, outLength);
        return SQL_NEED_DATA;
    }
    // Unlike in the first browse call, a cut does not stop the connect here; the warning follows
    // once it has succeeded.
    bool truncated = false;
    kept->WriteResultConnectionString(outConnectionString, bufferLength, outLength, &truncated);
    try
    {
        connection.GetDSIConnection().Connect(kept->GetSettings());
        SetResultConnectionString(connection, *kept);
    }
    catch (ErrorException& e)
    {
        if (!IsInvalidAuthorization(e))
        {
            throw;
        }
        // The previous request stands again.
        *kept = *previous;
        // Written from the restored settings, so the application sees the request it was
        // answering, not its rejected answer.
        WriteOutput(connection, *kept, outConnectionString, bufferLength, outLength);
        connection.GetDiagManager().PostError(e);
        return SQL_NEED_DATA;
    }
    SQLRETURN result = ResultOf(connection, SQL_SUCCESS);
    if (truncated)
    {
        PostTruncation(connection);
        // Only a plain success is changed: with a cut string SQL_SUCCESS becomes
        // SQL_SUCCESS_WITH_INFO, while an SQL_ERROR from ResultOf stays.
        result = result == SQL_SUCCESS ? SQLRETURN{SQL_SUCCESS_WITH_INFO} : result;
    }
    return result;
}
} // namespace Orvane::ODBC
