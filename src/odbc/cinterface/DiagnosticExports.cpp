// SQLGetDiagRec and SQLGetDiagField, ANSI and wide. They read a handle's records and never clear
// or add one; their own failures go to the log only.
#include "support/exceptions/IMessageSource.h"
#include "odbc/cinterface/EntryFrame.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// Looks the handle up among the objects of the stated type alone, so a statement handle passed
// with SQL_HANDLE_DBC is not found as a statement. An unknown type and an unknown handle both give
// null, and the caller answers both with SQL_INVALID_HANDLE. The pointer refers to a manager
// reached through the handle's object and must not be freed.
DiagManager* FindDiagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    switch (type)
    {
    case SQL_HANDLE_ENV:
        if (Environment* object = HandleKind<Environment>::Find(handle))
        {
            return &object->GetDiagManager();
        }
        break;
    case SQL_HANDLE_DBC:
        if (Connection* object = HandleKind<Connection>::Find(handle))
        {
            return &object->GetDiagManager();
        }
        break;
    case SQL_HANDLE_STMT:
        if (Statement* object = HandleKind<Statement>::Find(handle))
        {
            return &object->GetDiagManager();
        }
        break;
    case SQL_HANDLE_DESC:
        if (Descriptor* object = HandleKind<Descriptor>::Find(handle))
        {
            return &object->GetDiagManager();
        }
        break;
    default:
        break;
    }
    return nullptr;
}

// Tells text fields from the rest. SQL_DIAG_NATIVE, for one, is a number and gives false, which
// spares it the length check and the ANSI form in SQLGetDiagField.
bool IsStringField(SQLSMALLINT field)
{
    switch (field)
    {
    case SQL_DIAG_SQLSTATE:
    case SQL_DIAG_MESSAGE_TEXT:
    case SQL_DIAG_DYNAMIC_FUNCTION:
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
        return true;
    default:
        return false;
    }
}

// A cut ANSI text: the warning's text, in the log's locale, goes to the log.
void LogTruncation(const char* name)
{
    const DriverLease driver;
    // The logger is reached through the driver, so without a lease there is nowhere to write. The
    // caller's result is not affected.
    if (!driver)
    {
        return;
    }
    ILogger& log = *driver->GetLogger();
    // Without a message source this text is logged as it stands here, so the warning still marks
    // the function by name.
    orvane_wstring text;
    if (std::shared_ptr<DSI::IMessageSource> messages = driver->GetDSIDriver().GetMessageSource())
    {
        messages->LoadMessage(log.GetLocale(), orvane_wstring("StrRightTruncWarn"), ODBC_ERROR, text);
    }
    // The message is passed as an argument of "%s" and not as the format, so a percent sign in it
    // is printed and not interpreted.
    log.LogWarning("", "CInterface", name, "%s", text.GetAsUTF8().c_str());
}

// The wide forms log an unknown handle, the ANSI forms do not; a cut ANSI text is logged, not
// posted, so the records stay exactly as they are.
template <typename Read>
SQLRETURN ReadDiagnostics(const char* name, SQLSMALLINT type, SQLHANDLE handle, TextForm form, Read read)
{
    ProfileLogger profile(name);
    try
    {
        DiagManager* diagnostics = FindDiagnostics(type, handle);
        // Tested before read runs, as the lambdas take the manager by reference and cannot handle
        // a missing one.
        if (diagnostics == nullptr)
        {
            if (form == TextForm::kWide)
            {
                LogInvalidHandle(name, "Invalid handle.");
            }
            return SQL_INVALID_HANDLE;
        }
        const SQLRETURN result = read(*diagnostics);
        // SQL_SUCCESS_WITH_INFO is taken to mean that the text was cut. The result still goes back
        // unchanged, so the application learns of the cut from the return code.
        if (form == TextForm::kAnsi && result == SQL_SUCCESS_WITH_INFO)
        {
            LogTruncation(name);
        }
        return result;
    }
    catch (...)
    {
        // The exports have C linkage, so an exception must stop here and not run into the
        // application.
        LogCurrentException(FrameLogger().get(), "", "CInterface", name);
        return SQL_ERROR;
    }
}
} // namespace
} // namespace Orvane::ODBC

using namespace Orvane::ODBC;

extern "C" {
SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLWCHAR* SQLState,
                                 SQLINTEGER* NativeErrorPtr, SQLWCHAR* MessageText, SQLSMALLINT BufferLength,
                                 SQLSMALLINT* TextLengthPtr)
{
    return ReadDiagnostics("SQLGetDiagRecW", HandleType, Handle, TextForm::kWide, [&](DiagManager& diagnostics) {
        // The form tells GetDiagRec which character type the two text buffers have, so no
        // converted copy is made in this file.
        return diagnostics.GetDiagRec(RecNumber, SQLState, NativeErrorPtr, MessageText, BufferLength, TextLengthPtr,
                                      TextForm::kWide);
    });
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLCHAR* SQLState,
                                SQLINTEGER* NativeErrorPtr, SQLCHAR* MessageText, SQLSMALLINT BufferLength,
                                SQLSMALLINT* TextLengthPtr)
{
    return ReadDiagnostics("SQLGetDiagRec", HandleType, Handle, TextForm::kAnsi, [&](DiagManager& diagnostics) {
        return diagnostics.GetDiagRec(RecNumber, SQLState, NativeErrorPtr, MessageText, BufferLength, TextLengthPtr,
                                      TextForm::kAnsi);
    });
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLengthPtr)
{
    return ReadDiagnostics("SQLGetDiagFieldW", HandleType, Handle, TextForm::kWide, [&](DiagManager& diagnostics) {
        return diagnostics.GetDiagField(RecNumber, DiagIdentifier, DiagInfoPtr, BufferLength, StringLengthPtr,
                                        TextForm::kWide);
    });
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                  SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr, SQLSMALLINT BufferLength,
                                  SQLSMALLINT* StringLengthPtr)
{
    // Checked before the handle is looked up, so a negative length with a text field gives
    // SQL_ERROR even for an unknown handle, and nothing is logged. Other fields skip the check
    // because callers may pass a negative type constant there, such as SQL_IS_INTEGER, which is
    // -6.
    if (IsStringField(DiagIdentifier) && BufferLength < 0)
    {
        return SQL_ERROR;
    }
    return ReadDiagnostics("SQLGetDiagField", HandleType, Handle, TextForm::kAnsi, [&](DiagManager& diagnostics) {
        // A field that is not text goes through as in the wide export. ReadDiagnostics is still
        // told kAnsi, so its logging follows the ANSI rules for every field.
        return diagnostics.GetDiagField(RecNumber, DiagIdentifier, DiagInfoPtr, BufferLength, StringLengthPtr,
                                        IsStringField(DiagIdentifier) ? TextForm::kAnsi : TextForm::kWide);
    });
}
}
