// When libcurl sends a request on a kept-alive connection and that connection dies before any
// byte of the answer, libcurl sends the same request again on a fresh connection by itself. The
// server may have run the first one, so a request that changes the server's state (a fetch moves
// the cursor, an UPSERT adds rows) must not be sent twice without the caller knowing. libcurl
// calls this rule before every request it sends: a send that follows an unanswered one is
// libcurl's own resend, let through once for a request that changes nothing and refused
// otherwise, which ends the transfer with CURLE_ABORTED_BY_CALLBACK and marks the exchange.
#pragma once

namespace Orvane::Vazedez
{
// CURLOPT_PREREQFUNCTION of an exchange (a RESTExchange).
int RefuseUnansweredResend(void* exchange, char* remoteAddress, char* localAddress, int remotePort,
                           int localPort) noexcept;
} // namespace Orvane::Vazedez
