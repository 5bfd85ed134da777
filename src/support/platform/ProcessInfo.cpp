#include "support/platform/ProcessInfo.h"

#include "support/files/SystemErrorText.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Orvane::Support
{
orvane_wstring GetApplicationPath()
{
    // The link's length is unknown in advance: grow the buffer until the whole path fits.
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
        {
            return orvane_wstring(std::string{});
        }
        if (static_cast<std::size_t>(n) < buffer.size())
        {
            return orvane_wstring(buffer.data(), n);
        }
        buffer.resize(buffer.size() * 2);
    }
}

orvane_wstring GetCurrentUserName()
{
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
    {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr || found->pw_name == nullptr)
    {
        const orvane_wstring text = error != 0 ? GetErrorMessage(error) : orvane_wstring("no such user");
        ORVANE_TRACE_ERROR("Failed to retrieve username (Error: %s); using empty string instead",
                           text.GetAsUTF8().c_str());
        return orvane_wstring(std::string{});
    }
    return orvane_wstring(std::string(found->pw_name));
}

orvane_wstring GetCurrentProcessIdString()
{
    return NumberConverter::ConvertInt32ToWString(::getpid());
}
} // namespace Orvane::Support

#include <sys/syscall.h>

namespace Orvane::Support
{
unsigned long GetCurrentThreadNumber() noexcept
{
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

// The platform object's process questions live here, with the services that answer them.
orvane_wstring Platform::GetApplicationPath()
{
    return Support::GetApplicationPath();
}

orvane_wstring Platform::GetCurrentUserName()
{
    return Support::GetCurrentUserName();
}

orvane_wstring Platform::GetCurrentProcessIdString()
{
    return Support::GetCurrentProcessIdString();
}
} // namespace Orvane::Support
