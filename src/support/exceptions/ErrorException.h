// Base of every exception of the system. It carries no finished text until asked: a diagnostic
// state (or a custom SQLSTATE), the component whose message files hold the text, a message key with
// parameters, and the row and column concerned. The text is built late, from a message source.
#pragma once

#include "support/exceptions/DiagState.h"
#include "support/exceptions/SqlState.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::DSI
{
class IMessageSource;
}

namespace Orvane::Support
{
// Components whose message files hold the keys; 0 means the message is already text.
enum ComponentId : std::int32_t
{
    NO_COMPONENT = 0,
    ODBC_ERROR = 1,
    DSI_ERROR = 2,
    SUPPORT_ERROR = 3,
    SQLENGINE_ERROR = 4,
};

using MessageParameters = std::vector<orvane_wstring>;

class ErrorException
{
public:
    ErrorException(DiagState diagState, const orvane_wstring& messageText, std::int32_t rowNumber = -1,
                   std::int32_t columnNumber = -1);
    ErrorException(DiagState diagState, std::int32_t componentId, const orvane_wstring& messageKey,
                   std::int32_t rowNumber = -1, std::int32_t columnNumber = -1);
    ErrorException(DiagState diagState, std::int32_t componentId, const orvane_wstring& messageKey,
                   const MessageParameters& msgParams, std::int32_t rowNumber = -1, std::int32_t columnNumber = -1);
    ErrorException(const SqlState& customState, const orvane_wstring& messageText, std::int32_t rowNumber = -1,
                   std::int32_t columnNumber = -1);
    ErrorException(const SqlState& customState, std::int32_t componentId, const orvane_wstring& messageKey,
                   std::int32_t rowNumber = -1, std::int32_t columnNumber = -1);
    ErrorException(const SqlState& customState, std::int32_t componentId, const orvane_wstring& messageKey,
                   const MessageParameters& msgParams, std::int32_t rowNumber = -1, std::int32_t columnNumber = -1);

    ErrorException(const ErrorException&) = default;
    ErrorException(ErrorException&&) noexcept = default;
    ErrorException& operator=(const ErrorException&) = default;
    ErrorException& operator=(ErrorException&&) noexcept = default;
    virtual ~ErrorException() = default;

    DiagState GetDiagState() const noexcept { return m_diagState; }
    const SqlState& GetCustomState() const noexcept { return m_customState; }
    std::int32_t GetComponentId() const noexcept { return m_componentId; }
    std::int32_t GetNativeErrorCode() const noexcept { return m_nativeErrorCode; }
    std::int32_t GetRowNumber() const noexcept { return m_rowNumber; }
    std::int32_t GetColumnNumber() const noexcept { return m_columnNumber; }
    const MessageParameters& GetMessageParameters() const noexcept { return m_msgParams; }
    bool HasParameters() const noexcept { return m_hasParameters; }
    bool IsMessageBuilt() const noexcept { return m_isMessageBuilt; }
    // The message key until the message is built, then the finished text.
    const orvane_wstring& GetMessageKeyOrText() const noexcept { return m_message; }

    // A native code of the exception's own (a server's error code) that building the message
    // keeps instead of the message table's.
    void SetNativeErrorCode(std::int32_t code) noexcept
    {
        m_nativeErrorCode = code;
        m_hasOwnNativeErrorCode = true;
    }

    // The finished text; builds it from the message source on first use.
    orvane_wstring GetMessageText(DSI::IMessageSource* messageSource, const std::string& locale);

    // Turns the key into text through the message source. Without a source the key is kept, so a
    // later call with a source can still build the message.
    void LoadMessage(DSI::IMessageSource* messageSource, const std::string& locale);

    orvane_wstring ToString() const;

    // Only inside a catch block: the text of the exception in flight.
    static orvane_wstring GetCurrentExceptionMessage(DSI::IMessageSource* messageSource, const std::string& locale);

    // Only inside a catch block: the exception in flight as an ErrorException.
    static ErrorException CreateFromCurrentException();

private:
    DiagState m_diagState;
    SqlState m_customState;
    std::int32_t m_componentId;
    std::int32_t m_nativeErrorCode;
    orvane_wstring m_message;
    MessageParameters m_msgParams;
    std::int32_t m_rowNumber;
    std::int32_t m_columnNumber;
    bool m_hasParameters = false;
    bool m_isMessageBuilt = false;
    bool m_hasOwnNativeErrorCode = false;
};

// The text of a message that cannot be built because no message source was given.
extern const char* const kNullMessageSourceText;
} // namespace Orvane::Support
