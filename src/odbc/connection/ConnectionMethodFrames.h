// How each connection method runs around its state operation: the connection lock and its step
// events, the cancel section, the entry log and how the result is made. One row per method; a
// method finds its row by its name when it compiles.
#pragma once

#include "odbc/MethodFrameRows.h"

#include <string_view>

namespace Orvane::ODBC
{
enum class ConnectionLockUse
{
    kAlways,
    // Skipped while the driver lets handle allocation and freeing run without it.
    kUnlessBypassed,
};

enum class ConnectionFreeEvent
{
    kBeforeSectionCloses,
    kAfterSectionCloses,
};

enum class ConnectionSection
{
    kNonCancelable,
    kCancelable,
    // A statement's execution passing through: a pending cancel stays for the statement.
    kCancelableKeepPending,
};

enum class EntryLog
{
    kLogged,
    // The method's own log line is all it logs.
    kSkipped,
};

enum class ConnectionOutcome
{
    // The state's result; SQL_SUCCESS becomes SQL_SUCCESS_WITH_INFO after a warning.
    kStateResult,
    // An attribute without a value: SQL_NO_DATA and no record.
    kNoDataWithoutRecord,
    // Only an ErrorException is posted here; every other failure goes on to the entry frame.
    kOnlyErrorExceptionsPosted,
    kAlwaysSuccess,
};

struct ConnectionMethodFrame
{
    const char* name;
    ConnectionLockUse connectionLock;
    // "GetConnectionLock_" and "FreeConnectionLock_" followed by it; none: no events.
    const char* lockStep;
    ConnectionFreeEvent freeEvent;
    ConnectionSection section;
    EntryLog entryLog;
    ConnectionOutcome outcome;
};

namespace ConnectionMethodFrameRows
{
using enum ConnectionLockUse;
using enum ConnectionFreeEvent;
using enum ConnectionSection;
using enum EntryLog;
using enum ConnectionOutcome;

// clang-format off
inline constexpr ConnectionMethodFrame kRows[] = {
//   method                    connection lock  lock step                 free event            section                 entry log  outcome
    {"SQLAllocHandle",         kUnlessBypassed, "SQLAllocHandle",         kBeforeSectionCloses, kNonCancelable,         kLogged,   kStateResult},
    {"SQLBrowseConnectW",      kAlways,         nullptr,                  kBeforeSectionCloses, kCancelable,            kLogged,   kStateResult},
    {"SQLConnectW",            kAlways,         nullptr,                  kBeforeSectionCloses, kCancelable,            kLogged,   kStateResult},
    {"SQLDisconnect",          kAlways,         nullptr,                  kBeforeSectionCloses, kCancelable,            kLogged,   kStateResult},
    {"SQLDriverConnectW",      kAlways,         nullptr,                  kBeforeSectionCloses, kCancelable,            kLogged,   kStateResult},
    {"SQLEndTran",             kAlways,         nullptr,                  kBeforeSectionCloses, kCancelable,            kLogged,   kStateResult},
    {"SQLExecute",             kAlways,         "SQLExecute",             kAfterSectionCloses,  kCancelableKeepPending, kLogged,   kStateResult},
    {"SQLExecDirectW",         kAlways,         "SQLExecDirect",          kAfterSectionCloses,  kCancelableKeepPending, kLogged,   kStateResult},
    {"SQLFreeHandle",          kUnlessBypassed, "SQLFreeHandle",          kBeforeSectionCloses, kNonCancelable,         kLogged,   kAlwaysSuccess},
    {"SQLGetConnectAttr",      kAlways,         nullptr,                  kBeforeSectionCloses, kNonCancelable,         kLogged,   kNoDataWithoutRecord},
    {"SQLGetInfoW",            kAlways,         nullptr,                  kBeforeSectionCloses, kNonCancelable,         kSkipped,  kOnlyErrorExceptionsPosted},
    {"SQLNativeSqlW",          kAlways,         nullptr,                  kBeforeSectionCloses, kNonCancelable,         kLogged,   kStateResult},
    {"SQLSetConnectAttr",      kAlways,         nullptr,                  kBeforeSectionCloses, kCancelable,            kLogged,   kStateResult},
    {"SQLGetFunctions",        kAlways,         nullptr,                  kBeforeSectionCloses, kNonCancelable,         kLogged,   kStateResult},
    {"ExecuteCatalogFunction", kAlways,         "ExecuteCatalogFunction", kBeforeSectionCloses, kCancelable,            kLogged,   kStateResult},
};
// clang-format on
} // namespace ConnectionMethodFrameRows

consteval const ConnectionMethodFrame& ConnectionFrameOf(std::string_view method)
{
    return FrameRowOf(ConnectionMethodFrameRows::kRows, method);
}
} // namespace Orvane::ODBC
