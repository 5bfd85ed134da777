// libFuzzer entry over the C-to-SQL text members (see tests/fuzz/CMakeLists.txt).
#include "CToSqlTextFuzzInput.h"

#include "support/text/orvane_wstring.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <cstdio>
#include <cstdlib>

// Sets up the type factory and the two text encodings once, in the initializer of a static, so
// they are in place before the first input and kept for later ones. A ConversionFinding is printed
// and aborts, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Orvane::Support;
    static const bool installed = []
    {
        TypedDataObjectFactory objects;
        TypedDataGlobals::Install(objects);
        orvane_wstring::SetDriverManagerEncoding(kEncUtf16Le);
        orvane_wstring::InitializeAnsiEncoding(kEncUtf8);
        return true;
    }();
    (void)installed;
    try
    {
        Fuzzing::FuzzCToSqlTextOnce(data, size);
    }
    catch (const Fuzzing::ConversionFinding& finding)
    {
        std::fprintf(stderr, "finding: %s\n", finding.what());
        std::abort();
    }
    return 0;
}
