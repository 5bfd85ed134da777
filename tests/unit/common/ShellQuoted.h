// A word of a command line that popen or system hand to /bin/sh: a path with a space (a clone in
// "My Projects", a temporary folder of the user's own) or a quote stays one word.
#pragma once

#include <string>
#include <string_view>

namespace OrvaneTest
{
inline std::string ShellQuoted(std::string_view word)
{
    std::string quoted = "'";
    for (const char c : word)
    {
        if (c == '\'')
        {
            quoted += "'\\''";
        }
        else
        {
            quoted += c;
        }
    }
    return quoted + "'";
}
} // namespace OrvaneTest
