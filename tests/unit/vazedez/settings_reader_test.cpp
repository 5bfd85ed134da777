// A connection's keys into its settings: defaults, required keys, AuthMech and its overrides,
// credentials, flags, ranges (clamped with a warning or refused), the SSL part, and the keys that
// browse-connect reports.
#include "../common/CapturingLogger.h"
#include "VazedezTestSupport.h"
#include "driver_support/DSProductHelper.h"
#include "vazedez/base/QNSettingsReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Orvane;
using namespace Orvane::Vazedez;
using OrvaneTest::CapturingLogger;
using OrvaneTest::FailureOf;
using Support::orvane_wstring;

namespace
{
// Every value goes in as text, numbers and flags included, so the tests also cover the reader's
// own parsing.
DSI::ConnSettingRequestMap Map(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    DSI::ConnSettingRequestMap map;
    for (const auto& [key, value] : entries)
    {
        map.emplace(orvane_wstring(key), Support::Variant(orvane_wstring(value)));
    }
    return map;
}

// Starts from a new record each time, so no setting carries over between calls. A refused key
// leaves as an exception, which the tests catch with FailureOf. Without a logger, out-of-range
// values are still corrected, only without a warning to look at.
QNConnectionSettings Read(const DSI::ConnSettingRequestMap& map, Support::ILogger* logger = nullptr)
{
    QNConnectionSettings record;
    ReadConnectionSettings(map, record, logger, {});
    return record;
}
} // namespace

TEST(SettingsReader, HostAloneGivesTheDefaults)
{
    const QNConnectionSettings record = Read(Map({{"host", "server"}}));
    EXPECT_EQ(record.Host, "server") << "keys compare without case";
    EXPECT_EQ(record.Port, "8765");
    EXPECT_EQ(record.AuthMech, kAuthMechNone);
    EXPECT_EQ(record.ArrayColumnLength, 32768);
    EXPECT_EQ(record.BinaryParameterLength, 1024);
    EXPECT_EQ(record.DecimalParameterPrecision, 38);
    EXPECT_EQ(record.DecimalParameterScale, 15);
    EXPECT_EQ(record.RowsFetchPerBlock, 10000u);
    EXPECT_EQ(record.ConnectionSyncInterval, 300u);
    EXPECT_TRUE(record.EnableDoubleBuffer);
    EXPECT_FALSE(record.UseUnicodeSqlCharacterTypes);
    EXPECT_FALSE(record.CurlDebugLogging);
    EXPECT_TRUE(record.CheckSelectStmtHint);
    EXPECT_TRUE(record.AutoCommit);
    EXPECT_FALSE(record.SSL);
    EXPECT_TRUE(record.UID.empty() && record.PWD.empty() && record.TrustedCerts.empty() && record.HTTPPath.empty());

    // An empty port counts as not given and yields the default.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"Port", ""}})).Port, "8765");
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"Port", "9000"}})).Port, "9000");
    // Zero selects the default of 300 here, whereas RowsFetchPerBlock, tested further down, turns
    // a zero into 1.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"ConnectionSyncInterval", "0"}})).ConnectionSyncInterval, 300u);
}

TEST(SettingsReader, RequiredKeysAndCredentials)
{
    // Each map lacks exactly one key that its AuthMech needs, so the name reported in the error
    // can be checked without ambiguity. The first has no AuthMech and fails on the host alone.
    const struct
    {
        DSI::ConnSettingRequestMap map;
        const char* missing;
    } cases[] = {
        {Map({{"Port", "1"}}), "Host"},
        {Map({{"Host", "h"}, {"AuthMech", "1"}, {"PWD", "p"}}), "UID"},
        {Map({{"Host", "h"}, {"AuthMech", "2"}, {"UID", "u"}}), "PWD"},
    };
    for (const auto& c : cases)
    {
        const OrvaneTest::Failure failure = FailureOf([&] { Read(c.map); });
        EXPECT_EQ(failure.key, "DSIReqSettingNotFound") << c.missing;
        EXPECT_EQ(failure.sqlState, "28000");
        EXPECT_EQ(failure.parameters, std::vector<std::string>{c.missing});
    }
    // The user name holds a two-byte UTF-8 character, which must come back as the same two bytes.
    const QNConnectionSettings basic = Read(Map({{"Host", "h"}, {"AuthMech", "1"}, {"UID", "u\xc3\xa9"}, {"PWD", "p"}}));
    EXPECT_EQ(basic.UID, "u\xc3\xa9");
    EXPECT_EQ(basic.PWD, "p");
    const QNConnectionSettings bothPasswords =
        Read(Map({{"Host", "h"}, {"AuthMech", "1"}, {"UID", "u"}, {"PWD", "plain"}, {"EncryptedPWD", "xx"}}));
    EXPECT_EQ(bothPasswords.PWD, "plain") << "nothing is decrypted";
    // The text xx is not hexadecimal, so the conversion error is the proof that EncryptedPWD was
    // taken up once PWD was absent. Had it been used as it stands, the read would have succeeded.
    const OrvaneTest::Failure stored =
        FailureOf([] { Read(Map({{"Host", "h"}, {"AuthMech", "1"}, {"UID", "u"}, {"EncryptedPWD", "xx"}})); });
    EXPECT_EQ(stored.key, "DSIHexToBinaryConversionInvalidCharacterError") << "the stored text is decrypted";
    const QNConnectionSettings noAuth = Read(Map({{"Host", "h"}, {"UID", "u"}, {"PWD", "p"}}));
    EXPECT_TRUE(noAuth.UID.empty() && noAuth.PWD.empty()) << "AuthMech 0 reads no credentials";
}

// An AuthMech that is no mechanism fails the connect, naming the value and the valid ones: read
// as 0 it would connect without authentication. An empty value is the default.
TEST(SettingsReader, AuthMechOutsideItsValuesFailsTheConnect)
{
    // 4 is the first value past the last mechanism, -1 the first before 0. The others are a longer
    // number, a word and a fraction, which must not be read as 1.
    for (const char* text : {"77", "7", "-1", "abc", "1.5", "4"})
    {
        const OrvaneTest::Failure failure = FailureOf([&] { Read(Map({{"Host", "h"}, {"AuthMech", text}})); });
        EXPECT_EQ(failure.key, "QNSettingOutOfRange") << text;
        EXPECT_EQ(failure.parameters,
                  (std::vector<std::string>{"AuthMech", text,
                                            "0 (No Authentication), 1 (User Name and Password), 2 (Hosted Gateway "
                                            "Service), 3 (Kerberos)"}));
    }
    // An empty text is the one value that is no number and still passes.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"AuthMech", ""}})).AuthMech, kAuthMechNone);
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"AuthMech", "3"}})).AuthMech, kAuthMechKerberos);
    // Browse-connect only decides which keys are still open: a bad value reads as 0 there.
    DSI::ConnSettingResponseMap missing;
    EXPECT_NO_THROW(UpdateConnectionSettings(Map({{"Host", "h"}, {"AuthMech", "77"}}), missing, nullptr));
}

TEST(SettingsReader, HostedGatewayForcesHttpsWithFullChecks)
{
    // The map asks for the opposite of what is expected: SSL off and both relaxed checks on. All
    // three keys are overridden by AuthMech 2.
    const QNConnectionSettings gateway = Read(Map({{"Host", "h"}, {"AuthMech", "2"}, {"UID", "u"}, {"PWD", "p"},
                                                   {"SSL", "0"}, {"AllowSelfSignedServerCert", "1"},
                                                   {"AllowHostNameCNMismatch", "1"}}));
    EXPECT_TRUE(gateway.SSL);
    EXPECT_FALSE(gateway.AllowSelfSignedServerCert);
    EXPECT_FALSE(gateway.AllowHostNameCNMismatch);
    EXPECT_EQ(gateway.HTTPPath, "vazedez");
    // The path is only a default of this mechanism, not forced like the SSL keys: a given one is
    // kept.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"AuthMech", "2"}, {"UID", "u"}, {"PWD", "p"}, {"HTTPPath", "mine"}})).HTTPPath,
              "mine");
}

TEST(SettingsReader, FlagsReadFalseOnlyForTheirFalseTexts)
{
    // The comparison is on text and ignores case, not on a numeric value: 0 is false but 00 is
    // true, and any unlisted text such as 2 or on counts as true.
    const std::pair<const char*, bool> cases[] = {
        {"no", false}, {"N", false}, {"0", false}, {"False", false}, {"", false}, {"f", false},
        {"yes", true}, {"2", true},  {"true", true}, {"on", true},   {"00", true},
    };
    for (const auto& [text, value] : cases)
    {
        // The two flags have opposite defaults, true and false, so reading both shows that the
        // text decided and not the default. An empty text gives false for both, unlike an empty
        // port or AuthMech, which falls back to its default.
        const QNConnectionSettings record =
            Read(Map({{"Host", "h"}, {"EnableDoubleBuffer", text}, {"UseUnicodeSqlCharacterTypes", text}}));
        EXPECT_EQ(record.EnableDoubleBuffer, value) << '"' << text << '"';
        EXPECT_EQ(record.UseUnicodeSqlCharacterTypes, value) << '"' << text << '"';
    }
}

TEST(SettingsReader, OutOfRangeNumbersAreClampedWithAWarningOrRefused)
{
    // One logger is shared by the reads below and its warnings add up, so the counts and the index
    // checked later depend on the order of these calls.
    CapturingLogger logger(Support::kLogLevelWarning);
    const QNConnectionSettings zero = Read(Map({{"Host", "h"}, {"ArrayColumnLength", "0"}}), &logger);
    EXPECT_EQ(zero.ArrayColumnLength, 32768);
    ASSERT_EQ(logger.Texts(Support::kLogLevelWarning).size(), 1u);
    EXPECT_EQ(logger.Texts(Support::kLogLevelWarning)[0],
              "Invalid value for array charater size: 0. Using default value 32768.");

    // Values below the range become its lower end, 1, and not the default of 10000.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"RowsFetchPerBlock", "0"}}), &logger).RowsFetchPerBlock, 1u);
    // 4294967295 fits into 32 unsigned bits but not into a signed 32-bit number, so it is brought
    // down to 2147483647.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"RowsFetchPerBlock", "4294967295"}}), &logger).RowsFetchPerBlock,
              2147483647u);
    // The upper end itself is in range and adds no warning.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"RowsFetchPerBlock", "2147483647"}}), &logger).RowsFetchPerBlock,
              2147483647u);
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"RowsFetchPerBlock", "-5"}}), &logger).RowsFetchPerBlock, 1u);
    // Too large even for 32 bits, and still clamped rather than refused as unreadable.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"RowsFetchPerBlock", "99999999999"}}), &logger).RowsFetchPerBlock,
              2147483647u);
    // A sign the number parser takes is no way around the clamp.
    EXPECT_EQ(Read(Map({{"Host", "h"}, {"RowsFetchPerBlock", "+0"}}), &logger).RowsFetchPerBlock, 1u);
    // One warning from ArrayColumnLength and five from RowsFetchPerBlock: 0, 4294967295, -5,
    // 99999999999 and +0. The one for -5 is the fourth, hence index 3.
    ASSERT_EQ(logger.Texts(Support::kLogLevelWarning).size(), 6u);
    EXPECT_EQ(logger.Texts(Support::kLogLevelWarning)[3], "Invalid value for rows fetched per block: -5. Using 1.");

    // These keys are refused and not corrected. The third field is the range as the error message
    // shows it.
    const struct
    {
        const char* key;
        const char* value;
        const char* allowed;
    } refused[] = {
        {"DecimalParameterPrecision", "0", "1 - 38"},
        {"DecimalParameterPrecision", "39", "1 - 38"},
        {"DecimalParameterScale", "-1", "0 - 38"},
        {"DecimalParameterScale", "39", "0 - 38"},
        {"BinaryParameterLength", "0", "1 - 2147483647"},
        {"BinaryParameterLength", "-5", "1 - 2147483647"},
    };
    for (const auto& c : refused)
    {
        const OrvaneTest::Failure failure = FailureOf([&] { Read(Map({{"Host", "h"}, {c.key, c.value}})); });
        EXPECT_EQ(failure.key, "QNSettingOutOfRange") << c.key << "=" << c.value;
        EXPECT_EQ(failure.parameters, (std::vector<std::string>{c.key, c.value, c.allowed}));
    }
    // The scale's upper limit is the precision in force, not always 38: with a precision of 10 the
    // range becomes 0 - 10, so 11 is refused and 10 passes just below.
    const OrvaneTest::Failure scale = FailureOf(
        [] { Read(Map({{"Host", "h"}, {"DecimalParameterPrecision", "10"}, {"DecimalParameterScale", "11"}})); });
    EXPECT_EQ(scale.parameters, (std::vector<std::string>{"DecimalParameterScale", "11", "0 - 10"}));
    EXPECT_NO_THROW(Read(Map({{"Host", "h"}, {"DecimalParameterPrecision", "10"}, {"DecimalParameterScale", "10"}})));

    // Text that is no number fails in the conversion, even for keys whose numbers would be
    // clamped. For ConnectionSyncInterval the number 2^32 fails the same way, where
    // RowsFetchPerBlock accepted a larger one and clamped it.
    for (const auto& [key, value] : {std::pair{"RowsFetchPerBlock", "many"}, std::pair{"ArrayColumnLength", "many"},
                                     std::pair{"ConnectionSyncInterval", "4294967296"}})
    {
        const OrvaneTest::Failure failure =
            FailureOf([&, key = key, value = value] { Read(Map({{"Host", "h"}, {key, value}})); });
        // Only the beginning of the key is compared, so the test does not depend on which
        // conversion failed.
        EXPECT_TRUE(failure.key.starts_with("StrToNumConvFailed"))
            << key << "=" << value << ": " << failure.key;
    }
}

TEST(SettingsReader, ADebugLoggerForcesTheWireLog)
{
    CapturingLogger debug(Support::kLogLevelDebug);
    // The key says 0 and loses to the debug level. At the info level the key decides, as the next
    // two checks show for 0 and 1.
    EXPECT_TRUE(Read(Map({{"Host", "h"}, {"CurlDebugLogging", "0"}}), &debug).CurlDebugLogging);
    CapturingLogger info(Support::kLogLevelInfo);
    EXPECT_FALSE(Read(Map({{"Host", "h"}, {"CurlDebugLogging", "0"}}), &info).CurlDebugLogging);
    EXPECT_TRUE(Read(Map({{"Host", "h"}, {"CurlDebugLogging", "1"}}), &info).CurlDebugLogging);
}

TEST(SettingsReader, TheSslPartAndItsDefaultCertificateFile)
{
    // No bundle lies beside the test program, as none is installed beside the library: the
    // system's store is trusted then.
    ASSERT_NE(::access((DriverSupport::DSProductHelper::GetModuleDirectoryBytes() + "cacerts.pem").c_str(), F_OK), 0);
    const QNConnectionSettings defaults = Read(Map({{"Host", "h"}, {"SSL", "1"}}));
    EXPECT_TRUE(defaults.SSL);
    // The store is switched on although no key asked for it. SystemStoreStandsInForBundle records
    // that it is only a substitute, which tells this case from the explicit request below.
    EXPECT_TRUE(defaults.UseSystemTrustStore);
    EXPECT_TRUE(defaults.SystemStoreStandsInForBundle);
    EXPECT_TRUE(defaults.TrustedCerts.empty());
    // The default path the setup writes into a new DSN reads as no setting.
    const std::string bundle = DriverSupport::DSProductHelper::GetModuleDirectoryBytes() + "cacerts.pem";
    const QNConnectionSettings named = Read(Map({{"Host", "h"}, {"SSL", "1"}, {"TrustedCerts", bundle.c_str()}}));
    EXPECT_TRUE(named.UseSystemTrustStore && named.SystemStoreStandsInForBundle);
    EXPECT_TRUE(named.TrustedCerts.empty()) << named.TrustedCerts;
    // A path other than the default is kept as written, including its space, and with SSL on the
    // two relaxing keys are read.
    const QNConnectionSettings given =
        Read(Map({{"Host", "h"}, {"SSL", "yes"}, {"TrustedCerts", "/etc/my ca.pem"}, {"AllowSelfSignedServerCert", "1"},
                  {"AllowHostNameCNMismatch", "true"}}));
    EXPECT_EQ(given.TrustedCerts, "/etc/my ca.pem");
    EXPECT_TRUE(given.AllowSelfSignedServerCert && given.AllowHostNameCNMismatch);
    // Both sources are named here, and the system store wins over the file.
    const QNConnectionSettings system =
        Read(Map({{"Host", "h"}, {"SSL", "1"}, {"UseSystemTrustStore", "1"}, {"TrustedCerts", "/x.pem"}}));
    EXPECT_TRUE(system.UseSystemTrustStore);
    EXPECT_FALSE(system.SystemStoreStandsInForBundle) << "asked for: the store decides alone";
    EXPECT_TRUE(system.TrustedCerts.empty()) << "not read with the system store";
    const QNConnectionSettings plain = Read(Map({{"Host", "h"}, {"AllowSelfSignedServerCert", "1"}}));
    EXPECT_FALSE(plain.AllowSelfSignedServerCert) << "without SSL the other SSL keys are not read";
}

TEST(SettingsReader, BrowseConnectReportsTheKeysStillOpen)
{
    DSI::ConnSettingResponseMap missing;
    // The map leaves out the host and, under AuthMech 1, the user name. SSL is present but empty,
    // to show that presence counts and not content.
    UpdateConnectionSettings(Map({{"AuthMech", "1"}, {"EncryptedPWD", "x"}, {"SSL", ""}}), missing, nullptr);
    // Gives -1 for a key that was not reported, so absence can be compared in the same way as the
    // kinds.
    const auto kind = [&](const char* key) {
        const auto found = missing.find(orvane_wstring(key));
        return found == missing.end() ? -1 : found->second->m_kind;
    };
    EXPECT_EQ(kind("Host"), DSI::ConnectionSettingEntry::kRequiredSetting);
    EXPECT_EQ(kind("UID"), DSI::ConnectionSettingEntry::kRequiredSetting);
    EXPECT_EQ(kind("PWD"), DSI::ConnectionSettingEntry::kOptionalSetting) << "EncryptedPWD is given";
    EXPECT_EQ(kind("Port"), DSI::ConnectionSettingEntry::kOptionalSetting);
    EXPECT_EQ(kind("RowsFetchPerBlock"), DSI::ConnectionSettingEntry::kOptionalSetting);
    EXPECT_EQ(kind("TrustedCerts"), DSI::ConnectionSettingEntry::kOptionalSetting);
    EXPECT_EQ(kind("SSL"), -1) << "present, even empty";
    EXPECT_EQ(kind("HTTPPath"), -1) << "never reported";
    EXPECT_EQ(kind("CheckSelectStmtHint"), -1);

    // With no AuthMech given, no user name is asked for, and a host that is present is not
    // reported again.
    DSI::ConnSettingResponseMap withoutAuth;
    UpdateConnectionSettings(Map({{"Host", "h"}}), withoutAuth, nullptr);
    EXPECT_EQ(withoutAuth.count(orvane_wstring(u"UID")), 0u);
    EXPECT_EQ(withoutAuth.count(orvane_wstring(u"Host")), 0u);
}
