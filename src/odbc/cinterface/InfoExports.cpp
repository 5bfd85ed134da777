// SQLGetInfo(W), SQLGetFunctions and SQLNativeSql(W). The ANSI SQLGetInfo converts the answers
// that are text; which those are, the information type table says.
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/cinterface/HeldText.h"
#include "odbc/info/InfoTypeTable.h"

#include <dlfcn.h>

#include <optional>

using namespace Orvane::ODBC;

namespace
{
// Each limit is the largest value of the length argument in the matching wide method: SQLSMALLINT
// for SQLGetInfoW, SQLINTEGER for SQLNativeSqlW.
constexpr std::int64_t kInfoLimit = INT16_MAX;
constexpr std::int64_t kSqlLimit = INT32_MAX;
// SQL text, as a statement's: without the zero units that end it.
constexpr InputTextRules kNativeSqlRules{.dropTrailingNuls = true};

// The handle of the library this code is in.
void* OwnLibraryHandle()
{
    // Asks the loader which file holds the address of this very function; that gives the path
    // without any configured library name.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&OwnLibraryHandle), &info) == 0 || info.dli_fname == nullptr)
    {
        return nullptr;
    }
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so no second copy can
    // come in. A successful call still adds a reference, which has to be given back.
    void* handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
    {
        ::dlclose(handle); // the library stays loaded: only the extra reference goes
    }
    return handle;
}

// The driver's own handles, at pointer width: the connection and its environment, the statement
// or descriptor whose handle the value holds on entry, and the library. None for every other type.
std::optional<SQLRETURN> AnswerHandleInfo(Connection& object, SQLHDBC connection, SQLUSMALLINT infoType,
                                          SQLPOINTER value, SQLSMALLINT* length)
{
    // Stays null when a lookup fails; the call then still succeeds and writes 0.
    SQLHANDLE answer = nullptr;
    switch (infoType)
    {
    case SQL_DRIVER_HDBC:
        answer = connection;
        break;
    case SQL_DRIVER_HENV:
        answer = ToSqlHandle(object.GetEnvironment().GetHandle());
        break;
    case SQL_DRIVER_HSTMT:
        // The buffer is input and output at once: the handle is read from it here, before the
        // answer overwrites it below. The lookup only checks that the value names a live
        // statement, and the same value is the answer.
        answer = value != nullptr && HandleKind<Statement>::Find(*static_cast<SQLHANDLE*>(value)) != nullptr
                     ? *static_cast<SQLHANDLE*>(value)
                     : nullptr;
        break;
    case SQL_DRIVER_HDESC:
        answer = value != nullptr && HandleKind<Descriptor>::Find(*static_cast<SQLHANDLE*>(value)) != nullptr
                     ? *static_cast<SQLHANDLE*>(value)
                     : nullptr;
        break;
    case SQL_DRIVER_HLIB:
        answer = OwnLibraryHandle();
        break;
    default:
        // Tells the caller that nothing was written and that the type belongs to the handle
        // method.
        return std::nullopt;
    }
    // Writes a whole SQLULEN, 8 bytes on a 64-bit build, without a buffer length to consult, so
    // the caller's buffer must have that room.
    if (value != nullptr)
    {
        *static_cast<SQLULEN*>(value) = reinterpret_cast<SQLULEN>(answer);
    }
    if (length != nullptr)
    {
        *length = static_cast<SQLSMALLINT>(sizeof(SQLULEN));
    }
    return SQL_SUCCESS;
}
} // namespace

extern "C" {
SQLRETURN SQL_API SQLGetFunctions(SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId,
                                  SQLUSMALLINT* SupportedPtr)
{
    // With an unknown connection RunExport never reaches the body, so the output is set here,
    // ahead of the frame.
    if (SupportedPtr != nullptr && HandleKind<Connection>::Find(ConnectionHandle) == nullptr)
    {
        *SupportedPtr = 0;
    }
    return RunExport<Connection>("SQLGetFunctions", SQL_API_SQLGETFUNCTIONS, ConnectionHandle,
                                 [&](Connection& c)
                                 { return c.SQLGetFunctions(FunctionId, SupportedPtr); });
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValuePtr,
                              SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr)
{
    // The length is zeroed here for an unknown connection, since the body that would set it does
    // not run.
    if (StringLengthPtr != nullptr && HandleKind<Connection>::Find(ConnectionHandle) == nullptr)
    {
        *StringLengthPtr = 0;
    }
    return RunExport<Connection>(
        "SQLGetInfoW", SQL_API_SQLGETINFO, ConnectionHandle,
        [&](Connection& c)
        {
            if (const std::optional<SQLRETURN> handle =
                    AnswerHandleInfo(c, ConnectionHandle, InfoType, InfoValuePtr, StringLengthPtr))
            {
                // The handle method is skipped for these types, so records of an earlier call are
                // cleared here.
                c.GetDiagManager().Clear();
                return *handle;
            }
            return c.SQLGetInfoW(InfoType, InfoValuePtr, BufferLength, StringLengthPtr);
        });
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValuePtr,
                             SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr)
{
    return RunExport<Connection>(
        "SQLGetInfo", SQL_API_SQLGETINFO, ConnectionHandle,
        [&](Connection& c)
        {
            // Handles are the same in both forms, so they are answered before the question of text
            // arises.
            if (const std::optional<SQLRETURN> handle =
                    AnswerHandleInfo(c, ConnectionHandle, InfoType, InfoValuePtr, StringLengthPtr))
            {
                c.GetDiagManager().Clear();
                return *handle;
            }
            // A type outside the table goes to the handle method, which refuses it (HY096).
            const InfoTypeEntry* entry = FindInfoType(InfoType);
            // Only text differs between the forms: numeric answers go straight into the caller's
            // buffer through the wide method.
            if (entry == nullptr || entry->m_valueType != Orvane::Support::kAttrWstring)
            {
                return c.SQLGetInfoW(InfoType, InfoValuePtr, BufferLength, StringLengthPtr);
            }
            // With a buffer of positive length the lambda runs twice, first with a null buffer to
            // learn the length, then into the owned one. Lengths are in bytes here: if 20 bytes
            // are reported and a wide unit takes 2, the owned buffer is asked for 20 / 2 + 1 = 11
            // units.
            return ReadAnsiOutput(InfoValuePtr, BufferLength, true, kInfoLimit, StringLengthPtr,
                                  c.GetDiagManager(),
                                  [&](SQLWCHAR* wide, SQLSMALLINT length, SQLSMALLINT* wideLength)
                                  { return c.SQLGetInfoW(InfoType, wide, length, wideLength); });
        });
}

SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC ConnectionHandle, SQLWCHAR* InStatementText,
                                SQLINTEGER TextLength1, SQLWCHAR* OutStatementText,
                                SQLINTEGER BufferLength, SQLINTEGER* TextLength2Ptr)
{
    return RunExport<Connection>(
        "SQLNativeSqlW", SQL_API_SQLNATIVESQL, ConnectionHandle,
        [&](Connection& c)
        {
            // Built inside the body so that an exception from a bad length becomes a record on the
            // connection. It must live until the method returns, which reads the text through it.
            InputText in(TextForm::kWide, InStatementText, TextLength1, false, kSqlLimit, kNativeSqlRules);
            return c.SQLNativeSqlW(in.Text(), in.Length(), OutStatementText, BufferLength, TextLength2Ptr);
        });
}

SQLRETURN SQL_API SQLNativeSql(SQLHDBC ConnectionHandle, SQLCHAR* InStatementText, SQLINTEGER TextLength1,
                               SQLCHAR* OutStatementText, SQLINTEGER BufferLength,
                               SQLINTEGER* TextLength2Ptr)
{
    return RunExport<Connection>(
        "SQLNativeSql", SQL_API_SQLNATIVESQL, ConnectionHandle,
        [&](Connection& c)
        {
            InputText in(TextForm::kAnsi, InStatementText, TextLength1, false, kSqlLimit, kNativeSqlRules);
            // Lengths count characters here, so a statement of 25 asks for 25 + 1 = 26 units even
            // when BufferLength is 10. The input is converted once, and both runs of the lambda
            // read it by reference.
            return ReadAnsiOutput(
                OutStatementText, BufferLength, false, kSqlLimit, TextLength2Ptr, c.GetDiagManager(),
                [&](SQLWCHAR* wide, SQLINTEGER length, SQLINTEGER* wideLength)
                { return c.SQLNativeSqlW(in.Text(), in.Length(), wide, length, wideLength); });
        });
}
}
