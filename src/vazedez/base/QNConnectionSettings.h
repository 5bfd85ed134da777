// The settings of one connection, read once at connect. The connection owns the record and shares
// it by reference with its client factory, clients, execution contexts, data engine and result
// sets; the HTTP transport and the keep-alive thread keep copies.
#pragma once

#include "driver_support/DSSSLSettings.h"
#include "driver_support/DSUidPwdSettings.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Vazedez
{
// AuthMech values.
enum QNAuthMech : std::int32_t
{
    kAuthMechNone = 0,
    kAuthMechUserPassword = 1,
    kAuthMechHostedGateway = 2, // as 1, over HTTPS, certificates checked in full
    kAuthMechKerberos = 3,       // HTTP Negotiate with the current GSSAPI credentials
};

inline constexpr const char* kDefaultPort = "8765";
inline constexpr std::int32_t kDefaultArrayColumnLength = 32768;
inline constexpr std::uint32_t kDefaultConnectionSyncInterval = 300;

struct QNConnectionSettings : DriverSupport::DSSSLSettings, DriverSupport::DSUidPwdSettings
{
    // Texts are UTF-8.
    std::string Host;
    std::string Port = kDefaultPort;
    std::string HTTPPath;
    std::int32_t ArrayColumnLength = kDefaultArrayColumnLength;
    std::int32_t BinaryParameterLength = 1024;
    std::int32_t DecimalParameterPrecision = 38;
    std::int32_t DecimalParameterScale = 15;
    std::uint32_t RowsFetchPerBlock = 10000;
    std::uint32_t ConnectionSyncInterval = kDefaultConnectionSyncInterval; // seconds
    std::int32_t AuthMech = kAuthMechNone;
    bool EnableDoubleBuffer = true;
    bool UseUnicodeSqlCharacterTypes = false;
    bool CurlDebugLogging = false;
    // Without a key: set by the JSON 1.3 client and its retry.
    bool IsJson13Dialect = false;
    bool UseUntypedParameterValues = false;
    // Without a key: sent in connection-sync requests.
    bool AutoCommit = true;
    bool CheckSelectStmtHint = true;
    // Seconds, 0 for none: the connection's login timeout bounds the whole connect (every
    // dialect tried) and, later, setting up each TCP and TLS connection; its connection timeout
    // bounds every exchange that sets no limit of its own.
    std::uint32_t LoginTimeout = 0;
    std::uint32_t ConnectionTimeout = 0;
    // Without a key: while a connect runs under a login timeout, the moment it must be done by
    // (every dialect tried shares it); the epoch otherwise.
    std::chrono::steady_clock::time_point LoginDeadline{};
    // Without a key: set by the connection's cancel while a connect runs (another thread may set
    // it); every exchange of the connect then ends with "QNRequestCanceled". Null: none.
    std::shared_ptr<const std::atomic<bool>> ConnectCanceled;
    // Without a key: set by the client factory while a connect runs, once an attempt in one
    // dialect failed on the server's answer and the next dialect tries: the first request of that
    // attempt is not the connect's first.
    bool ServerAnsweredConnect = false;
};
} // namespace Orvane::Vazedez
