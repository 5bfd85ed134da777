// The connection base: its 170 default properties, the current-catalog check and Reset, the
// settings it reads (data-source name, locale, sensitive names) and the static setting helpers.
#include "../common/SettingsFixture.h"
#include "../common/TestDSIObjects.h"
#include "../support/typed_data/TypedDataTestSupport.h"
#include "PropertyText.h"
#include "dsi/DSIException.h"
#include "support/conversion/bulk/ISqlToCBulkConverterFactory.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

using namespace Orvane;
using namespace Orvane::Support;
using OrvaneTest::ExpectedProperty;
using OrvaneTest::PropertyText;

namespace
{
// Every connection property and its default, as the ODBC layer relies on them (169 and 170 are
// the driver's name and version, checked on their own).
const ExpectedProperty kConnectionDefaults[] = {
    {1, kAttrWstring, "Y"}, {2, kAttrWstring, "Y"}, {3, kAttrUint16, "0"}, {4, kAttrUint32, "127"},
    {5, kAttrUint32, "1"}, {6, kAttrUint32, "256"}, {7, kAttrUint32, "0"}, {8, kAttrUint16, "1"},
    {9, kAttrWstring, "Y"}, {10, kAttrWstring, "."}, {11, kAttrWstring, "catalog"}, {12, kAttrUint32, "31"},
    {13, kAttrWstring, ""}, {14, kAttrWstring, "Y"}, {15, kAttrUint16, "0"}, {16, kAttrUint32, "0"},
    {17, kAttrInt32, "0"}, {18, kAttrUint32, "1"}, {19, kAttrUint32, "1"}, {20, kAttrUint32, "0"},
    {21, kAttrUint32, "0"}, {22, kAttrWstring, ""}, {23, kAttrUint32, "0"}, {24, kAttrUint32, "4096"},
    {25, kAttrUintNative, "0"}, {26, kAttrUint32, "1"}, {27, kAttrUint32, "3"}, {28, kAttrUint16, "2"},
    {29, kAttrUint32, "0"}, {30, kAttrUint32, "0"}, {31, kAttrUint32, "0"}, {32, kAttrUint32, "0"},
    {33, kAttrUint32, "0"}, {34, kAttrUint32, "0"}, {35, kAttrUint32, "0"}, {36, kAttrUint32, "0"},
    {37, kAttrUint16, "1"}, {38, kAttrUint16, "1"}, {39, kAttrUintNative, "0"}, {40, kAttrWstring, "Y"},
    {41, kAttrWstring, "TEXT"}, {42, kAttrWstring, "00.00.0000"}, {43, kAttrUint32, "65535"},
    {44, kAttrUint32, "0"}, {45, kAttrUint32, "1"}, {46, kAttrWstring, "Y"}, {47, kAttrUint32, "0"},
    {48, kAttrUint32, "0"}, {49, kAttrUint32, "0"}, {50, kAttrUint32, "0"}, {51, kAttrUint32, "0"},
    {52, kAttrUint32, "0"}, {53, kAttrUint32, "0"}, {54, kAttrUint32, "0"}, {55, kAttrWstring, "Y"},
    {56, kAttrUint16, "2"}, {57, kAttrUint16, "4"}, {58, kAttrWstring, "\""}, {59, kAttrUint32, "0"},
    {60, kAttrUint32, "7"}, {61, kAttrWstring, "N"}, {62, kAttrWstring, ""}, {63, kAttrWstring, "Y"},
    {64, kAttrUint32, "0"}, {65, kAttrUint32, "0"}, {66, kAttrUint16, "0"}, {67, kAttrUint32, "0"},
    {68, kAttrUint16, "0"}, {69, kAttrUint16, "0"}, {70, kAttrUint16, "0"}, {71, kAttrUint16, "0"},
    {72, kAttrUint16, "0"}, {73, kAttrUint16, "0"}, {74, kAttrUint16, "0"}, {75, kAttrUint16, "0"},
    {76, kAttrUint16, "255"}, {77, kAttrUint32, "0"}, {78, kAttrUint16, "0"}, {79, kAttrUint32, "0"},
    {80, kAttrWstring, "N"}, {81, kAttrUint16, "256"}, {82, kAttrUint32, "0"}, {83, kAttrUint16, "0"},
    {84, kAttrUint16, "0"}, {85, kAttrUint16, "0"}, {86, kAttrWstring, "N"}, {87, kAttrWstring, "Y"},
    {88, kAttrUint16, "0"}, {89, kAttrUint16, "1"}, {90, kAttrUint32, "16777215"}, {91, kAttrInt16, "1"},
    {92, kAttrUint32, "127"}, {93, kAttrWstring, "N"}, {94, kAttrWstring, "Y"}, {95, kAttrUint32, "1"},
    {96, kAttrWstring, ""}, {97, kAttrWstring, "N"}, {98, kAttrUint16, "3"}, {99, kAttrWstring, "schema"},
    {100, kAttrUint32, "31"}, {101, kAttrWstring, ""}, {102, kAttrWstring, ""}, {103, kAttrUint32, "1"},
    {104, kAttrUint32, "491519"}, {105, kAttrUint32, "31"}, {106, kAttrUint32, "16285695"},
    {107, kAttrUint32, "14946049"}, {108, kAttrUint32, "14974975"}, {109, kAttrUint32, "33554431"},
    {110, kAttrUint32, "31461121"}, {111, kAttrUint32, "14847745"}, {112, kAttrUint32, "16278527"},
    {113, kAttrUint32, "16285695"}, {114, kAttrUint32, "16285695"}, {115, kAttrUint32, "16285695"},
    {116, kAttrUint32, "15232799"}, {117, kAttrUint32, "15757087"}, {118, kAttrUint32, "14946049"},
    {119, kAttrUint32, "33289215"}, {120, kAttrUint32, "16278527"}, {121, kAttrUint32, "16285695"},
    {122, kAttrUint32, "16285695"}, {123, kAttrUint32, "14880513"}, {124, kAttrUint32, "14913281"},
    {125, kAttrUint32, "16285695"}, {126, kAttrUint32, "14946049"}, {127, kAttrUint32, "33554431"},
    {128, kAttrUint32, "33554431"}, {129, kAttrUint32, "33289215"}, {130, kAttrUint32, "33554431"},
    {131, kAttrUint32, "7"}, {132, kAttrWstring, "table"}, {133, kAttrUint32, "511"},
    {134, kAttrUint32, "511"}, {135, kAttrUint32, "1048575"}, {136, kAttrUint16, "0"},
    {137, kAttrUint32, "1"}, {138, kAttrUint32, "3"}, {139, kAttrWstring, ""}, {140, kAttrUint32, "0"},
    {141, kAttrUint32, "0"}, {142, kAttrUint32, "0"}, {143, kAttrUint32, "0"}, {144, kAttrUint32, "0"},
    {145, kAttrUint32, "0"}, {146, kAttrUint32, "0"}, {147, kAttrUint32, "0"}, {148, kAttrUint32, "0"},
    {149, kAttrUint32, "3"}, {150, kAttrWstring, "N"}, {151, kAttrWstring, "\\"}, {152, kAttrUint32, "0"},
    {153, kAttrUint32, "0"}, {154, kAttrUint32, "7"}, {155, kAttrUint32, "0"}, {156, kAttrUint32, "0"},
    {157, kAttrUint32, "0"}, {158, kAttrUint32, "16135"}, {159, kAttrUint32, "16"}, {160, kAttrUint32, "346"},
    {161, kAttrUint32, "16"}, {162, kAttrUint32, "15"}, {163, kAttrUint32, "6"}, {164, kAttrUint32, "13"},
    {165, kAttrUint32, "0"}, {166, kAttrUint16, "0"}, {167, kAttrWstring, ""}, {168, kAttrInt16, "1"},
};

// A connection whose IsValidCatalog refuses every catalog beginning with "bad".
class PickyConnection : public OrvaneTest::TestDSIConnection
{
public:
    using TestDSIConnection::TestDSIConnection;
    // Only the prefix counts, so "bad", "bad one" and "bad but ours" are refused, while "sales"
    // and the empty default pass. The tests never call this directly: they set the current catalog
    // and rely on SetProperty to ask.
    bool IsValidCatalog(const orvane_wstring& catalog) override { return !catalog.StartsWith(orvane_wstring("bad")); }
};

// Takes the common base class, so the same helper serves the DSIException and
// InvalidCatalogException handlers below. The UTF-8 copy lets the key be compared with a plain
// literal.
std::string Key(const ErrorException& e)
{
    return e.GetMessageKeyOrText().GetAsUTF8();
}

// An exception without parameters gives an empty string instead of an index past the end, so a
// table row can write "" for "no parameter". The price is that a first parameter that is itself
// empty looks the same.
std::string FirstParameter(const ErrorException& e)
{
    return e.GetMessageParameters().empty() ? "" : e.GetMessageParameters()[0].GetAsUTF8();
}

// Builds the map that Connect and the static setting helpers take, with each value wrapped as a
// string Variant. Names keep the spelling they are given here, so a test can store "Host" and then
// ask for "HOST".
DSI::ConnSettingRequestMap Settings(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs)
{
    DSI::ConnSettingRequestMap settings;
    for (const auto& [name, value] : pairs)
    {
        settings.emplace(orvane_wstring(name), Variant(orvane_wstring(value)));
    }
    return settings;
}

// The text is made within the one expression and returned by value, so the caller holds nothing
// that belongs to the connection and can change the property afterwards.
std::string Text(const DSI::IConnection& connection, std::int32_t id)
{
    return PropertyText(*connection.GetProperty(id));
}
} // namespace

TEST(DSIConnection, EveryPropertyStartsAtItsDefault)
{
    OrvaneTest::TestDSITree tree;
    // The name goes on the driver before the connection is made, which is why this test creates
    // its own connection instead of using the tree's. The check of kConnDriverName then holds
    // whether the name is copied at creation or read later.
    tree.driver.SetProperty(DSI::kDriverName, MakeNewWStringAttributeData(orvane_wstring(u"libtest.so")));
    const auto connection = tree.environment->CreateConnection();
    for (const ExpectedProperty& expected : kConnectionDefaults)
    {
        const AttributeData& value = *connection->GetProperty(expected.id);
        // The kind is checked apart from the text because the text alone can't tell kinds apart:
        // "0" is the default of 16-bit, 32-bit and native-width properties alike. The id is
        // printed since a failure inside the loop would not otherwise show which row it came from.
        EXPECT_EQ(value.GetType(), expected.kind) << expected.id;
        EXPECT_EQ(PropertyText(value), expected.value) << expected.id;
    }
    EXPECT_EQ(Text(*connection, DSI::kConnDriverName), "libtest.so");
    // This is the same text the driver's own defaults table expects for its property 5, so a
    // version change has to be made in both tests.
    EXPECT_EQ(Text(*connection, DSI::kConnDriverVer), "10.00.1048");
    DSI::DSIPropertyMap all;
    connection->CloneProperties(all);
    // The table has 168 rows, and the driver's name and version make 170. The loop has already
    // read each row's id, so an exact count also proves that no further property exists: one added
    // without a row here fails this line.
    EXPECT_EQ(all.size(), std::size(kConnectionDefaults) + 2);
    // The map is ordered by id, so its last key is the highest id in use.
    EXPECT_EQ(all.rbegin()->first, 170);
}

TEST(DSIConnection, AnUnknownIdOrCustomPropertyOrTransactionIsRefused)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    // Each row pairs a call with the message key and first parameter it must give. The ids 0 and
    // 171 lie just outside the valid range of 1 to 170 on either side, and the parameter is the
    // refused id written as decimal text, sign included, as with "-5".
    const std::pair<std::function<void()>, std::pair<const char*, const char*>> cases[] = {
        {[&] { connection.GetProperty(171); }, {"DSIConnPropNotFound", "171"}},
        {[&] { connection.GetProperty(0); }, {"DSIConnPropNotFound", "0"}},
        {[&] { connection.GetCustomProperty(1234); }, {"CustomPropNotFound", "1234"}},
        {[&] { connection.GetCustomPropertyType(-5); }, {"CustomPropNotFound", "-5"}},
        {[&] { connection.SetCustomProperty(9, MakeNewUInt32AttributeData(1)); }, {"CustomPropNotFound", "9"}},
        {[&] { connection.BeginTransaction(); }, {"FuncNotSupported", ""}},
        {[&] { connection.Commit(); }, {"FuncNotSupported", ""}},
        {[&] { connection.Rollback(); }, {"FuncNotSupported", ""}},
    };
    for (const auto& [call, expected] : cases)
    {
        try
        {
            call();
            // Reached only when the call did not throw. ADD_FAILURE records that and lets the loop
            // go on to the remaining rows, where FAIL would leave the test at once.
            ADD_FAILURE() << expected.first << " " << expected.second;
        }
        catch (const DSI::DSIException& e)
        {
            EXPECT_EQ(Key(e), expected.first);
            EXPECT_EQ(FirstParameter(e), expected.second);
            // All the refusals share one state and one component, so only the key and the
            // parameter tell them apart.
            EXPECT_EQ(e.GetDiagState(), DIAG_GENERAL_ERROR);
            EXPECT_EQ(e.GetComponentId(), DSI_ERROR);
        }
    }
    // Asking about an unknown custom id answers false and does not throw, unlike reading or
    // setting one, so a caller can ask first.
    EXPECT_FALSE(connection.IsCustomProperty(1234));
}

TEST(DSIConnection, ARefusedCatalogKeepsTheOldValueExceptDuringReset)
{
    OrvaneTest::TestDSITree tree;
    // The connection keeps to the tree's environment through a raw pointer, so the tree is
    // declared first and is destroyed after it.
    PickyConnection connection(tree.environment.get());
    // A value other than the default has to be in place first. With the catalog still empty, "kept
    // the old value" and "went back to the default" would look the same.
    connection.SetProperty(DSI::kConnCurrentCatalog, MakeNewWStringAttributeData(orvane_wstring(u"sales")));
    try
    {
        connection.SetProperty(DSI::kConnCurrentCatalog, MakeNewWStringAttributeData(orvane_wstring(u"bad one")));
        FAIL();
    }
    catch (const DSI::InvalidCatalogException& e)
    {
        // The handler names the derived exception type, so a plain DSIException would not be
        // caught here and would fail the test. The refused catalog itself is the message
        // parameter.
        EXPECT_EQ(Key(e), "InvalidCurrentCatalog");
        EXPECT_EQ(FirstParameter(e), "bad one");
        EXPECT_EQ(e.GetDiagState(), DIAG_INVALID_CATALOG_NAME);
    }
    // The check must come before the value is stored: had "bad one" been written first and refused
    // afterwards, it would show here.
    EXPECT_EQ(Text(connection, DSI::kConnCurrentCatalog), "sales");

    // Reset brings back every default, then lets the driver set its own values again, and a
    // driver may set any catalog while it does.
    connection.SetProperty(DSI::kConnAutocommit, MakeNewUInt32AttributeData(0));
    // Both properties differ from their defaults at this point, autocommit being 0 instead of 1
    // and the catalog "sales" instead of empty, so the two checks that follow can only pass if
    // Reset really restored them.
    connection.Reset();
    EXPECT_EQ(Text(connection, DSI::kConnAutocommit), "1");
    EXPECT_EQ(Text(connection, DSI::kConnCurrentCatalog), "");
    // One Reset gives exactly one call of the driver's hook, and none of the property changes
    // before it counted as one.
    EXPECT_EQ(connection.reapplied, 1);
    class ReapplyingConnection : public PickyConnection
    {
    public:
        using PickyConnection::PickyConnection;
        // Sets a catalog that the inherited IsValidCatalog refuses, through the ordinary
        // SetProperty, so it succeeds only if the check is suspended while Reset runs this hook.
        void ReapplyDriverProperties() override
        {
            SetProperty(DSI::kConnCurrentCatalog, MakeNewWStringAttributeData(orvane_wstring(u"bad but ours")));
        }
    } reapplying(tree.environment.get());
    reapplying.Reset();
    // The value outlives Reset, which shows that the hook runs after the defaults are restored. In
    // the other order the catalog would be empty again.
    EXPECT_EQ(Text(reapplying, DSI::kConnCurrentCatalog), "bad but ours");
    // The exemption ends with Reset: the same object refuses a bad catalog again as soon as it is
    // over.
    EXPECT_THROW(reapplying.SetProperty(DSI::kConnCurrentCatalog, MakeNewWStringAttributeData(orvane_wstring(u"bad"))),
                 DSI::InvalidCatalogException);
}

using DSIConnectionSettings = OrvaneTest::SettingsFixture;

TEST_F(DSIConnectionSettings, DataSourceNameAndLocaleComeFromTheLastSettingsStored)
{
    // The settings are loaded before the tree is built, so DriverLocale is in place whenever the
    // driver or connection comes to read it.
    StartReader("[Driver]\nDriverLocale=fr-FR\n");
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    EXPECT_EQ(connection.GetDataSourceName().GetAsUTF8(), "");
    // Before any Connect there are no connection settings, so the data-source name is empty and
    // the locale comes from the driver-wide DriverLocale.
    EXPECT_EQ(connection.GetLocale(), "fr-FR");
    // The names are spelt "dsn" and "Locale" here, "DSN" in the next call and "LOCALE" in the next
    // test, and all of them must be found. The connection's own locale goes before DriverLocale.
    connection.Connect(Settings({{u"dsn", u"Sales"}, {u"Locale", u"de-DE"}}));
    EXPECT_EQ(connection.GetDataSourceName().GetAsUTF8(), "Sales");
    EXPECT_EQ(connection.GetLocale(), "de-DE");
    // This second set of settings has no locale. The locale must fall back to fr-FR, which shows
    // that a new Connect replaces the stored settings as a whole; merging them would leave de-DE
    // behind.
    connection.Connect(Settings({{u"DSN", u"Other"}}));
    EXPECT_EQ(connection.GetDataSourceName().GetAsUTF8(), "Other");
    EXPECT_EQ(connection.GetLocale(), "fr-FR");
}

TEST_F(DSIConnectionSettings, OnlyLocaleNamesAreTakenFromTheSettings)
{
    const std::tuple<const char*, const char16_t*, const char*> cases[] = {
        {"", u"ja-JP", "ja-JP"},
        {"", u"../../x", "en-US"},
        {"", u"en-US/../../etc", "en-US"},
        {"", u"de DE", "en-US"},
        {"", u"", "en-US"},
        {"", u"e\u0301n", "en-US"},
        {"", u"abcdefghijklmnopqrstuvwxyz0123456789", "en-US"},
        {"DriverLocale=pt-BR\n", u"..\\x", "pt-BR"},
        {"DriverLocale=../up\n", u"/abs", "en-US"},
        {"DriverLocale=../up\n", u"sv-SE", "sv-SE"},
    };
    // The connection's locale is used if it is shaped like a locale name, otherwise DriverLocale
    // under the same rule, otherwise en-US. With "../up" and "/abs" both are refused and en-US is
    // left, while "..\x" with pt-BR gives pt-BR. Path parts, a space, an empty text and a
    // combining accent are refused, and so are 36 plain letters and digits, so length matters as
    // well as the characters.
    for (const auto& [driverLocale, locale, expected] : cases)
    {
        // Each row loads its settings afresh and builds a new tree, so no DriverLocale carries
        // over from the row before. An empty first column leaves the section without entries.
        StartReader(std::string("[Driver]\n") + driverLocale);
        OrvaneTest::TestDSITree tree;
        tree.connection->Connect(Settings({{u"LOCALE", locale}}));
        EXPECT_EQ(tree.connection->GetLocale(), expected) << orvane_wstring(locale).GetAsUTF8();
    }
}

TEST(DSIConnection, PasswordsAndUserNamesAreSensitiveWhateverTheirCase)
{
    OrvaneTest::TestDSITree tree;
    // AddSensitiveSetting is called on the concrete class, not the interface. The cast is not
    // checked at run time, so it holds only as long as the tree makes its connection a
    // TestDSIConnection.
    auto& connection = static_cast<OrvaneTest::TestDSIConnection&>(*tree.connection);
    // Added in mixed case and asked for below in lower case. It is the only name the test adds;
    // the connection must know the other sensitive ones by itself.
    connection.AddSensitiveSetting(orvane_wstring(u"ProxySecret"));
    const std::pair<const char16_t*, bool> cases[] = {
        {u"PWD", true},         {u"pwd", true},          {u"Uid", true},       {u"PASSWORD", true},
        {u"password", true},    {u"EncryptedPWD", true}, {u"ProxyPwd", true},  {u"KeystorePassword", true},
        {u"proxysecret", true}, {u"ClientSecret", true}, {u"api_token", true}, {u"PWDHint", true},
        {u"DSN", false},        {u"UIDS", false},        {u"", false},
    };
    // "Uid" is sensitive but "UIDS" is not, so a longer name that merely begins with UID must not
    // match, whereas "PWDHint" is sensitive although text follows PWD. An empty name answers
    // false.
    for (const auto& [name, sensitive] : cases)
    {
        EXPECT_EQ(connection.IsSensitiveSetting(orvane_wstring(name)), sensitive) << orvane_wstring(name).GetAsUTF8();
    }
}

TEST(DSIConnection, MissingSettingsAreListedOnceWithTheirKind)
{
    // UID is present with an empty value and Host with a real one, so the calls below can tell a
    // missing setting from an empty one.
    const DSI::ConnSettingRequestMap in = Settings({{u"UID", u""}, {u"Host", u"db"}});
    DSI::ConnSettingResponseMap missing;
    DSI::DSIConnection::VerifyRequiredSetting(orvane_wstring(u"uid"), in, missing, true);
    EXPECT_TRUE(missing.empty()); // present, and empty values are accepted
    // The same empty UID is now listed, because the last argument says whether an empty value
    // counts as given. That argument is also kept in the entry, where m_flag is checked below.
    DSI::DSIConnection::VerifyRequiredSetting(orvane_wstring(u"UID"), in, missing, false);
    DSI::DSIConnection::VerifyRequiredSetting(orvane_wstring(u"PWD"), in, missing, true);
    DSI::DSIConnection::VerifyOptionalSetting(orvane_wstring(u"Port"), in, missing, true);
    // The earlier entry wins: PWD stays a required setting under its first spelling. If this call
    // replaced it, the kind would turn to optional and the loop below would fail.
    DSI::DSIConnection::VerifyOptionalSetting(orvane_wstring(u"pwd"), in, missing, true); // listed already
    // Nothing is added, since "HOST" finds "Host" whatever the case and "db" is not empty, so even
    // the strict form is met.
    DSI::DSIConnection::VerifyRequiredSetting(orvane_wstring(u"HOST"), in, missing, false);
    // Six calls leave three entries: UID for its empty value, PWD and Port because they are
    // absent. The count stops the test early, before the loop looks entries up by name.
    ASSERT_EQ(missing.size(), 3u);
    const std::tuple<const char16_t*, int, bool> expected[] = {
        {u"UID", DSI::ConnectionSettingEntry::kRequiredSetting, false},
        {u"PWD", DSI::ConnectionSettingEntry::kRequiredSetting, true},
        {u"Port", DSI::ConnectionSettingEntry::kOptionalSetting, true},
    };
    for (const auto& [name, kind, flag] : expected)
    {
        const DSI::ConnectionSettingEntry& entry = *missing.at(orvane_wstring(name));
        EXPECT_EQ(entry.m_label.GetAsUTF8(), orvane_wstring(name).GetAsUTF8());
        EXPECT_EQ(entry.m_kind, kind);
        EXPECT_EQ(entry.m_flag, flag);
        // The size has to be certain before the first element is read. A missing setting carries
        // the single placeholder "?" in place of a list of choices.
        ASSERT_EQ(entry.m_values.size(), 1u);
        EXPECT_EQ(entry.m_values[0].GetStringValue(), "?");
    }
    // The loop above compares names of constants only and would pass with any two numbers, so
    // their values are pinned here.
    EXPECT_EQ(DSI::ConnectionSettingEntry::kRequiredSetting, 1);
    EXPECT_EQ(DSI::ConnectionSettingEntry::kOptionalSetting, 0);

    const Variant* value = nullptr;
    EXPECT_TRUE(DSI::DSIConnection::GetOptionalSetting(orvane_wstring(u"host"), in, value));
    // The pointer leads to the entry inside the request map and not to a copy, so it is good only
    // as long as that map lives and keeps the entry.
    EXPECT_EQ(value, &in.at(orvane_wstring(u"Host")));
    // Absence of an optional setting is told by the return value alone. The test does not look at
    // the pointer after a false answer, and callers should not rely on it either.
    EXPECT_FALSE(DSI::DSIConnection::GetOptionalSetting(orvane_wstring(u"Port"), in, value));
    EXPECT_EQ(DSI::DSIConnection::GetRequiredSetting(orvane_wstring(u"HOST"), in).GetStringValue(), "db");
    try
    {
        // The required form throws for the same missing name, with the name as asked for as the
        // parameter and an authorization state instead of the general error.
        DSI::DSIConnection::GetRequiredSetting(orvane_wstring(u"Port"), in);
        FAIL();
    }
    catch (const DSI::DSIException& e)
    {
        EXPECT_EQ(Key(e), "DSIReqSettingNotFound");
        EXPECT_EQ(FirstParameter(e), "Port");
        EXPECT_EQ(e.GetDiagState(), DIAG_INVALID_AUTH_SPEC);
    }
}

TEST(DSIConnection, PropertyGroupsSwitchTogether)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    EXPECT_TRUE(DSI::DSIPropertyUtilities::HasSchemaSupport(connection));
    // Each of these calls changes several properties at once: the catalog and schema calls account
    // for three rows each in the table below and the procedure call for two. Switching off empties
    // the term and sets the usage to 0, so code that looks at only one of them gets the same
    // answer.
    DSI::DSIPropertyUtilities::SetCatalogSupport(connection, false);
    DSI::DSIPropertyUtilities::SetSchemaSupport(connection, false);
    DSI::DSIPropertyUtilities::SetStoredProcedureSupport(connection, true);
    const std::pair<std::int32_t, const char*> expected[] = {
        {DSI::kConnCatalogName, "N"}, {DSI::kConnCatalogTerm, ""},   {DSI::kConnCatalogUsage, "0"},
        {DSI::kConnSchemaTerm, ""},   {DSI::kConnSchemaUsage, "0"},  {DSI::kConnMaxSchemaNameLen, "0"},
        {DSI::kConnProcedureTerm, "procedure"}, {DSI::kConnProcedures, "Y"},
    };
    for (const auto& [id, value] : expected)
    {
        EXPECT_EQ(Text(connection, id), value) << id;
    }
    EXPECT_FALSE(DSI::DSIPropertyUtilities::HasSchemaSupport(connection));
    // Switching off is not final; the group can be turned on again on the same connection.
    DSI::DSIPropertyUtilities::SetSchemaSupport(connection, true);
    EXPECT_TRUE(DSI::DSIPropertyUtilities::HasSchemaSupport(connection));
    // A schema term of the wrong kind is logged and answers false rather than throwing.
    connection.SetProperty(DSI::kConnSchemaTerm, MakeNewUInt32AttributeData(1));
    EXPECT_FALSE(DSI::DSIPropertyUtilities::HasSchemaSupport(connection));

    orvane_wstring out;
    // The base class hands the statement back unchanged, ODBC escape included. The output starts
    // empty, so the text can only come from this call.
    connection.ToNativeSQL(orvane_wstring(u"SELECT {fn NOW()}"), out);
    EXPECT_EQ(out.GetAsUTF8(), "SELECT {fn NOW()}");
}

using DSIConnectionBulk = TypedDataTest;

TEST_F(DSIConnectionBulk, TheFactoryIsMadeOnceAndConvertsThePairsOfTheTable)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    ISqlToCBulkConverterFactory* first = nullptr;
    // A second thread asks for the factory while this one does, so the first use may happen on
    // both at once. Which thread comes first is left open, so a fault in the locking might not
    // show on every run.
    std::thread other([&] { first = &connection.GetSqlToCBulkConverterFactory(); });
    ISqlToCBulkConverterFactory& factory = connection.GetSqlToCBulkConverterFactory();
    // The other thread writes the pointer, so it may be read only after the join; without it the
    // comparison below would be a data race.
    other.join();
    EXPECT_EQ(first, &factory);
    // Both metadata objects are held in locals because the factory takes them by reference. The
    // check is only that a converter exists for this pair; no value is converted.
    const auto source = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_INTEGER);
    const auto target = TypedDataGlobals::GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(SQL_C_LONG);
    EXPECT_NE(factory.CreateConverter(*source, *target, nullptr), nullptr);
}
