/*
 * Maps the consecutive set numbers of an execution to rows of the application's arrays and keeps
 * the per-row status array. The constructor marks the rows unused and gathers the rows not ignored
 * into ranges; GetRow searches these ranges, and GetStatus and SetStatus go through GetRow to find
 * their array element. The application owns both arrays. The status array is written for as long
 * as this object is used, while the operation array is read only during construction.
 */
#include "odbc/parameters/ParameterSetStatusSet.h"

#include "dsi/DSIException.h"

#include "support/exceptions/ErrorException.h"

#include <algorithm>

namespace Orvane::ODBC
{
namespace
{
[[noreturn]] void ThrowInvalidCode()
{
    throw DSI::CallbackException(Support::ODBC_ERROR, Support::orvane_wstring("InvalidExecStatusCode"));
}
} // namespace

ParameterSetStatusSet::ParameterSetStatusSet(SQLULEN paramsetSize, SQLUSMALLINT* statusArray,
                                             const SQLUSMALLINT* operations)
    : m_statusArray(statusArray)
{
    // A status array still holds the outcomes of an earlier execution: every row starts unused,
    // so an old error or warning never sticks to this execution's sets.
    if (m_statusArray != nullptr)
    {
        std::fill(m_statusArray, m_statusArray + paramsetSize, static_cast<SQLUSMALLINT>(SQL_PARAM_UNUSED));
    }
    // Without an operation array the rows are one range; zero rows leave the list empty, which
    // GetRow checks for.
    if (operations == nullptr)
    {
        if (paramsetSize > 0)
        {
            m_ranges.push_back({0, paramsetSize, 0});
        }
        m_total = paramsetSize;
        return;
    }
    // Builds one range per run of rows not ignored. For process, ignore, process, process the
    // ranges {first row, rows, sets before} are {0, 1, 0} and {2, 2, 1}, and m_total is 3.
    for (SQLULEN row = 0; row < paramsetSize;)
    {
        if (operations[row] == SQL_PARAM_IGNORE)
        {
            ++row;
            continue;
        }
        SQLULEN end = row;
        while (end < paramsetSize && operations[end] != SQL_PARAM_IGNORE)
        {
            ++end;
        }
        m_ranges.push_back({row, end - row, m_total});
        m_total += end - row;
        row = end;
    }
}

SQLULEN ParameterSetStatusSet::GetRow(std::uint64_t setNumber)
{
    // Must come first: the code below indexes m_ranges and counts on a range that holds the set.
    if (m_ranges.empty() || setNumber >= m_total)
    {
        ThrowInvalidCode();
    }
    const auto contains = [setNumber](const Range& range) {
        return setNumber >= range.setsBefore && setNumber < range.setsBefore + range.rows;
    };
    // Sets are mostly asked for in order, so the range found last is tried before a search.
    if (!contains(m_ranges[m_lastRange]))
    {
        // The last range whose first set is not past this one.
        const auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), setNumber,
                                         [](std::uint64_t set, const Range& range) { return set < range.setsBefore; });
        // The first range starts at set 0, so upper_bound never returns begin() and the step back
        // is valid.
        m_lastRange = static_cast<std::size_t>(std::distance(m_ranges.begin(), it) - 1);
    }
    const Range& range = m_ranges[m_lastRange];
    // With the ranges {0, 1, 0} and {2, 2, 1}, set 2 lies in the second: 2 + (2 - 1) = row 3.
    return range.firstRow + static_cast<SQLULEN>(setNumber - range.setsBefore);
}

std::int32_t ParameterSetStatusSet::GetStatus(std::uint64_t setNumber)
{
    if (m_statusArray == nullptr)
    {
        // With no array to consult, the answer is "failed", and the set number is not checked.
        return DSI::kParameterSetFailed;
    }
    switch (m_statusArray[GetRow(setNumber)])
    {
    case SQL_PARAM_SUCCESS:
        return DSI::kParameterSetSucceeded;
    case SQL_PARAM_SUCCESS_WITH_INFO:
        return kParameterSetSucceededWithInfo;
    case SQL_PARAM_UNUSED:
        return kParameterSetUnused;
    case SQL_PARAM_DIAG_UNAVAILABLE:
        return kParameterSetDiagUnavailable;
    case SQL_PARAM_ERROR:
        return DSI::kParameterSetFailed;
    default:
        ThrowInvalidCode();
    }
}

void ParameterSetStatusSet::SetStatus(std::uint64_t setNumber, std::int32_t status)
{
    // Relies on the other status codes lying between succeeded and failed; the code is checked
    // even without an array.
    if (status < DSI::kParameterSetSucceeded || status > DSI::kParameterSetFailed)
    {
        ThrowInvalidCode();
    }
    if (m_statusArray == nullptr)
    {
        return;
    }
    SQLUSMALLINT& value = m_statusArray[GetRow(setNumber)];
    // An earlier outcome can outrank the new one: SQL_PARAM_ERROR is never replaced.
    switch (status)
    {
    case DSI::kParameterSetSucceeded:
        // Success does not hide a warning or a missing diagnostic; it replaces the initial
        // SQL_PARAM_UNUSED.
        if (value != SQL_PARAM_DIAG_UNAVAILABLE && value != SQL_PARAM_ERROR && value != SQL_PARAM_SUCCESS_WITH_INFO)
        {
            value = SQL_PARAM_SUCCESS;
        }
        break;
    case kParameterSetSucceededWithInfo:
        if (value != SQL_PARAM_ERROR && value != SQL_PARAM_DIAG_UNAVAILABLE)
        {
            value = SQL_PARAM_SUCCESS_WITH_INFO;
        }
        break;
    case kParameterSetUnused:
        // Unlike success, this also replaces a warning or unavailable diagnostics.
        if (value != SQL_PARAM_ERROR)
        {
            value = SQL_PARAM_UNUSED;
        }
        break;
    case kParameterSetDiagUnavailable:
        if (value != SQL_PARAM_ERROR)
        {
            value = SQL_PARAM_DIAG_UNAVAILABLE;
        }
        break;
    default:
        // kParameterSetFailed ends here and overrides whatever the row held.
        value = SQL_PARAM_ERROR;
        break;
    }
}
} // namespace Orvane::ODBC
