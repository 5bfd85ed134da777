#include "support/text/StreamConverterFactory.h"

#include "support/text/KernelStreamConverter.h"
#include "support/text/WideStreamBlitter.h"
#include "support/text/WideStreamConverter.h"
#include "support/text/WideStringConverter.h"

#include <array>
#include <unicode/ucnv.h>

namespace Orvane::Support
{
namespace
{
// True when ICU writes every ASCII character as its own single byte: EBCDIC, UTF-16/32 and the
// code pages that use an ASCII byte as an escape (HZ's '~') are not.
bool WritesAsciiUnchanged(std::int32_t encoding)
{
    UConverter* converter = nullptr;
    try
    {
        converter = OpenIcuConverter(static_cast<EncodingType>(encoding));
    }
    catch (...)
    {
        return false;
    }
    char16_t ascii[128];
    for (int i = 0; i < 128; ++i)
    {
        ascii[i] = static_cast<char16_t>(i);
    }
    char out[1024];
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t n = ucnv_fromUChars(converter, out, sizeof(out), ascii, 128, &status);
    ucnv_close(converter);
    if (U_FAILURE(status) || n != 128)
    {
        return false;
    }
    for (int i = 0; i < 128; ++i)
    {
        if (out[i] != static_cast<char>(i))
        {
            return false;
        }
    }
    return true;
}

bool IsAsciiCompatible(EncodingType encoding)
{
    static const std::array<bool, kEncodingCount> table = []
    {
        std::array<bool, kEncodingCount> t{};
        for (std::int32_t e = 0; e < kEncodingCount; ++e)
        {
            t[e] = WritesAsciiUnchanged(e);
        }
        return t;
    }();
    return IsValidEncoding(encoding) && table[static_cast<std::size_t>(encoding)];
}
} // namespace

std::unique_ptr<IStreamConverter>
StreamConverterFactory::CreateConverter(EncodingType source, EncodingType target, bool nulTerminate) const
{
    if (source == target)
    {
        return std::make_unique<WideStreamBlitter>(source, target, nulTerminate);
    }
    // ASCII bytes are copied only where the target writes ASCII the same way (not into EBCDIC).
    if (source == kEncUsAscii && IsAsciiCompatible(target))
    {
        return std::make_unique<WideStreamBlitter>(source, target, nulTerminate);
    }
    if (TranscodeKernel kernel = GetTranscodeKernel(ToKernelIndex(source), ToKernelIndex(target)))
    {
        return std::make_unique<KernelStreamConverter>(kernel, source, target, nulTerminate);
    }
    return std::make_unique<WideStreamConverter>(source, target, nulTerminate);
}
} // namespace Orvane::Support
