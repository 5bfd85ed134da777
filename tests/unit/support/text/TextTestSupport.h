// Helpers shared by the text-layer tests.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "support/text/Platform.h"

#include <functional>
#include <string>

namespace Orvane::Support::Testing
{
// The message key of the exception the call throws; "" when it throws nothing of ours.
inline std::string ThrownKey(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "";
}

// Starts the platform for one test and stops it again, so that tests see both the converter
// path and the ICU fallback of platform-less wide strings.
class PlatformScope
{
public:
    PlatformScope() : m_platform(*Platform::InitializePlatform()) {}
    ~PlatformScope() { Platform::UninitializePlatform(); }
    Platform& Get() const { return m_platform; }

private:
    Platform& m_platform;
};

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
    {
        out.push_back(static_cast<char>(v));
    }
    return out;
}
} // namespace Orvane::Support::Testing
