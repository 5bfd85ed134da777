/*
 * Judges text by running a transcoding kernel over it and discarding the output; the kernel's
 * result code is the verdict.
 */
#include "support/text/TextValidity.h"

#include "support/text/TranscodeKernels.h"

namespace Orvane::Support
{
bool IsWellFormedText(const void* data, std::int32_t byteLength, EncodingType encoding)
{
    const std::int32_t index = ToKernelIndex(encoding);
    // A Unicode target holds every character, so only the source's own faults stop the kernel.
    const EncodingType target = encoding == kEncUtf8 ? kEncUtf16Le : kEncUtf8;
    const TranscodeKernel kernel = GetTranscodeKernel(index, ToKernelIndex(target));
    // Without a kernel for the pair nothing is examined and the answer is true, as for an empty or
    // negative length.
    if (kernel == nullptr || byteLength <= 0)
    {
        return true;
    }
    TranscodeBuffer source{0, byteLength, byteLength, static_cast<unsigned char*>(const_cast<void*>(data)),
                           true};
    unsigned char scratch[4096];
    for (;;)
    {
        // A fresh target reuses the scratch bytes each round, while source stays outside the loop
        // to carry its progress on.
        TranscodeBuffer target{0, 0, sizeof(scratch), scratch, true};
        const std::int32_t result = kernel(source, target);
        if (result != TRANSCODE_TARGET_FULL)
        {
            return result == TRANSCODE_OK;
        }
    }
}
} // namespace Orvane::Support
