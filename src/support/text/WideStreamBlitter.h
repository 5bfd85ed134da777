// The stream converter that copies bytes unchanged: equal encodings, or ASCII into a target
// whose first 128 characters are ASCII's bytes.
#pragma once

#include "support/text/StreamConverterBase.h"

namespace Orvane::Support
{
class WideStreamBlitter final : public StreamConverterBase
{
public:
    WideStreamBlitter(EncodingType source, EncodingType target, bool nulTerminate)
        : StreamConverterBase(source, target, nulTerminate)
    {
    }

protected:
    void DoConvert() override;
    void DoConvertWithNul() override;

private:
    void Copy(std::int64_t room);
};
} // namespace Orvane::Support
