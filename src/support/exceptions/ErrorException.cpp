/*
 * Carries an error as a message key until a message source turns it into text. m_message holds the
 * key first and the finished text later, and m_isMessageBuilt tells which. GetMessageText calls
 * LoadMessage when the text is still missing, and LoadMessage swaps the key for the text and takes
 * over the source's native code unless the exception has its own. ToString needs no source and
 * prints the raw fields instead. The two static functions rethrow the exception in flight to find
 * its type.
 */
#include "support/exceptions/ErrorException.h"

#include "support/exceptions/IMessageSource.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace Orvane::Support
{
// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise stay local to this unit.
const char* const kNullMessageSourceText = "Cannot create a message with a NULL message source";

namespace
{
// A double quote, the text with each double quote escaped by a backslash, a double quote.
void AppendQuoted(std::u16string& out, const orvane_wstring& text)
{
    out += u'"';
    const char16_t* p = text.GetBuffer();
    for (std::int32_t i = 0; i < text.GetLength(); ++i)
    {
        // Only the quote is escaped, so a"b comes out as "a\"b" while a backslash in the text is
        // copied unchanged.
        if (p[i] == u'"')
        {
            out += u'\\';
        }
        out += p[i];
    }
    out += u'"';
}

// Each char becomes one UTF-16 code unit with no decoding, so the text passed in must be plain
// ASCII.
void AppendAscii(std::u16string& out, std::string_view text)
{
    out.append(text.begin(), text.end());
}

// -1 is the constructors' default for a row or column that was not given; 0 is printed as a
// number.
void AppendNumberOrUnknown(std::u16string& out, std::int32_t value)
{
    AppendAscii(out, value == -1 ? std::string("UNKNOWN") : std::to_string(value));
}

// " MessageParameters=[" the quoted parameters joined with ", " "]".
void AppendParameters(std::u16string& out, const MessageParameters& params)
{
    AppendAscii(out, " MessageParameters=[");
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        if (i != 0)
        {
            AppendAscii(out, ", ");
        }
        AppendQuoted(out, params[i]);
    }
    out += u']';
}
} // namespace

// The text is final here: m_isMessageBuilt starts true, so GetMessageText returns it without
// touching the message source, which may then be null.
ErrorException::ErrorException(DiagState diagState, const orvane_wstring& messageText, std::int32_t rowNumber,
                               std::int32_t columnNumber)
    : m_diagState(diagState), m_componentId(NO_COMPONENT), m_nativeErrorCode(-1), m_message(messageText),
      m_rowNumber(rowNumber), m_columnNumber(columnNumber), m_isMessageBuilt(true)
{
}

ErrorException::ErrorException(DiagState diagState, std::int32_t componentId, const orvane_wstring& messageKey,
                               std::int32_t rowNumber, std::int32_t columnNumber)
    : m_diagState(diagState), m_componentId(componentId), m_nativeErrorCode(0), m_message(messageKey),
      m_rowNumber(rowNumber), m_columnNumber(columnNumber)
{
}

ErrorException::ErrorException(DiagState diagState, std::int32_t componentId, const orvane_wstring& messageKey,
                               const MessageParameters& msgParams, std::int32_t rowNumber,
                               std::int32_t columnNumber)
    : m_diagState(diagState), m_componentId(componentId), m_nativeErrorCode(0), m_message(messageKey),
      m_msgParams(msgParams), m_rowNumber(rowNumber), m_columnNumber(columnNumber), m_hasParameters(true)
{
}

// A delegating constructor cannot initialize members itself, so the custom state is assigned in
// the body. DIAG_GENERAL_ERROR stays as the diagnostic state beside it.
ErrorException::ErrorException(const SqlState& customState, const orvane_wstring& messageText,
                               std::int32_t rowNumber, std::int32_t columnNumber)
    : ErrorException(DIAG_GENERAL_ERROR, messageText, rowNumber, columnNumber)
{
    m_customState = customState;
}

ErrorException::ErrorException(const SqlState& customState, std::int32_t componentId,
                               const orvane_wstring& messageKey, std::int32_t rowNumber, std::int32_t columnNumber)
    : ErrorException(DIAG_GENERAL_ERROR, componentId, messageKey, rowNumber, columnNumber)
{
    m_customState = customState;
}

ErrorException::ErrorException(const SqlState& customState, std::int32_t componentId,
                               const orvane_wstring& messageKey, const MessageParameters& msgParams,
                               std::int32_t rowNumber, std::int32_t columnNumber)
    : ErrorException(DIAG_GENERAL_ERROR, componentId, messageKey, msgParams, rowNumber, columnNumber)
{
    m_customState = customState;
}

orvane_wstring ErrorException::GetMessageText(DSI::IMessageSource* messageSource, const std::string& locale)
{
    if (!m_isMessageBuilt)
    {
        LoadMessage(messageSource, locale);
        // LoadMessage runs first even without a source because it also sets the native code to -1.
        // The notice is returned but not stored, so m_message is still the key.
        if (messageSource == nullptr)
        {
            return orvane_wstring(kNullMessageSourceText);
        }
    }
    return m_message;
}

void ErrorException::LoadMessage(DSI::IMessageSource* messageSource, const std::string& locale)
{
    if (messageSource == nullptr)
    {
        // The key stays: overwriting it with the notice would lose the message for good.
        if (!m_hasOwnNativeErrorCode)
        {
            m_nativeErrorCode = -1;
        }
        return;
    }
    // The source reads m_message as the key during the call, so the text goes into a local. If the
    // source throws, the key and the flags are unchanged.
    orvane_wstring text;
    std::int32_t nativeErrorCode = -1;
    if (m_hasParameters)
    {
        messageSource->LoadMessage(locale, m_message, m_componentId, m_msgParams, text, nativeErrorCode);
        // The code is still -1 after the call, so the parameters are added to keep them visible.
        // Text T with parameters a and b becomes T MessageParameters=["a", "b"].
        if (nativeErrorCode == -1)
        {
            std::u16string params;
            AppendParameters(params, m_msgParams);
            text += orvane_wstring(params);
        }
    }
    else
    {
        messageSource->LoadMessage(locale, m_message, m_componentId, text, nativeErrorCode);
    }
    m_message = std::move(text);
    if (!m_hasOwnNativeErrorCode)
    {
        m_nativeErrorCode = nativeErrorCode;
    }
    // From here on GetMessageText skips the source, which keeps the finished text from being
    // looked up as a key.
    m_isMessageBuilt = true;
}

orvane_wstring ErrorException::ToString() const
{
    if (m_isMessageBuilt)
    {
        return m_message;
    }
    std::u16string out;
    AppendAscii(out, "Unformatted ErrorException: {MessageKey=");
    AppendQuoted(out, m_message);
    AppendAscii(out, " ComponentID=" + std::to_string(m_componentId) + "' RowNumber=");
    AppendNumberOrUnknown(out, m_rowNumber);
    AppendAscii(out, " ColumnNumber=");
    AppendNumberOrUnknown(out, m_columnNumber);
    if (m_customState.IsSet())
    {
        AppendAscii(out, " CustomState=");
        AppendQuoted(out, orvane_wstring(std::string(m_customState.GetState())));
    }
    else
    {
        AppendAscii(out, " DiagState=" + std::to_string(m_diagState));
    }
    if (m_hasParameters)
    {
        AppendParameters(out, m_msgParams);
    }
    out += u'}';
    return orvane_wstring(out);
}

// The bare throw needs an exception in flight; without one the program terminates. ErrorException
// does not derive from std::exception, so it needs a handler of its own.
orvane_wstring ErrorException::GetCurrentExceptionMessage(DSI::IMessageSource* messageSource,
                                                          const std::string& locale)
{
    try
    {
        throw;
    }
    catch (ErrorException& e)
    {
        // Without a source GetMessageText could give only the notice for an unbuilt message, while
        // ToString still shows the key and parameters.
        return messageSource != nullptr ? e.GetMessageText(messageSource, locale) : e.ToString();
    }
    catch (const std::exception& e)
    {
        return orvane_wstring(e.what());
    }
    catch (const std::string& text)
    {
        return orvane_wstring(text);
    }
    catch (const std::u16string& text)
    {
        return orvane_wstring(text);
    }
    catch (const orvane_wstring& text)
    {
        return text;
    }
    catch (const char* text)
    {
        return orvane_wstring(text);
    }
    catch (const char16_t* text)
    {
        return orvane_wstring(text);
    }
    catch (...)
    {
        return orvane_wstring("Unknown exception.");
    }
}

ErrorException ErrorException::CreateFromCurrentException()
{
    try
    {
        throw;
    }
    catch (const ErrorException& e)
    {
        // The copy is a plain ErrorException: a subclass loses its type but keeps the state, key,
        // parameters and position.
        return e;
    }
    catch (...)
    {
        // The exception is still in flight inside this handler, so the nested call can rethrow it.
        // The null source does not matter, as an ErrorException was caught above.
        return ErrorException(DIAG_GENERAL_ERROR, NO_COMPONENT, GetCurrentExceptionMessage(nullptr, std::string()));
    }
}
} // namespace Orvane::Support
