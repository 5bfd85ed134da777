// What a conversion kernel reports to instead of throwing: each problem is posted as one of the
// shared ConversionResult constants, which a listener that keeps it must copy.
#pragma once

#include "support/typed_data/ConversionResult.h"

namespace Orvane::Support
{
class IWarningListener
{
public:
    virtual ~IWarningListener() = default;
    virtual void PostResult(const ConversionResult& result) = 0;
};

// True for the results that leave the delivered value usable (01004 and 01S07, or a custom
// result whose SQLSTATE is of class 01); every other result is an error.
bool IsWarningResult(const ConversionResult& result);
} // namespace Orvane::Support
