#include "vazedez/client/QNDialectMemory.h"

#include <map>
#include <mutex>

namespace Orvane::Vazedez
{
namespace
{
struct Memory
{
    std::mutex lock;
    std::map<std::string, std::size_t> dialects;
};

Memory& TheMemory()
{
    static Memory memory;
    return memory;
}
} // namespace

std::optional<std::size_t> RecallDialect(const std::string& endpoint)
{
    Memory& memory = TheMemory();
    const std::lock_guard<std::mutex> guard(memory.lock);
    const auto found = memory.dialects.find(endpoint);
    if (found == memory.dialects.end())
    {
        return std::nullopt;
    }
    return found->second;
}

void RememberDialect(const std::string& endpoint, std::size_t dialect)
{
    Memory& memory = TheMemory();
    const std::lock_guard<std::mutex> guard(memory.lock);
    memory.dialects[endpoint] = dialect;
}

void ForgetDialects()
{
    Memory& memory = TheMemory();
    const std::lock_guard<std::mutex> guard(memory.lock);
    memory.dialects.clear();
}
} // namespace Orvane::Vazedez
