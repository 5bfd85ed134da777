// The stream converter driven by a transcoding kernel. A character cut by the end of a source is
// carried into the next source; in plain mode a character may be split across two targets.
#pragma once

#include "support/text/StreamConverterBase.h"
#include "support/text/TranscodeKernels.h"

namespace Orvane::Support
{
class KernelStreamConverter final : public StreamConverterBase
{
public:
    KernelStreamConverter(TranscodeKernel kernel, EncodingType source, EncodingType target, bool nulTerminate);
    void Reset() override;
    bool HoldsPartialCharacter() const override { return m_partial.end > 0; }

protected:
    void DoConvert() override;
    void DoConvertWithNul() override;

private:
    bool ConvertUntil(unsigned char* limit);
    bool ConvertWhole(unsigned char* limit);
    bool DoKernelConvert(TranscodeBuffer& target);
    bool ConvertCarriedCharacter(TranscodeBuffer& target);

    TranscodeKernel m_kernel;
    unsigned char m_partialBytes[4] = {};
    unsigned char m_pendingBytes[16] = {};
    TranscodeBuffer m_partial{0, 0, 4, m_partialBytes, true}; // the start of a cut character
    TranscodeBuffer m_pending{0, 0, 16, m_pendingBytes, true}; // the rest of a split character
};
} // namespace Orvane::Support
