// Connection settings: the DSN's stored values under the application's, what the data source
// still asks for, browse inputs checked against the request, the dialog, and logs that never show
// a user name or a secret.
#include "../OdbcTestDriver.h"
#include "odbc/connection/ConnectionSettings.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;
using Orvane::Support::orvane_wstring;

// The marker keeps a key that is missing apart from one that is present with an empty value.
std::string SettingOf(const DSI::ConnSettingRequestMap& settings, const char* key)
{
    const auto found = settings.find(orvane_wstring(key));
    return found != settings.end() ? found->second.GetStringValue() : "<absent>";
}

// Connects through each of the three connect calls and compares what the script received with what
// the application and the stored DSN supplied. SetUp writes the [Stored] section that most tests
// build on, Browse runs one round of a browse sequence, and Connected looks a key up in the
// settings the driver was last connected with. The Script() fields for required and optional keys
// decide what is still asked for.
class ConnectionSettingsTest : public OdbcFixture
{
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        // The UID stored here satisfies a required UID on its own, while no PWD is stored. The
        // tests on missing passwords rely on both.
        OdbcTestProcess::Get().WriteOdbcIni("[Stored]\nDriver=Test\nUID=b\nHost=stored.example\nPort=8765\n");
    }

    struct BrowseAnswer
    {
        SQLRETURN rc;
        std::string text;
    };
    BrowseAnswer Browse(const std::string& input, SQLSMALLINT bufferLength = 256)
    {
        std::u16string text = orvane_wstring::FromUTF8(input).GetAsWString();
        // One zeroed element lies beyond the length given to the call, so the text read back is
        // terminated even when the buffer is used to its end. The lower bound of 1 keeps the size
        // valid for a zero or negative bufferLength.
        std::vector<SQLWCHAR> out(static_cast<std::size_t>(std::max<SQLSMALLINT>(bufferLength, 1)) + 1, 0);
        SQLSMALLINT length = 0;
        const SQLRETURN rc = Dbc().SQLBrowseConnectW(reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, out.data(),
                                                     bufferLength, &length);
        return {rc, orvane_wstring(reinterpret_cast<const char16_t*>(out.data())).GetAsUTF8()};
    }
    // Looks at the merged settings as the driver got them, not at the connection string. The
    // lookup ignores case: "HOST" finds the stored Host.
    std::string Connected(const char* key) { return SettingOf(Script().lastConnectSettings, key); }
};

TEST_F(ConnectionSettingsTest, TheApplicationsValuesWinOverTheStoredOnes)
{
    // The DSN stores UID=b, so "a" proves that the typed value replaced it and did not end up
    // beside it under another spelling.
    ASSERT_EQ(DriverConnect("DSN=Stored;uid=a"), SQL_SUCCESS);
    EXPECT_EQ(Connected("UID"), "a"); // also when written in another case
    EXPECT_EQ(Connected("HOST"), "stored.example");
    EXPECT_EQ(Connected("port"), "8765");
}

TEST_F(ConnectionSettingsTest, DriverFirstReadsNoStoredSettings)
{
    // Whichever of DSN and DRIVER comes first decides: here the DSN is ignored, and with the order
    // turned round below its values are read.
    ASSERT_EQ(DriverConnect("DRIVER={Test};DSN=Stored"), SQL_SUCCESS);
    EXPECT_EQ(Connected("HOST"), "<absent>");
    ASSERT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
    ASSERT_EQ(DriverConnect("DSN=Stored;DRIVER={Test}"), SQL_SUCCESS);
    EXPECT_EQ(Connected("HOST"), "stored.example");
    ASSERT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
    // With neither DSN nor DRIVER there is nothing to connect to, and the string itself is
    // refused.
    EXPECT_EQ(DriverConnect("HOST=h;PORT=1"), SQL_ERROR);
    EXPECT_EQ(Message(Dbc().GetDiagManager(), 1), "[Test] InvalidConnStr");
}

TEST_F(ConnectionSettingsTest, SqlConnectTakesTheDsnTheUserAndThePassword)
{
    std::u16string dsn = u"Stored";
    std::u16string user = u"carol";
    std::u16string password = u"s3cret";
    ASSERT_EQ(Dbc().SQLConnectW(reinterpret_cast<SQLWCHAR*>(dsn.data()), SQL_NTS, reinterpret_cast<SQLWCHAR*>(user.data()),
                                SQL_NTS, reinterpret_cast<SQLWCHAR*>(password.data()), SQL_NTS),
              SQL_SUCCESS);
    // The user argument wins over the stored UID=b, just as a UID in a connection string does.
    EXPECT_EQ(Connected("UID"), "carol");
    EXPECT_EQ(Connected("PWD"), "s3cret");
    EXPECT_EQ(Connected("HOST"), "stored.example");
}

TEST_F(ConnectionSettingsTest, NoPromptWithAMissingPasswordReportsTheCredentialAndTheConnectFailure)
{
    Script().required = {"UID", "PWD"};
    // UID comes from the DSN, so PWD alone is missing and named in both messages.
    EXPECT_EQ(DriverConnect("DSN=Stored"), SQL_ERROR);
    // The order matters: the first record gives the cause, the second the failed connect. The
    // extra parentheses keep the commas of the braces from splitting the macro's arguments.
    EXPECT_EQ(DbcStates(), (std::vector<std::string>{"28000", "08001"}));
    EXPECT_EQ(Message(Dbc().GetDiagManager(), 1), "[Test] CredentialMissing ({[PWD]})");
    EXPECT_EQ(Message(Dbc().GetDiagManager(), 2), "[Test] UnableToEstConn ({[PWD]})");
    // The driver is never asked to connect while a required setting is missing.
    EXPECT_EQ(Script().connects, 0);
}

TEST_F(ConnectionSettingsTest, AMissingPasswordFailsThroughSqlConnectAsThroughSqlDriverConnect)
{
    Script().required = {"UID", "PWD"};
    std::u16string dsn = u"Stored";
    std::u16string user = u"carol";
    // The null password with length 0 counts as not given, so it is reported as missing and not
    // sent as an empty one.
    EXPECT_EQ(Dbc().SQLConnectW(reinterpret_cast<SQLWCHAR*>(dsn.data()), SQL_NTS,
                                reinterpret_cast<SQLWCHAR*>(user.data()), SQL_NTS, nullptr, 0),
              SQL_ERROR);
    EXPECT_EQ(DbcStates(), (std::vector<std::string>{"28000", "08001"}));
    EXPECT_EQ(Message(Dbc().GetDiagManager(), 1), "[Test] CredentialMissing ({[PWD]})");
    EXPECT_EQ(Script().connects, 0);
}

TEST_F(ConnectionSettingsTest, PromptingEndsAsNoDataWithoutAWindowSystem)
{
    // Each completion is wrapped as SQLUSMALLINT so that the list has a single element type.
    for (const SQLUSMALLINT completion : {SQLUSMALLINT{SQL_DRIVER_PROMPT}, SQLUSMALLINT{SQL_DRIVER_COMPLETE},
                                          SQLUSMALLINT{SQL_DRIVER_COMPLETE_REQUIRED}})
    {
        Script().required = {"PWD"};
        // The missing PWD calls for a dialog, and no window can be shown. That counts as the user
        // cancelling: SQL_NO_DATA, and no connection.
        EXPECT_EQ(DriverConnect("DSN=Stored;UID=a", completion), SQL_NO_DATA) << completion;
        EXPECT_FALSE(Dbc().GetStateTracker().IsConnected());
    }
    // With every setting given, completing needs no dialog.
    Script().required = {"UID"};
    EXPECT_EQ(DriverConnect("DSN=Stored;UID=a", SQL_DRIVER_COMPLETE), SQL_SUCCESS);
    // One prompt for each of the three completions in the loop, none for the connect that had
    // everything.
    EXPECT_EQ(Script().prompts, 3);
    EXPECT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
    // 9 is no completion value, so the call is refused with HY110. The disconnect above lets it
    // get that far.
    EXPECT_EQ(DriverConnect("DSN=Stored", 9), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY110"});
}

TEST_F(ConnectionSettingsTest, AScriptedDialogThatFillsTheSettingsConnects)
{
    Script().required = {"PWD"};
    // The dialog gets the missing keys and the settings collected so far. It answers by writing
    // into the settings and returning true.
    Script().dialog = [](DSI::ConnSettingResponseMap& missing, DSI::ConnSettingRequestMap& settings) {
        EXPECT_EQ(missing.count(orvane_wstring("PWD")), 1u);
        settings[orvane_wstring("PWD")] = Orvane::Support::Variant(orvane_wstring("typed"));
        return true;
    };
    std::u16string input = u"DSN=Stored;UID=a";
    SQLWCHAR out[256];
    SQLSMALLINT length = 0;
    ASSERT_EQ(Dbc().SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS, out, 256, &length,
                                      SQL_DRIVER_COMPLETE),
              SQL_SUCCESS);
    EXPECT_EQ(Connected("PWD"), "typed");
    // The dialog's settings, the stored ones among them, all go into the output string.
    EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(out)).GetAsUTF8(),
              "DSN=Stored;Driver=Test;Host=stored.example;Port=8765;PWD=typed;UID=a;");
    // Counted in characters without the terminator: 11 + 12 + 20 + 10 + 10 + 6 for the six pairs,
    // each with its semicolon.
    EXPECT_EQ(length, 69);

    // A dialog that never fills what is required is given up as cancelled, not asked forever.
    ASSERT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
    // Accepts without filling in PWD, so the setting is still missing after the dialog returns.
    Script().dialog = [](DSI::ConnSettingResponseMap&, DSI::ConnSettingRequestMap&) { return true; };
    EXPECT_EQ(DriverConnect("DSN=Stored;UID=a", SQL_DRIVER_COMPLETE), SQL_NO_DATA);
}

TEST_F(ConnectionSettingsTest, AnOutputStringThatDoesNotFitIsCutAndTheConnectionStillMade)
{
    std::u16string input = u"DSN=Stored;UID=a";
    SQLWCHAR out[8];
    SQLSMALLINT length = 0;
    ASSERT_EQ(Dbc().SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS, out, 8, &length,
                                      SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS_WITH_INFO);
    // Eight characters of buffer leave seven for text and one for the terminator.
    EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(out)).GetAsUTF8(), "DSN=Sto");
    // The full length is the 16 characters of the input plus the closing semicolon. Without a
    // dialog the stored Host and Port are not added to the output.
    EXPECT_EQ(length, 17);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"01004"});
    EXPECT_TRUE(Dbc().GetStateTracker().IsConnected());
}

TEST_F(ConnectionSettingsTest, AnOutputStringBeyondSixteenBitLengthsReportsTheLargestLengthAndACut)
{
    // With more than 40000 characters, the true length cannot be held by an SQLSMALLINT, whose
    // largest value is 32767.
    std::u16string input = u"DRIVER={Test};NOTE=" + std::u16string(40000, u'n');
    std::vector<SQLWCHAR> out(32767);
    SQLSMALLINT length = 0;
    ASSERT_EQ(Dbc().SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS, out.data(), 32767,
                                      &length, SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS_WITH_INFO);
    // Held at the maximum, since a plain conversion would wrap to a negative number.
    EXPECT_EQ(length, 32767);
    // The last element of the buffer is the terminator, so 32766 characters of text were kept.
    EXPECT_EQ(out[32766], 0);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"01004"});
}

TEST_F(ConnectionSettingsTest, ABrowseSequenceAsksAnswersAndConnects)
{
    Script().required = {"UID", "PWD"};
    Script().optional = {"ROLE"};
    Script().allowedValues = {{"ROLE", {"reader", "writer"}}};
    BrowseAnswer answer = Browse("DRIVER={Test}");
    EXPECT_EQ(answer.rc, SQL_NEED_DATA);
    // Required keys come first and optional ones carry a star. A free value is shown as a question
    // mark, a restricted one as the list of its choices.
    EXPECT_EQ(answer.text, "PWD:PWD=?;UID:UID=?;*ROLE:ROLE={reader,writer};");
    // A key that was not asked for: 01S00, and the request stands.
    answer = Browse("UID=a;PWD=p;COLOR=blue");
    EXPECT_EQ(answer.rc, SQL_NEED_DATA);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"01S00"});
    EXPECT_EQ(answer.text, "PWD:PWD=?;UID:UID=?;*ROLE:ROLE={reader,writer};");
    // A value outside the allowed ones is refused without a record.
    answer = Browse("UID=a;PWD=p;ROLE=admin");
    EXPECT_EQ(answer.rc, SQL_NEED_DATA);
    EXPECT_TRUE(DbcStates().empty());
    // The whole answer is given again: UID and PWD sent along with a refused key or value were not
    // kept.
    answer = Browse("UID=a;PWD=p;ROLE=reader");
    EXPECT_EQ(answer.rc, SQL_SUCCESS);
    // The finished string joins the DRIVER of the first round with the accepted answer, and COLOR
    // from the refused round is absent.
    EXPECT_EQ(answer.text, "DRIVER={Test};PWD=p;ROLE=reader;UID=a;");
    EXPECT_EQ(Connected("ROLE"), "reader");
    EXPECT_TRUE(Dbc().GetStateTracker().IsConnected());
}

TEST_F(ConnectionSettingsTest, ABrowseWhoseConnectIsRefusedAsksAgainForTheCredentials)
{
    Script().required = {"UID"};
    ASSERT_EQ(Browse("DRIVER={Test}").rc, SQL_NEED_DATA);
    // Set after the first round, so it hits the connect that the completed answer triggers.
    Script().connectFailure = Orvane::Support::ErrorException(Orvane::Support::DIAG_INVALID_AUTH_SPEC,
                                                              orvane_wstring("bad user"));
    const BrowseAnswer answer = Browse("UID=mallory");
    // A refused login is something the user can correct, so the sequence goes on instead of ending
    // in SQL_ERROR. The 28000 record tells why the same keys are asked for again.
    EXPECT_EQ(answer.rc, SQL_NEED_DATA);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"28000"});
    EXPECT_EQ(answer.text, "UID:UID=?;"); // the previous request again
    EXPECT_TRUE(Dbc().GetStateTracker().IsBrowsing());
}

TEST_F(ConnectionSettingsTest, ACompletedStringThatDoesNotFitConnectsNothing)
{
    // Nothing is required, so this one round would complete the string. Its text does not fit into
    // 5 characters, and the connect is held back.
    const BrowseAnswer answer = Browse("DRIVER={Test};HOST=h", 5);
    EXPECT_EQ(answer.rc, SQL_NEED_DATA);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"01004"});
    EXPECT_EQ(Script().connects, 0);
    // Nothing was asked for, so no further input is accepted until the sequence ends.
    EXPECT_EQ(Browse("HOST=h").rc, SQL_NEED_DATA);
    // Disconnecting ends a browse sequence even though no connection was made.
    EXPECT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
}

TEST_F(ConnectionSettingsTest, CredentialTextsAndRequiredKeys)
{
    Script().required = {"UID", "PWD", "HOST"};
    ConnectionSettings settings(orvane_wstring("DRIVER={Test}"), Dbc());
    // Asks the data source what is still missing; the texts below are built from its answer, so
    // this has to run first.
    settings.UpdateSettingsWithDataSource();
    // Only UID and PWD count as credentials; HOST is required too, but shows up just in the second
    // list.
    EXPECT_EQ(settings.GetMissingCredentialsAsString().GetAsUTF8(), "{[UID] [PWD]}");
    EXPECT_EQ(settings.GetRequiredSettingsAsString().GetAsUTF8(), "{[HOST] [PWD] [UID]}");
    EXPECT_THROW(settings.GetResultConnectionString(), Orvane::Support::ErrorException);
    // Afterwards nothing required is left, HOST included.
    settings.RemoveCredentials();
    EXPECT_FALSE(settings.HasRequiredSettings());
}

TEST_F(ConnectionSettingsTest, LongKeyListsAreReadWhole)
{
    // unixODBC leaves out keys that no longer fit and counts only what it wrote: a list longer
    // than the first buffer must still come back whole.
    std::string ini = "[Wide]\nDriver=Test\n";
    // With their terminators the key names take 10 * 15 + 90 * 16 + 300 * 17 = 6690 bytes.
    for (int i = 0; i < 400; ++i)
    {
        ini += "SettingNumber" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    }
    OdbcTestProcess::Get().WriteOdbcIni(ini);
    DSI::ConnSettingRequestMap settings;
    ConnectionSettings::ReadDSNSettings(orvane_wstring("Wide"), settings);
    // The 400 generated keys and Driver.
    EXPECT_EQ(settings.size(), 401u);
    // The last key is the one a list cut short would lose.
    EXPECT_EQ(SettingOf(settings, "SettingNumber399"), "v399");
    // An unknown DSN is no error and leaves the map as it was.
    ConnectionSettings::ReadDSNSettings(orvane_wstring("NoSuchDsn"), settings);
    EXPECT_EQ(settings.size(), 401u);
}

TEST_F(ConnectionSettingsTest, StoredTextIsReadAsUtf8AndBytesThatAreNoUtf8AsLatin1)
{
    // An editor or the setup writes UTF-8; an older tool may have left Latin-1 bytes.
    OdbcTestProcess::Get().WriteOdbcIni("[M\u00FCnchen]\nDriver=Test\nUID=J\u00FCrgen\nCatalog=\u76EE\u9332\n"
                                        "Icon=\U0001F4CA\nLegacy=M\xFCller\nCut=ab\xC3\n");
    DSI::ConnSettingRequestMap settings;
    // The section name is not ASCII either, so the DSN has to be looked up in the encoding the
    // file was written in.
    ConnectionSettings::ReadDSNSettings(orvane_wstring::FromUTF8("M\u00FCnchen"), settings);
    // The choice is made for each value, as one section mixes both encodings. Cut ends in a lone
    // lead byte, which makes it invalid UTF-8, so the byte is read as the Latin-1 character
    // U+00C3. Icon lies beyond 16 bits and takes a surrogate pair.
    const std::pair<const char*, std::u16string> expected[] = {
        {"UID", u"J\u00FCrgen"},    {"Catalog", u"\u76EE\u9332"}, {"Icon", u"\U0001F4CA"},
        {"Legacy", u"M\u00FCller"}, {"Cut", u"ab\u00C3"},
    };
    for (const auto& [key, value] : expected)
    {
        const auto found = settings.find(orvane_wstring(key));
        ASSERT_NE(found, settings.end()) << key;
        EXPECT_EQ(found->second.GetWStringValue().GetAsWString(), value) << key;
    }
}

TEST_F(ConnectionSettingsTest, LogsNeverShowUserNamesOrSecrets)
{
    // Declared by the driver as sensitive. ApiToken is not declared, yet its value must be masked
    // as well.
    Script().sensitiveSettings = {"AUTHTOKEN"};
    OdbcTestProcess::Get().WriteOdbcIni(
        "[Secret]\nDriver=Test\nUID=stored-user\nPWD=stored-pw\nEncryptedPWD=enc-pw\n"
        "ProxyPassword=proxy-pw\nClientSecret=stored-secret\n");
    SQLHANDLE hdbc = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &hdbc), SQL_SUCCESS);
    Connection& connection = *TheDriver().GetConnection(hdbc);
    // Keys in mixed case, since masking must not depend on how the application spells them.
    std::u16string input = u"DSN=Secret;uid=typed-user;Pwd=typed-pw;AuthToken=tok-value;ApiToken=api-tok;"
                           u"oauth_client_secret=oauth-sec";
    ASSERT_EQ(connection.SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS, nullptr, 0,
                                           nullptr, SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    std::u16string dsn = u"Secret";
    std::u16string user = u"connect-user";
    std::u16string password = u"connect-pw";
    // The first connection is in use, so the values passed as SQLConnect arguments need a
    // connection of their own.
    SQLHANDLE second = nullptr;
    ASSERT_EQ(Env().SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &second), SQL_SUCCESS);
    ASSERT_EQ(TheDriver().GetConnection(second)->SQLConnectW(reinterpret_cast<SQLWCHAR*>(dsn.data()), SQL_NTS,
                                                             reinterpret_cast<SQLWCHAR*>(user.data()), SQL_NTS,
                                                             reinterpret_cast<SQLWCHAR*>(password.data()), SQL_NTS),
              SQL_SUCCESS);
    const std::string log = OdbcTestDriver::Log().AllText();
    // These checks prove that the settings were logged at all; without them an empty log would
    // pass the loop below.
    EXPECT_NE(log.find("ConnString setting: \"UID\" = \"***\""), std::string::npos);
    EXPECT_NE(log.find("ConnString setting: \"APITOKEN\" = \"***\""), std::string::npos);
    EXPECT_NE(log.find("DSN setting: \"ClientSecret\" = \"***\""), std::string::npos);
    EXPECT_NE(log.find("PWD specified."), std::string::npos);
    // Each value is distinct, so a failure names the path that leaked it: the stored DSN, the
    // connection string or the SQLConnect arguments.
    for (const char* secret :
         {"stored-user", "stored-pw", "enc-pw", "proxy-pw", "typed-user", "typed-pw", "tok-value",
          "connect-user", "connect-pw", "stored-secret", "api-tok", "oauth-sec"})
    {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}
} // namespace
