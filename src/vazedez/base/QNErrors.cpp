#include "vazedez/base/QNErrors.h"

#include "support/numbers/NumberConverter.h"

namespace Orvane::Vazedez
{
Support::ErrorException MakeVazedezError(const char* messageKey, const Support::MessageParameters& params,
                                         Support::DiagState state)
{
    return Support::ErrorException(state, kVazedezComponent, Support::orvane_wstring(messageKey), params);
}

Support::ErrorException AnswerTooLargeError(std::size_t bytes)
{
    return MakeVazedezError("QNAnswerTooLarge", {Support::NumberConverter::ConvertUInt64ToWString(bytes)});
}
} // namespace Orvane::Vazedez
