// The number of the library's own threads alive in this process (they are named "orvane-...").
#pragma once

#include <dirent.h>
#include <fstream>
#include <string>

namespace OrvaneTest
{
inline int OrvaneThreadCount()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task"))
    {
        while (dirent* entry = ::readdir(dir))
        {
            if (entry->d_name[0] == '.')
            {
                continue;
            }
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            count += name.rfind("orvane-", 0) == 0;
        }
        ::closedir(dir);
    }
    return count;
}
} // namespace OrvaneTest
