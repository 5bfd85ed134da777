// How a connection's keys become its settings record, and which keys browse-connect and the
// connection prompt report. QNConnection::Connect calls ReadConnectionSettings after it has
// handed "ActivityId" to its logger and logged the settings.
#pragma once

#include "driver_support/DSStoredPassword.h"
#include "dsi/ConnSettingMaps.h"
#include "support/logging/ILogger.h"
#include "vazedez/base/QNConnectionSettings.h"

namespace Orvane::Vazedez
{
// Highest RowsFetchPerBlock: the frame sizes of the wire are signed 32-bit numbers.
inline constexpr std::uint32_t kMaxRowsFetchPerBlock = 2147483647u;
inline constexpr std::int32_t kMaxDecimalPrecision = 38;

// Host (required), Port, AuthMech with UID and PWD for 1 and 2, HTTPPath and the other keys, then
// the SSL part; AuthMech 2 forces SSL on, both certificate allowances off and an empty HTTPPath to
// "vazedez"; a logger above debug level forces CurlDebugLogging on. A missing key fails with
// "DSIReqSettingNotFound" (28000), a number that does not parse with the number-conversion error,
// an AuthMech that is given but is not 0 to 3 with "QNSettingOutOfRange".
// Values out of range: RowsFetchPerBlock (negative ones too) is clamped to 1 - 2147483647 and ArrayColumnLength
// below 1 becomes 32768, each with a warning; DecimalParameterPrecision outside 1 - 38, a
// DecimalParameterScale outside 0 - precision and a BinaryParameterLength below 1 fail with
// "QNSettingOutOfRange" (key, value, allowed range). What was read before a failure stays.
void ReadConnectionSettings(const DSI::ConnSettingRequestMap& settings, QNConnectionSettings& record,
                            Support::ILogger* logger, const DriverSupport::DSEncryptionSettings& storedPassword);

// AuthMech when it parses as 0 to 3, else the current value.
std::int32_t ReadAuthMech(const DSI::ConnSettingRequestMap& settings, Support::ILogger* logger, std::int32_t current);

// Host required; Port, the credentials of AuthMech 1 and 2, the number and flag keys and the SSL
// keys as browse-connect and the prompt show them.
void UpdateConnectionSettings(const DSI::ConnSettingRequestMap& in, DSI::ConnSettingResponseMap& missing,
                              Support::ILogger* logger);
} // namespace Orvane::Vazedez
