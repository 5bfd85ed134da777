// How each statement method runs around its state operation: the connection lock and the step
// events it sends, its cancel section, and whether it first delivers a transaction end owed to
// the statements. One row per method; a method finds its row by its name when it compiles.
#pragma once

#include "odbc/MethodFrameRows.h"

#include <string_view>

namespace Orvane::ODBC
{
enum class StatementConnectionLock
{
    kNone,
    // Taken unless the driver lets statements skip it.
    kUnlessBypassed,
};

enum class FreeLockEvent
{
    kAfterSuccess,
    kAlsoAfterFailure,
};

enum class StatementSection
{
    // Holds the cancel lock for the whole call, so SQLCancel waits for it.
    kNonCancelable,
    // Marks the statement cancelable, so SQLCancel reaches it while it runs.
    kCancelable,
};

enum class OwedTransactionEnd
{
    kLeft,
    // Delivered once the connection lock is held and before the statement's lock is taken
    // (delivering takes every statement's lock).
    kDeliveredFirst,
};

struct StatementMethodFrame
{
    const char* name;
    StatementConnectionLock connectionLock;
    // "GetConnectionLock_" and "FreeConnectionLock_" followed by it; none: no lock events.
    const char* lockStep;
    FreeLockEvent freeEvent;
    StatementSection section;
    // "SetCancelable_" followed by it once the cancelable section is open; none: no event.
    const char* cancelableStep;
    OwedTransactionEnd owedEnd;
};

namespace StatementMethodFrameRows
{
using enum StatementConnectionLock;
using enum FreeLockEvent;
using enum StatementSection;
using enum OwedTransactionEnd;

// clang-format off
inline constexpr StatementMethodFrame kRows[] = {
//   method                    connection lock  lock step         free event         section          cancelable step  owed end
    {"SQLBindCol",             kNone,           nullptr,          kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
    {"SQLBindParameter",       kNone,           nullptr,          kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
    {"SQLCloseCursor",         kUnlessBypassed, "SQLCloseCursor", kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
    {"SQLColAttributeW",       kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLDescribeColW",        kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLDescribeParam",       kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    // The calling connection holds its lock for the executions and the catalog functions.
    {"SQLExecDirectW",         kNone,           nullptr,          kAfterSuccess,     kCancelable,     "SQLExecDirect", kLeft},
    {"SQLExecute",             kNone,           nullptr,          kAfterSuccess,     kCancelable,     "SQLExecute",    kLeft},
    {"ExecuteCatalogFunction", kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLExtendedFetch",       kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLFetch",               kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLFetchScroll",         kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLFreeStmt",            kUnlessBypassed, "SQLFreeStmt",    kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
    {"SQLGetCursorNameW",      kNone,           nullptr,          kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
    {"SQLGetData",             kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLGetStmtAttrW",        kNone,           nullptr,          kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
    {"SQLMoreResults",         kUnlessBypassed, "SQLMoreResults", kAlsoAfterFailure, kCancelable,     nullptr,         kDeliveredFirst},
    {"SQLNumParams",           kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLNumResultCols",       kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLParamData",           kUnlessBypassed, nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLPrepareW",            kUnlessBypassed, "SQLPrepare",     kAlsoAfterFailure, kCancelable,     nullptr,         kDeliveredFirst},
    {"SQLPutData",             kUnlessBypassed, nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLRowCount",            kNone,           nullptr,          kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
    {"SQLSetCursorNameW",      kNone,           nullptr,          kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
    {"SQLSetPos",              kNone,           nullptr,          kAfterSuccess,     kCancelable,     nullptr,         kLeft},
    {"SQLSetStmtAttrW",        kNone,           nullptr,          kAfterSuccess,     kNonCancelable,  nullptr,         kLeft},
};
// clang-format on
} // namespace StatementMethodFrameRows

consteval const StatementMethodFrame& StatementFrameOf(std::string_view method)
{
    return FrameRowOf(StatementMethodFrameRows::kRows, method);
}
} // namespace Orvane::ODBC
