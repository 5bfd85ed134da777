// The number of the library's own threads alive in this process (they are named "orvane-...").
#pragma once

#include <dirent.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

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

// The count once joined threads are gone. A join returns when the thread's id is cleared, a
// moment before the kernel takes the thread out of /proc/self/task; on a loaded machine that
// moment is visible. A thread still running stays counted after the wait.
inline int OrvaneThreadCountAfterJoin(int expected)
{
    int count = OrvaneThreadCount();
    for (int waited = 0; count > expected && waited < 1000; ++waited)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = OrvaneThreadCount();
    }
    return count;
}
} // namespace OrvaneTest
