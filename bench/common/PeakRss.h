// The process's peak resident set in MiB, and a reset of it (Linux: clear_refs 5), for the
// benchmarks that report the memory a case needed.
#pragma once

#include <fstream>
#include <string>

namespace OrvaneBench
{
inline double PeakRssMib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
        {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

inline void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
} // namespace OrvaneBench
