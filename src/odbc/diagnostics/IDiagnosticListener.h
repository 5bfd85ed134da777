// The posting side of a handle's diagnostics: what the ODBC layer and the data store interface's
// objects post errors and warnings into. It extends the conversion results' sink with the
// operations that take an exception, a custom SQLSTATE with a key, or a warning text, and with the
// locale of the texts.
#pragma once

#include "support/typed_data/IDiagnosticSink.h"

#include <string>

namespace Orvane::ODBC
{
class IDiagnosticListener : public Support::IDiagnosticSink
{
public:
    using Support::IDiagnosticSink::PostError;
    using Support::IDiagnosticSink::PostErrorText;
    using Support::IDiagnosticSink::PostWarning;
    using Support::IDiagnosticSink::PostWarningText;

    virtual std::string GetLocale() = 0;
    virtual void PostError(Support::ErrorException& exception) = 0;
    virtual void PostWarningText(const Support::SqlState& state, std::int32_t nativeError,
                                 const Support::orvane_wstring& messageText, std::int32_t rowNumber,
                                 std::int32_t columnNumber) = 0;
    virtual void PostWarning(Support::ErrorException& exception, const Support::SqlState& state) = 0;
    virtual void PostWarning(Support::ErrorException& exception, Support::DiagState state) = 0;
    virtual void PostWarning(const Support::SqlState& state, std::int32_t componentId,
                             const Support::orvane_wstring& messageKey, const Support::MessageParameters& msgParams,
                             std::int32_t rowNumber, std::int32_t columnNumber) = 0;
    virtual void PostWarning(Support::DiagState state, std::int32_t componentId,
                             const Support::orvane_wstring& messageKey, const Support::MessageParameters& msgParams,
                             std::int32_t rowNumber, std::int32_t columnNumber) = 0;
    virtual void PostWarning(const Support::SqlState& state, std::int32_t componentId,
                             const Support::orvane_wstring& messageKey, std::int32_t rowNumber,
                             std::int32_t columnNumber) = 0;
    virtual void SetLocale(const std::string& locale) = 0;
};
} // namespace Orvane::ODBC
