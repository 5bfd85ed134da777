// The proxy variables of the environment as a test gives them, for as long as the object lives.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace OrvaneTest
{
inline constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                                  "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// The variables as given, the other proxy variables unset; the saved ones come back at the end.
class ProxyEnvironment
{
public:
    explicit ProxyEnvironment(const std::map<std::string, std::string>& variables)
    {
        for (const char* name : kProxyVariables)
        {
            const char* value = std::getenv(name);
            m_saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        for (const auto& [name, value] : variables)
        {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ProxyEnvironment()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
            {
                ::setenv(name.c_str(), value->c_str(), 1);
            }
            else
            {
                ::unsetenv(name.c_str());
            }
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};
} // namespace OrvaneTest
