// Where a conversion result is reported: the diagnostics of an ODBC handle. Each operation posts
// one record; the row number always comes before the column number.
#pragma once

#include "support/exceptions/DiagState.h"
#include "support/exceptions/ErrorException.h"
#include "support/exceptions/SqlState.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::Support
{
// Collects the outcome of conversions as diagnostic records, through overloads that differ in how
// the state and the message are given. The PostError and PostWarning calls pass a message key with
// a component id, while the text calls pass a finished message with its native code. Row and
// column are both plain 32-bit integers, so swapped arguments still compile.
class IDiagnosticSink
{
public:
    virtual ~IDiagnosticSink() = default;

    virtual void PostError(DiagState state, std::int32_t componentId, const orvane_wstring& messageKey,
                           std::int32_t rowNumber, std::int32_t columnNumber) = 0;
    // The parameters belong to the message that the key names; the overload without them suits a
    // fixed message.
    virtual void PostError(DiagState state, std::int32_t componentId, const orvane_wstring& messageKey,
                           const MessageParameters& msgParams, std::int32_t rowNumber,
                           std::int32_t columnNumber) = 0;
    virtual void PostError(const SqlState& state, std::int32_t componentId, const orvane_wstring& messageKey,
                           std::int32_t rowNumber, std::int32_t columnNumber) = 0;
    virtual void PostError(const SqlState& state, std::int32_t componentId, const orvane_wstring& messageKey,
                           const MessageParameters& msgParams, std::int32_t rowNumber,
                           std::int32_t columnNumber) = 0;
    // A finished message text with its native error code.
    virtual void PostErrorText(const SqlState& state, std::int32_t nativeError,
                               const orvane_wstring& messageText, std::int32_t rowNumber,
                               std::int32_t columnNumber) = 0;
    virtual void PostErrorText(DiagState state, std::int32_t nativeError, const orvane_wstring& messageText,
                               std::int32_t rowNumber, std::int32_t columnNumber) = 0;
    // Warnings take a DiagState only and have no overload with message parameters, so a warning
    // with variable parts has to be formatted by the caller and posted here.
    virtual void PostWarningText(DiagState state, std::int32_t nativeError, const orvane_wstring& messageText,
                                 std::int32_t rowNumber, std::int32_t columnNumber) = 0;
    virtual void PostWarning(DiagState state, std::int32_t componentId, const orvane_wstring& messageKey,
                             std::int32_t rowNumber, std::int32_t columnNumber) = 0;
};
} // namespace Orvane::Support
