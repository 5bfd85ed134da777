#include "support/platform/ModuleDirectory.h"

#include "support/platform/threading/CriticalSection.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>

namespace Orvane::Support
{
namespace
{
struct ModuleDirectoryCache
{
    CriticalSection lock;
    orvane_wstring directory; // null until computed
    std::string bytes;
};

ModuleDirectoryCache& Cache()
{
    static ModuleDirectoryCache cache;
    return cache;
}

struct FreeDeleter
{
    void operator()(char* p) const { std::free(p); }
};

// The cache, filled on first use from the module's path.
ModuleDirectoryCache& LoadedCache(const void* moduleHandle)
{
    ModuleDirectoryCache& cache = Cache();
    CriticalSectionLock lock(cache.lock);
    if (cache.directory.IsNull())
    {
        Dl_info info{};
        if (moduleHandle != nullptr && ::dladdr(moduleHandle, &info) != 0 && info.dli_fname != nullptr)
        {
            // The main program is named as it was started (argv[0]), which has no folder when it was
            // found on PATH; the kernel knows its file.
            const char* name =
                std::strchr(info.dli_fname, '/') != nullptr ? info.dli_fname : "/proc/self/exe";
            // realpath sizes its own buffer, so no path is cut short.
            const std::unique_ptr<char, FreeDeleter> full(::realpath(name, nullptr));
            const std::string path = full != nullptr ? std::string(full.get()) : std::string(info.dli_fname);
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos)
            {
                cache.bytes = path.substr(0, slash + 1);
                cache.directory = orvane_wstring(cache.bytes);
            }
        }
    }
    return cache;
}
} // namespace

const orvane_wstring& GetModuleDirectory(const void* moduleHandle)
{
    ModuleDirectoryCache& cache = LoadedCache(moduleHandle);
    CriticalSectionLock lock(cache.lock);
    static const orvane_wstring empty(std::string{});
    return cache.directory.IsNull() ? empty : cache.directory;
}

std::string GetModuleDirectoryBytes(const void* moduleHandle)
{
    ModuleDirectoryCache& cache = LoadedCache(moduleHandle);
    CriticalSectionLock lock(cache.lock);
    return cache.bytes;
}

bool IsRelativePath(const orvane_wstring& path)
{
    return path.IsEmpty() || path.GetBuffer()[0] != u'/';
}

bool IsRelativePath(const std::string& path)
{
    return path.empty() || path.front() != '/';
}
} // namespace Orvane::Support
