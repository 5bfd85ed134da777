// The identifier a client gives the server connection it opens: 36 lower-case hexadecimal
// digits in the grouping 8-4-4-4-12, from OpenSSL's cryptographically strong random source.
#pragma once

#include <string>

namespace Orvane::Vazedez
{
// Throws "QNRandomBytesFailed" (with OpenSSL's error text) when the random source fails: an
// identifier another client could guess would let it use this connection.
std::string GenerateConnectionId();
} // namespace Orvane::Vazedez
