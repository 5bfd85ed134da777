#include "vazedez/base/QNErrors.h"

#include "support/numbers/NumberConverter.h"

namespace Orvane::Vazedez
{
Support::ErrorException MakeVazedezError(const char* messageKey, const Support::MessageParameters& params,
                                         Support::DiagState state)
{
    return Support::ErrorException(state, kVazedezComponent, Support::orvane_wstring(messageKey), params);
}

bool SaysConnectionIsGone(const Support::ErrorException& failure)
{
    if (failure.IsMessageBuilt() || failure.GetComponentId() != kVazedezComponent)
    {
        return false;
    }
    const Support::orvane_wstring& key = failure.GetMessageKeyOrText();
    return key == Support::orvane_wstring("QNCommunicationLinkFailure") ||
           key == Support::orvane_wstring("QNConnectionLost");
}

Support::ErrorException AnswerTooLargeError(std::size_t bytes)
{
    return MakeVazedezError("QNAnswerTooLarge", {Support::NumberConverter::ConvertUInt64ToWString(bytes)});
}
} // namespace Orvane::Vazedez
