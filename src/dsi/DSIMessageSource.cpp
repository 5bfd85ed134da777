/*
 * Fetches message texts from the manager and puts parameters in place of their %n% placeholders.
 * The LoadMessage overloads and GetNativeErrorCode all end in the manager's GetErrorMessage; only
 * the overloads with parameters go on to GetParameterizedMessage, which walks the text with
 * GetParameterIndex. The constructor registers the object as a setting listener, and m_listening
 * records whether that worked, so that StopListening undoes it at most once. A setting change only
 * marks the manager stale.
 */
#include "dsi/DSIMessageSource.h"

#include "dsi/LocaleName.h"
#include "dsi/MessageLog.h"
#include "support/numbers/NumberConverter.h"
#include "support/settings/OrvaneSettingReader.h"

namespace Orvane::DSI
{
using namespace Support;

namespace
{
constexpr const char* kMessagesPathSetting = "ERRORMESSAGESPATH";

// Builds the argument list for the error log: "a" and "b" become "a, b".
std::string JoinParameters(const std::vector<orvane_wstring>& parameters)
{
    std::string joined;
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        joined += (i == 0 ? "" : ", ") + parameters[i].GetAsUTF8();
    }
    return joined;
}
} // namespace

DSIMessageSource::DSIMessageSource()
{
    SetVendorName(orvane_wstring(u"Orvane"));
    if (OrvaneSettingReader::IsInitialized())
    {
        try
        {
            // The reader is handed a plain pointer to this object, so the destructor has to
            // unregister it. The flag is set only once the call has returned; if it throws, the
            // object works on without hearing of setting changes.
            OrvaneSettingReader::RegisterListener(this, kMessagesPathSetting);
            m_listening = true;
        }
        catch (...)
        {
            m_listening = false;
        }
    }
}

DSIMessageSource::~DSIMessageSource()
{
    StopListening();
}

void DSIMessageSource::StopListening() noexcept
{
    // The exchange lets one caller through: after a stop at shutdown the destructor finds false
    // and leaves the setting reader alone.
    if (m_listening.exchange(false))
    {
        try
        {
            OrvaneSettingReader::UnregisterListener(this, kMessagesPathSetting);
        }
        catch (...)
        {
            // The reader was replaced meanwhile: nothing of ours is registered with it.
        }
    }
}

void DSIMessageSource::SettingChanged(const std::string&, const std::string&, const std::string&)
{
    // Called under the setting reader's lock: the caches are dropped by the next lookup, which
    // takes the manager's lock without holding the reader's.
    m_manager.MarkStale();
}

void DSIMessageSource::SetVendorName(const orvane_wstring& vendorName)
{
    m_manager.SetVendorName(vendorName);
}

void DSIMessageSource::RegisterMessages(const std::string& fileBase, std::int32_t componentId)
{
    m_manager.RegisterMessages(orvane_wstring(fileBase), {componentId});
}

std::int32_t DSIMessageSource::GetNativeErrorCode(const orvane_wstring& key, std::int32_t componentId)
{
    orvane_wstring text;
    std::int32_t nativeErrorCode = -1;
    m_manager.GetErrorMessage(kDefaultLocale, key, componentId, text, nativeErrorCode);
    return nativeErrorCode;
}

void DSIMessageSource::LoadMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                                   const std::vector<orvane_wstring>& parameters, orvane_wstring& text,
                                   std::int32_t& nativeErrorCode)
{
    m_manager.GetErrorMessage(locale, key, componentId, text, nativeErrorCode);
    // -1 marks a retrieval-error text, which is no message template: it goes out as it is, without
    // a placeholder search or warnings about unused parameters.
    if (nativeErrorCode != -1)
    {
        text = GetParameterizedMessage(text, parameters);
    }
}

void DSIMessageSource::LoadMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                                   const std::vector<orvane_wstring>& parameters, orvane_wstring& text)
{
    std::int32_t nativeErrorCode = -1;
    LoadMessage(locale, key, componentId, parameters, text, nativeErrorCode);
}

void DSIMessageSource::LoadMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                                   orvane_wstring& text, std::int32_t& nativeErrorCode)
{
    m_manager.GetErrorMessage(locale, key, componentId, text, nativeErrorCode);
}

void DSIMessageSource::LoadMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                                   orvane_wstring& text)
{
    std::int32_t nativeErrorCode = -1;
    LoadMessage(locale, key, componentId, text, nativeErrorCode);
}

// For "Row %2% bad" and start 0 the signs are at 4 and 6, the text between them is "2" and the
// result is 1. "%0%" gives -1 just as a non-number does, so the caller must look at tokenEnd, not
// at the result, to learn whether a closed pair was found.
std::int32_t DSIMessageSource::GetParameterIndex(const orvane_wstring& text, std::int32_t start,
                                                 std::int32_t& tokenStart, std::int32_t& tokenEnd)
{
    tokenStart = text.IsNull() ? -1 : text.Find(orvane_wstring(u"%"), start);
    if (tokenStart < 0)
    {
        tokenStart = tokenEnd = -1;
        return -1;
    }
    tokenEnd = text.Find(orvane_wstring(u"%"), tokenStart + 1);
    const orvane_wstring number =
        tokenEnd < 0 ? orvane_wstring(u"") : text.Substr(tokenStart + 1, tokenEnd - tokenStart - 1);
    try
    {
        return NumberConverter::ConvertWStringToInt32(number) - 1;
    }
    catch (...)
    {
        return -1;
    }
}

orvane_wstring DSIMessageSource::GetParameterizedMessage(const orvane_wstring& text,
                                                         const std::vector<orvane_wstring>& parameters)
{
    try
    {
        // The text up to the first ')' identifies the message in the warnings; without a ')' that
        // part of the warning is empty.
        const std::int32_t headEnd = text.Find(orvane_wstring(u")"));
        const std::string head = headEnd < 0 ? std::string() : text.Substr(0, headEnd + 1).GetAsUTF8();
        std::vector<bool> used(parameters.size(), false);
        orvane_wstring result(u"");
        std::int32_t position = 0;
        const auto count = static_cast<std::int32_t>(parameters.size());
        // Everything before position has been dealt with, and each round either ends the loop or
        // moves position forward. The search runs over the original text only, so a '%' inside an
        // inserted parameter is never read as a placeholder.
        while (position != -1)
        {
            std::int32_t tokenStart = -1;
            std::int32_t tokenEnd = -1;
            const std::int32_t index = GetParameterIndex(text, position, tokenStart, tokenEnd);
            // Either no '%' is left or the last one has no partner: the rest is copied unchanged.
            if (tokenEnd < 0)
            {
                result += text.Substr(position);
                position = -1;
            }
            else if (index >= 0 && index < count)
            {
                result += text.Substr(position, tokenStart - position);
                result += parameters[static_cast<std::size_t>(index)];
                // A repeated parameter is still inserted. The index logged is 0-based, so %1% is
                // reported as 0.
                if (used[static_cast<std::size_t>(index)])
                {
                    LogMessageWarning("DSIMessageSource", "GetParameterizedMessage",
                                      "The parameter with index = %i has been used multiple times in error message %s.",
                                      index, head.c_str());
                }
                used[static_cast<std::size_t>(index)] = true;
                position = tokenEnd + 1;
            }
            else if (index == -1)
            {
                // No number between the signs: the text stays, and the second '%' may open the next
                // placeholder.
                result += text.Substr(position, tokenEnd - position);
                // In "100% of %1%" the first pair encloses " of ": "100% of " is copied and the
                // search resumes at the second '%', which then opens %1%. Resuming behind it would
                // miss that placeholder.
                position = tokenEnd;
            }
            else
            {
                // With two parameters, %5% gives index 4 and stays in the text with both its
                // signs. A negative number such as %-3% gives -4 and ends up here too.
                result += text.Substr(position, tokenEnd + 1 - position);
                position = tokenEnd + 1;
                LogMessageWarning("DSIMessageSource", "GetParameterizedMessage",
                                  "The parameter with index = %i is out of range in error message %s.", index,
                                  head.c_str());
            }
        }
        for (std::size_t i = 0; i < used.size(); ++i)
        {
            if (!used[i])
            {
                LogMessageWarning("DSIMessageSource", "GetParameterizedMessage",
                                  "The parameter with index = %i has not been used in error message %s.",
                                  static_cast<int>(i), head.c_str());
            }
        }
        return result;
    }
    catch (...)
    {
        // A failure above discards the partly built result: the caller gets the original text,
        // placeholders included.
        const std::string textUtf8 = text.GetAsUTF8();
        const std::string joined = JoinParameters(parameters);
        LogMessageError("DSIMessageSource", "GetParameterizedMessage",
                        "Unknown error occurred while generating the parameterized error message for error message "
                        "\"%s\" with arguments [%s].",
                        textUtf8.c_str(), joined.c_str());
        return text;
    }
}
} // namespace Orvane::DSI
