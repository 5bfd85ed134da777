#include "vazedez/base/QNSettingsReader.h"

#include "driver_support/DSConnectionUtils.h"
#include "driver_support/DSLog.h"
#include "dsi/DSIConnection.h"
#include "support/exceptions/ErrorException.h"
#include "support/exceptions/ProductException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNAuthMech.h"
#include "vazedez/base/QNErrors.h"

#include <algorithm>
#include <optional>

namespace Orvane::Vazedez
{
using DSI::DSIConnection;
using DriverSupport::DSConnectionUtils;
using Support::orvane_wstring;

namespace
{
constexpr const char* kNamespace = "Orvane::Vazedez";
constexpr const char* kClass = "QNConnection";

const Support::Variant* Find(const DSI::ConnSettingRequestMap& settings, const char16_t* key)
{
    const Support::Variant* value = nullptr;
    return DSIConnection::GetOptionalSetting(orvane_wstring(key), settings, value) ? value : nullptr;
}

template <typename Field, typename Read>
void ReadOptional(const DSI::ConnSettingRequestMap& settings, const char16_t* key, Field& field, Read read)
{
    if (const Support::Variant* value = Find(settings, key))
    {
        field = read(*value);
    }
}

std::int32_t Int32(const Support::Variant& value)
{
    return value.GetInt32Value();
}

std::uint32_t UInt32(const Support::Variant& value)
{
    return value.GetUInt32Value();
}

bool Flag(const Support::Variant& value)
{
    return value.GetBoolValue();
}

std::string Text(const Support::Variant& value)
{
    return value.GetStringValue();
}

[[noreturn]] void ThrowOutOfRange(const char* key, const orvane_wstring& value, const std::string& allowed)
{
    ORVANE_THROW(MakeVazedezError("QNSettingOutOfRange", {orvane_wstring(key), value, orvane_wstring(allowed)}));
}

[[noreturn]] void ThrowOutOfRange(const char* key, std::int32_t value, const std::string& allowed)
{
    ThrowOutOfRange(key, Support::NumberConverter::ConvertInt32ToWString(value), allowed);
}

// A whole decimal text of a signed 64-bit number with one optional sign, or none.
std::optional<std::int64_t> ParseSigned(const std::string& text)
{
    try
    {
        return Support::StringToInteger<std::int64_t>(text.data(), text.size());
    }
    catch (const Support::NumberConversionException&)
    {
        return std::nullopt;
    }
}

// RowsFetchPerBlock clamped to 1 - 2147483647 with a warning, negative and oversized numbers
// included; a text that is no number fails as the other number keys do.
void ReadRowsFetchPerBlock(const DSI::ConnSettingRequestMap& settings, QNConnectionSettings& record,
                           Support::ILogger* logger)
{
    const Support::Variant* value = Find(settings, u"RowsFetchPerBlock");
    if (value == nullptr)
    {
        return;
    }
    const std::optional<std::int64_t> rows = ParseSigned(value->GetStringValue());
    if (!rows.has_value())
    {
        record.RowsFetchPerBlock = value->GetUInt32Value();
        return;
    }
    const std::int64_t clamped = std::clamp<std::int64_t>(*rows, 1, kMaxRowsFetchPerBlock);
    if (clamped != *rows)
    {
        DriverSupport::LogWarningLine(logger, DS_LOG_SITE(kNamespace, kClass, "Connect"),
                                      "Invalid value for rows fetched per block: %lld. Using %lld.",
                                      static_cast<long long>(*rows), static_cast<long long>(clamped));
    }
    record.RowsFetchPerBlock = static_cast<std::uint32_t>(clamped);
}

void CheckRanges(QNConnectionSettings& record, Support::ILogger* logger)
{
    const auto site = DS_LOG_SITE(kNamespace, kClass, "Connect");
    if (record.ArrayColumnLength < 1)
    {
        DriverSupport::LogWarningLine(logger, site,
                                      "Invalid value for array charater size: %d. Using default value 32768.",
                                      record.ArrayColumnLength);
        record.ArrayColumnLength = kDefaultArrayColumnLength;
    }
    if (record.DecimalParameterPrecision < 1 || record.DecimalParameterPrecision > kMaxDecimalPrecision)
    {
        ThrowOutOfRange("DecimalParameterPrecision", record.DecimalParameterPrecision, "1 - 38");
    }
    if (record.DecimalParameterScale < 0 || record.DecimalParameterScale > record.DecimalParameterPrecision)
    {
        ThrowOutOfRange("DecimalParameterScale", record.DecimalParameterScale,
                        "0 - " + std::to_string(record.DecimalParameterPrecision));
    }
    if (record.BinaryParameterLength < 1)
    {
        ThrowOutOfRange("BinaryParameterLength", record.BinaryParameterLength, "1 - 2147483647");
    }
}
// An AuthMech that is given but is no mechanism fails the connect: read as 0 it would connect
// without the authentication the user asked for.
void CheckAuthMech(const DSI::ConnSettingRequestMap& settings)
{
    const Support::Variant* value = Find(settings, u"AuthMech");
    if (value != nullptr && !value->GetWStringValue().IsEmpty() && !ParseAuthMech(value->GetWStringValue()))
    {
        ThrowOutOfRange("AuthMech", value->GetWStringValue(),
                        "0 (No Authentication), 1 (User Name and Password), 2 (Hosted Gateway Service), 3 (Kerberos)");
    }
}

} // namespace

std::int32_t ReadAuthMech(const DSI::ConnSettingRequestMap& settings, Support::ILogger* logger, std::int32_t current)
{
    DriverSupport::LogEntrance(logger, DS_LOG_SITE(kNamespace, kClass, "ReadAuthMech"));
    const Support::Variant* value = Find(settings, u"AuthMech");
    return value == nullptr ? current : ParseAuthMech(value->GetWStringValue()).value_or(current);
}

void ReadConnectionSettings(const DSI::ConnSettingRequestMap& settings, QNConnectionSettings& record,
                            Support::ILogger* logger, const DriverSupport::DSEncryptionSettings& storedPassword)
{
    record.Host = DSIConnection::GetRequiredSetting(orvane_wstring(u"Host"), settings).GetStringValue();
    record.Port = kDefaultPort;
    if (const Support::Variant* port = Find(settings, u"Port"); port != nullptr && !port->GetWStringValue().IsEmpty())
    {
        record.Port = port->GetStringValue();
    }
    record.AuthMech = ReadAuthMech(settings, logger, record.AuthMech);
    CheckAuthMech(settings);
    if (record.AuthMech == kAuthMechUserPassword || record.AuthMech == kAuthMechHostedGateway)
    {
        DSConnectionUtils::ReadUidPwdConnectionSettings(settings, record, logger, storedPassword);
    }
    ReadOptional(settings, u"HTTPPath", record.HTTPPath, Text);
    ReadOptional(settings, u"ArrayColumnLength", record.ArrayColumnLength, Int32);
    ReadOptional(settings, u"BinaryParameterLength", record.BinaryParameterLength, Int32);
    ReadOptional(settings, u"DecimalParameterPrecision", record.DecimalParameterPrecision, Int32);
    ReadOptional(settings, u"DecimalParameterScale", record.DecimalParameterScale, Int32);
    ReadRowsFetchPerBlock(settings, record, logger);
    ReadOptional(settings, u"ConnectionSyncInterval", record.ConnectionSyncInterval, UInt32);
    if (record.ConnectionSyncInterval == 0)
    {
        record.ConnectionSyncInterval = kDefaultConnectionSyncInterval;
    }
    ReadOptional(settings, u"EnableDoubleBuffer", record.EnableDoubleBuffer, Flag);
    ReadOptional(settings, u"UseUnicodeSqlCharacterTypes", record.UseUnicodeSqlCharacterTypes, Flag);
    ReadOptional(settings, u"CheckSelectStmtHint", record.CheckSelectStmtHint, Flag);
    ReadOptional(settings, u"CurlDebugLogging", record.CurlDebugLogging, Flag);
    CheckRanges(record, logger);
    if (logger != nullptr && logger->GetLogLevel() > Support::kLogLevelInfo)
    {
        record.CurlDebugLogging = true;
    }
    const bool hostedGateway = record.AuthMech == kAuthMechHostedGateway;
    DSConnectionUtils::ReadSslConnectionSettings(settings, record, logger, hostedGateway);
    if (hostedGateway)
    {
        if (record.HTTPPath.empty())
        {
            record.HTTPPath = "vazedez";
        }
        record.AllowSelfSignedServerCert = false;
        record.AllowHostNameCNMismatch = false;
    }
}

void UpdateConnectionSettings(const DSI::ConnSettingRequestMap& in, DSI::ConnSettingResponseMap& missing,
                              Support::ILogger* logger)
{
    DriverSupport::LogEntrance(logger, DS_LOG_SITE(kNamespace, kClass, "UpdateConnectionSettings"));
    DSIConnection::VerifyRequiredSetting(orvane_wstring(u"Host"), in, missing, true);
    DSIConnection::VerifyOptionalSetting(orvane_wstring(u"Port"), in, missing, true);
    const std::int32_t mech = ReadAuthMech(in, logger, kAuthMechNone);
    if (mech == kAuthMechUserPassword || mech == kAuthMechHostedGateway)
    {
        DSConnectionUtils::UpdateUidPwdConnectionSettings(in, missing, logger);
    }
    for (const char16_t* key : {u"ArrayColumnLength", u"BinaryParameterLength", u"DecimalParameterPrecision",
                                u"DecimalParameterScale", u"RowsFetchPerBlock", u"ConnectionSyncInterval",
                                u"EnableDoubleBuffer", u"UseUnicodeSqlCharacterTypes", u"CurlDebugLogging"})
    {
        DSIConnection::VerifyOptionalSetting(orvane_wstring(key), in, missing, true);
    }
    DSConnectionUtils::UpdateSslConnectionSettings(in, missing, logger);
}
} // namespace Orvane::Vazedez
