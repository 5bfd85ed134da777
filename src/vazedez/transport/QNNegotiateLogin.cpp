#include "vazedez/transport/QNNegotiateLogin.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNBase64.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/transport/QNKerberosRefusal.h"

#include <strings.h>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

QNNegotiateLogin::QNNegotiateLogin(const std::string& host, bool tlsVouchesForServer)
    : m_context("HTTP@" + host), m_host(host), m_tlsVouchesForServer(tlsVouchesForServer)
{
}

std::string QNNegotiateLogin::AuthorizationLine(const Support::SecurityWait& wait, const TimedOutError& timedOut)
{
    Support::SecurityToken token;
    Support::OrvaneNegotiateContext::Outcome outcome;
    try
    {
        outcome = m_context.MakeFirstToken(wait, token);
    }
    catch (const Support::ErrorException& e)
    {
        ORVANE_THROW(KerberosAuthError(e));
    }
    if (outcome == Support::OrvaneNegotiateContext::Outcome::TimedOut)
    {
        ORVANE_THROW(timedOut(m_context.GetTarget()));
    }
    if (outcome == Support::OrvaneNegotiateContext::Outcome::Aborted)
    {
        ORVANE_THROW(MakeVazedezError("QNRequestCanceled", {}, Support::DIAG_OPERATION_CANCELED));
    }
    return "Authorization: Negotiate " + EncodeBase64(token.data(), token.size());
}

void QNNegotiateLogin::Complete(std::string_view serverToken)
{
    if (serverToken.empty())
    {
        if (m_tlsVouchesForServer)
        {
            return;
        }
        ORVANE_THROW(MakeVazedezError("QNKerberosServerUnverified", {orvane_wstring::FromUTF8(m_host)},
                                      Support::DIAG_INVALID_AUTH_SPEC));
    }
    // Padded standard Base64 only.
    const std::optional<std::string> decoded =
        serverToken.size() % 4 == 0 ? DecodeBase64(serverToken) : std::nullopt;
    if (!decoded.has_value())
    {
        ORVANE_THROW(MakeVazedezError("QNKerberosBadServerToken", {orvane_wstring::FromUTF8(m_host)},
                                      Support::DIAG_INVALID_AUTH_SPEC));
    }
    try
    {
        m_context.AcceptServerToken(Support::SecurityToken(decoded->begin(), decoded->end()));
    }
    catch (const Support::ErrorException& e)
    {
        ORVANE_THROW(KerberosAuthError(e));
    }
}

std::string_view QNNegotiateLogin::NegotiateTokenOf(std::string_view headerValue)
{
    constexpr std::string_view kScheme = "Negotiate";
    const std::size_t first = headerValue.find_first_not_of(" \t");
    if (first == std::string_view::npos)
    {
        return {};
    }
    headerValue.remove_prefix(first);
    if (headerValue.size() <= kScheme.size() ||
        ::strncasecmp(headerValue.data(), kScheme.data(), kScheme.size()) != 0 ||
        (headerValue[kScheme.size()] != ' ' && headerValue[kScheme.size()] != '\t'))
    {
        return {};
    }
    headerValue.remove_prefix(kScheme.size());
    const std::size_t begin = headerValue.find_first_not_of(" \t");
    const std::size_t end = headerValue.find_last_not_of(" \t\r\n");
    return begin == std::string_view::npos || end < begin ? std::string_view{}
                                                          : headerValue.substr(begin, end - begin + 1);
}
} // namespace Orvane::Vazedez
