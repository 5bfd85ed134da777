// Builds one table before the platform and one after it at load, and writes what it sees at
// each step, and at unload, to the file named by ORVANE_LOAD_TIME_LOG.
#include "support/platform/LoadTimeConstants.h"
#include "support/platform/LoadTimeInitializer.h"
#include "support/text/Platform.h"
#include "support/text/orvane_wstring.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Orvane::Support;

namespace
{
void Log(const std::string& line)
{
    const char* path = std::getenv("ORVANE_LOAD_TIME_LOG");
    if (std::FILE* file = path != nullptr ? std::fopen(path, "a") : nullptr)
    {
        std::fprintf(file, "%s platforms=%d\n", line.c_str(), Platform::GetInitializeCount());
        std::fclose(file);
    }
}

const orvane_wstring& DriverName()
{
    static const orvane_wstring name("Caf\xC3\xA9 \xE6\x9D\xB1");
    return name;
}

void BuildDriverTables()
{
    DriverName();
    Log("build driver");
}

void BuildOdbcTables()
{
    const bool same = DriverName() == orvane_wstring("Caf\xC3\xA9 \xE6\x9D\xB1") &&
                      LoadTimeConstants::NegativeInfinityText() == orvane_wstring("-INFINITY");
    Log(std::string("build odbc same=") + (same ? "1" : "0"));
}

void DestroyOdbcTables()
{
    Log("destroy odbc");
}

void DestroyDriverTables()
{
    Log("destroy driver");
}

const LoadTimeInitializer s_load({
    {LoadStage::kODBC, &BuildOdbcTables, &DestroyOdbcTables},
    {LoadStage::kDriver, &BuildDriverTables, &DestroyDriverTables},
});
} // namespace
