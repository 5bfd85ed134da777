// libFuzzer entry over the SQL scanner, parser and generators (see tests/fuzz/CMakeLists.txt).
#include "SqlFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Orvane::SQLEngine::Fuzzing::FuzzSqlOnce(data, size);
    return 0;
}
