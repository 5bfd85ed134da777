// What the connection states share: reading DSI driver properties and information values,
// application text arguments, and the errors the state tables name.
#pragma once

#include "support/OdbcTypes.h"
#include "support/exceptions/DiagState.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::ODBC
{
class Connection;

namespace ConnectionStateHelpers
{
// The DSI driver's property as an unsigned number (0 when it is missing).
std::uint32_t DriverProperty(Connection& connection, std::int32_t id);
// An information value as a 16-bit number or as text; 0 or empty when nothing answers.
std::uint16_t InfoUInt16(Connection& connection, SQLUSMALLINT infoType);
Support::orvane_wstring InfoText(Connection& connection, SQLUSMALLINT infoType);

// An SQLWCHAR argument with its length in characters or SQL_NTS; another negative length is HY090.
Support::orvane_wstring ReadWideArgument(const SQLWCHAR* text, SQLINTEGER length);

[[noreturn]] void ThrowError(Support::DiagState state, const char* key);
[[noreturn]] void ThrowInternal(const char* key);
} // namespace ConnectionStateHelpers
} // namespace Orvane::ODBC
