#include "vazedez/base/QNErrors.h"

namespace Orvane::Vazedez
{
Support::ErrorException MakeVazedezError(const char* messageKey, const Support::MessageParameters& params,
                                         Support::DiagState state)
{
    return Support::ErrorException(state, kVazedezComponent, Support::orvane_wstring(messageKey), params);
}
} // namespace Orvane::Vazedez
