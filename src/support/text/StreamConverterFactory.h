// Picks the stream converter for a pair of encodings: a byte copier when nothing changes, a
// converter driven by the transcoding kernels, or an ICU pair with a UTF-16 pivot.
#pragma once

#include "support/text/EncodingType.h"

#include "support/text/IStreamConverter.h"

#include <memory>

namespace Orvane::Support
{

class StreamConverterFactory
{
public:
    virtual ~StreamConverterFactory() = default;

    // A new converter owned by the caller; nulTerminate asks every target to end in a NUL unit.
    virtual std::unique_ptr<IStreamConverter> CreateConverter(EncodingType source, EncodingType target,
                                                              bool nulTerminate) const;
};
} // namespace Orvane::Support
