#include "vazedez/transport/QNNegotiateLogin.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"

#include <openssl/evp.h>
#include <strings.h>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
std::string EncodeBase64(const Support::SecurityToken& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Padded standard Base64 only; false for anything else.
bool DecodeBase64(std::string_view text, Support::SecurityToken& bytes)
{
    if (text.empty() || text.size() % 4 != 0)
    {
        return false;
    }
    bytes.assign(text.size() / 4 * 3, 0);
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0)
    {
        return false;
    }
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return true;
}

orvane_wstring ReasonOf(const Support::ErrorException& e)
{
    const Support::MessageParameters& parameters = e.GetMessageParameters();
    return parameters.empty() ? e.GetMessageKeyOrText() : parameters.front();
}

Support::ErrorException AuthError(const orvane_wstring& reason)
{
    return MakeVazedezError("QNKerberosAuthError", {reason}, Support::DIAG_INVALID_AUTH_SPEC);
}
} // namespace

QNNegotiateLogin::QNNegotiateLogin(const std::string& host, bool tlsVouchesForServer)
    : m_context("HTTP@" + host), m_host(host), m_tlsVouchesForServer(tlsVouchesForServer)
{
}

std::string QNNegotiateLogin::AuthorizationLine(const Support::SecurityWait& wait,
                                                Support::DiagState timedOutState)
{
    Support::SecurityToken token;
    Support::OrvaneNegotiateContext::Outcome outcome;
    try
    {
        outcome = m_context.MakeFirstToken(wait, token);
    }
    catch (const Support::ErrorException& e)
    {
        ORVANE_THROW(AuthError(ReasonOf(e)));
    }
    if (outcome == Support::OrvaneNegotiateContext::Outcome::TimedOut)
    {
        ORVANE_THROW(MakeVazedezError("QNKerberosTicketTimedOut",
                                      {orvane_wstring::FromUTF8(m_context.GetTarget())}, timedOutState));
    }
    if (outcome == Support::OrvaneNegotiateContext::Outcome::Aborted)
    {
        ORVANE_THROW(MakeVazedezError("QNRequestCanceled", {}, Support::DIAG_OPERATION_CANCELED));
    }
    return "Authorization: Negotiate " + EncodeBase64(token);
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
    Support::SecurityToken bytes;
    if (!DecodeBase64(serverToken, bytes))
    {
        ORVANE_THROW(MakeVazedezError("QNKerberosBadServerToken", {orvane_wstring::FromUTF8(m_host)},
                                      Support::DIAG_INVALID_AUTH_SPEC));
    }
    try
    {
        m_context.AcceptServerToken(bytes);
    }
    catch (const Support::ErrorException& e)
    {
        ORVANE_THROW(AuthError(ReasonOf(e)));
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
