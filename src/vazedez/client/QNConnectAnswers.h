// What the server's error answers to the requests of a connect mean. An error answer in the
// request's own dialect to the request that opens the connection is the server's refusal of the
// connection, unless it says that the server could not read the request or does not know the
// connection: a server of another dialect answers so. Later in the connect, "no such connection"
// says that the server did not keep the connection it opened, which is no lost link.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "vazedez/base/QNConnectionSettings.h"

namespace Orvane::Vazedez
{
// The failure of the request that opens the connection, dialect its name ("protobuf",
// "JSON 1.5", "JSON 1.3"): the server's error becomes "QNServerRefusedConnection" (08004) or
// "QNDialectNotSpoken" (08001), both named by Host and Port with the server's text; any other
// failure stays as it is.
Support::ErrorException FailureToOpen(const QNConnectionSettings& settings,
                                      const Support::ErrorException& failure, const char* dialect);

// The failure of a request of the connect after the opening one: the server's "no such
// connection" becomes "QNConnectionNotKept" (08001); any other failure stays as it is.
Support::ErrorException FailureAfterOpening(const QNConnectionSettings& settings,
                                            const Support::ErrorException& failure);

// True for the failure that says that the server does not speak the dialect ("QNDialectNotSpoken").
bool SaysDialectNotSpoken(const Support::ErrorException& failure);
} // namespace Orvane::Vazedez
