// libFuzzer entry over the message-file parser (see tests/fuzz/CMakeLists.txt).
#include "MessageFileFuzzInput.h"

#include <cstdio>
#include <cstdlib>

// Gets a failure as returned text, not as an exception: an empty string passes, other text is
// printed before the abort that libFuzzer reports.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string failure = Orvane::DSI::Fuzzing::FuzzMessageFileOnce(data, size);
    if (!failure.empty())
    {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
