// The names a linker version script lists for export: each "name;" line of letters and digits
// (the "local: *;" wildcard is no name).
#pragma once

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace OrvaneTest
{
inline std::vector<std::string> VersionScriptNames(const std::string& path)
{
    std::vector<std::string> names;
    std::ifstream script(path);
    std::string line;
    while (std::getline(script, line))
    {
        const std::size_t first = line.find_first_not_of(' ');
        const std::size_t semicolon = line.find(';');
        if (first == std::string::npos || semicolon == std::string::npos || semicolon <= first)
        {
            continue;
        }
        std::string name = line.substr(first, semicolon - first);
        if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
        {
            names.push_back(name);
        }
    }
    return names;
}
} // namespace OrvaneTest
