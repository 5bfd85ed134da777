// libFuzzer entry over the text and number conversions (see tests/fuzz/CMakeLists.txt).
#include "TextNumberFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        Orvane::Support::Fuzzing::FuzzTextAndNumbersOnce(data, size);
    }
    catch (const Orvane::Support::Fuzzing::FuzzFinding& finding)
    {
        std::fprintf(stderr, "finding: %s\n", finding.what());
        std::abort();
    }
    return 0;
}
