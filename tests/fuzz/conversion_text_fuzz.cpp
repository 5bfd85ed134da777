// libFuzzer entry over the text parsers of the conversion kernels (see tests/fuzz/CMakeLists.txt).
#include "ConversionTextFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        Orvane::Support::Fuzzing::FuzzConversionTextOnce(data, size);
    }
    catch (const Orvane::Support::Fuzzing::ConversionFinding& finding)
    {
        std::fprintf(stderr, "finding: %s\n", finding.what());
        std::abort();
    }
    return 0;
}
