#include "support/conversion/SimpleWarningListener.h"

namespace Orvane::Support
{
bool IsWarningResult(const ConversionResult& result)
{
    switch (result.GetResultCode())
    {
    case kConvCodeStringRightTruncation:
    case kConvCodeFractionalTruncation:
        return true;
    case kConvCodeCustom:
        return result.GetCustomState().GetState().starts_with("01");
    default:
        return false;
    }
}

void SimpleWarningListener::PostResult(const ConversionResult& result)
{
    if (m_result && !IsWarningResult(*m_result) && IsWarningResult(result))
    {
        return;
    }
    // The copy is made before the held result is let go, so that a failed allocation keeps it.
    auto copy = std::make_unique<ConversionResult>(result);
    m_result = std::move(copy);
}
} // namespace Orvane::Support
