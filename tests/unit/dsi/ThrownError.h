// The error a call throws as comparable text: "Key" or "Key:p1,p2" (parameters in UTF-8), "" when
// the call returns normally.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <functional>
#include <string>

namespace OrvaneTest
{
inline std::string ErrorText(const Orvane::Support::ErrorException& e)
{
    std::string text = e.GetMessageKeyOrText().GetAsUTF8();
    const char* separator = ":";
    for (const Orvane::Support::orvane_wstring& parameter : e.GetMessageParameters())
    {
        text += separator + parameter.GetAsUTF8();
        separator = ",";
    }
    return text;
}

inline std::string ThrownError(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Orvane::Support::ErrorException& e)
    {
        return ErrorText(e);
    }
    return "";
}
} // namespace OrvaneTest
