#include "vazedez/transport/RESTResendRule.h"

#include "vazedez/transport/RESTAction.h"

#include <curl/curl.h>

namespace Orvane::Vazedez
{
int RefuseUnansweredResend(void* exchange, char*, char*, int, int) noexcept
{
    RESTExchange& state = *static_cast<RESTExchange*>(exchange);
    if (state.sends > 0 && !state.answerStarted)
    {
        const bool mayResend = state.control != nullptr && state.control->changesNothing && !state.resent;
        if (!mayResend)
        {
            state.resendRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        state.resent = true;
    }
    ++state.sends;
    state.answerStarted = false;
    return CURL_PREREQFUNC_OK;
}
} // namespace Orvane::Vazedez
