// The driver's DSN configuration and the setup entry's body over unixODBC's installer: the
// driver's defaults, the credentials each authentication mechanism keeps, the stored password
// across saves (and a clear one the section held by hand), and each request with its result and
// installer error.
#include "../common/CapturingLogger.h"
#include "../driver_support/DSNStoreFixture.h"
#include "driver_support/DSConfigDSN.h"
#include "driver_support/DSConnectionUtils.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/DSSetupException.h"
#include "dsi/SharedSingletonManager.h"
#include "support/platform/OdbcInstaller.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "vazedez/base/QNAuthMech.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/engine/QNDriver.h"
#include "vazedez/setup/QNDSNConfiguration.h"

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <odbcinst.h>

using namespace Orvane;
using Support::orvane_wstring;
using Vazedez::QNDSNConfiguration;

namespace
{
// Each item is closed by its own NUL, so {"DSN=One", "Host=h1"} becomes "DSN=One\0Host=h1\0". The
// extra NUL that ends a whole list is left out, the same form that AttributeListFromNarrow and
// AttributeListFromWide return. An empty item adds a lone NUL.
orvane_wstring Attributes(const std::vector<std::string>& items)
{
    std::u16string text;
    for (const std::string& item : items)
    {
        // The NUL has to be added as a character: appended as a string literal, it would be taken
        // for the terminator and add nothing.
        text += orvane_wstring::FromUTF8(item).GetAsWString() + u'\0';
    }
    return orvane_wstring(text);
}

std::string Text(const orvane_wstring& text)
{
    return text.GetAsUTF8();
}

// Tests write through Save, or a QNDSNConfiguration of their own, and read the result back through
// Section. Nothing but the stored section carries over from one Save to the next, because each
// call builds a new configuration.
class DriverDSN : public OrvaneTest::DSNStoreFixture
{
protected:
    DriverDSN() : DSNStoreFixture("Orvane", "Orvane Quillon Driver") {}

    // Loads the attributes for the request, lets the body edit the configuration and saves it.
    void Save(int request, const std::vector<std::string>& items,
              const std::function<void(QNDSNConfiguration&)>& edit = {})
    {
        QNDSNConfiguration configuration(orvane_wstring("Vazedez"), &m_logger, request);
        configuration.Load(Attributes(items));
        // An empty std::function tests false here, and calling it would throw
        // std::bad_function_call. Callers with nothing to edit rely on this check.
        if (edit)
        {
            edit(configuration);
        }
        configuration.Save();
    }
    // A section that does not exist comes back as an empty map. A count of 0 therefore does not
    // prove that the section is there, while at() throws and fails the test.
    std::map<std::string, std::string> Section(const std::string& dsn) { return OdbcIniSections()[dsn]; }

    // Messages add up over a whole test, so a check on their number has to come before further
    // saves with this logger.
    OrvaneTest::CapturingLogger m_logger;
};
} // namespace

TEST_F(DriverDSN, ANewDSNGetsTheDriversDefaults)
{
    QNDSNConfiguration configuration(orvane_wstring("Vazedez"), nullptr, DriverSupport::kRequestAdd);
    configuration.Load(Attributes({"DSN=Fresh"}));
    // The expected path depends on where the module lies, so it is computed at run time. The file
    // name is appended without a separator, which the directory text must bring itself.
    const std::string trustedCerts =
        Text(DriverSupport::DSProductHelper::GetModuleDirectory()) + "cacerts.pem";
    const std::pair<const char*, std::string> defaults[] = {
        {"Host", "localhost"},
        {"Port", "8765"},
        {"AuthMech", "0"},
        {"ConnectionSyncInterval", "300"},
        {"ArrayColumnLength", "32768"},
        {"BinaryParameterLength", "1024"},
        {"DecimalParameterPrecision", "38"},
        {"DecimalParameterScale", "15"},
        {"RowsFetchPerBlock", "10000"},
        {"EnableDoubleBuffer", "1"},
        {"UseUnicodeSqlCharacterTypes", "0"},
        {"CheckSelectStmtHint", "1"},
        {"HTTPPath", ""},
        {"SSL", "0"},
        {"TrustedCerts", trustedCerts},
        {"AllowHostNameCNMismatch", "0"},
        {"AllowSelfSignedServerCert", "0"},
        {"UseSystemTrustStore", "0"},
    };
    // The size check catches a default that the driver has and this table lacks; the loop below
    // catches a missing or different value and names its key.
    EXPECT_EQ(configuration.GetDefaultDriverProperties().size(), std::size(defaults));
    for (const auto& [key, value] : defaults)
    {
        EXPECT_EQ(Text(configuration.GetSetting(orvane_wstring(key))), value) << key;
    }
    // The typed getters must agree with the texts above: "1" reads as true and "0" as false.
    EXPECT_TRUE(configuration.GetEnableDoubleBuffer());
    EXPECT_FALSE(configuration.GetUseUnicodeSqlCharacterTypes());
}

TEST_F(DriverDSN, OnlyMechanismsThatSendAPasswordKeepCredentials)
{
    struct Case
    {
        const char* authMech;
        bool kept;
    };
    // Only 1 and 2 keep credentials; a number out of range or a text that is no number counts as a
    // mechanism without a password. The order matters too: all rows save to the same DSN, so "3"
    // coming after "2" also shows that the UID and EncryptedPWD written before are removed.
    const Case cases[] = {{"0", false}, {"1", true},   {"2", true},   {"3", false},
                          {"9", false}, {"-1", false}, {"abc", false}};
    for (const Case& c : cases)
    {
        const std::string mech = std::string("AuthMech=") + c.authMech;
        Save(DriverSupport::kRequestAdd, {"DSN=Mech", mech.c_str(), "UID=alice", "PWD=secret"});
        const auto written = Section("Mech");
        EXPECT_EQ(written.count("UID"), c.kept ? 1u : 0u) << c.authMech;
        EXPECT_EQ(written.count("EncryptedPWD"), c.kept ? 1u : 0u) << c.authMech;
        // The clear password must be absent for every mechanism, including those that store it
        // encrypted.
        EXPECT_EQ(written.count("PWD"), 0u) << c.authMech;
    }
    // A stored password of a DSN that now sends none goes with the user name.
    Save(DriverSupport::kRequestAdd, {"DSN=Mech", "AuthMech=1", "UID=alice", "PWD=secret"});
    Save(DriverSupport::kRequestConfigure, {"DSN=Mech", "AuthMech=3"});
    EXPECT_EQ(Section("Mech").count("EncryptedPWD"), 0u);
}

TEST_F(DriverDSN, AStoredPasswordSurvivesASaveAndLeavesWhenNoLongerWanted)
{
    // The two escaped bytes are one non-ASCII character in UTF-8, so the comparison after loading
    // also covers the conversion to UTF-16 and back.
    const std::string password = "s3cret-\xc3\xa4";
    const std::string pwdItem = "PWD=" + password;
    Save(DriverSupport::kRequestAdd, {"DSN=Kept", "AuthMech=1", "UID=alice", pwdItem.c_str()});
    // The search covers the whole file text, not just one key, and uses only the ASCII part of the
    // password, so the encoding of the last character cannot hide a match.
    EXPECT_EQ(OdbcIniText().find("s3cret"), std::string::npos) << "never in the clear";
    const std::string stored = Section("Kept").at("EncryptedPWD");
    EXPECT_TRUE(stored.starts_with("V1F:")) << stored;

    {
        QNDSNConfiguration configuration(orvane_wstring("Vazedez"), nullptr,
                                         DriverSupport::kRequestConfigure);
        // Loading decrypts the stored password into the credentials part and takes EncryptedPWD
        // out of the settings. A save must therefore encrypt it again from there, or an edit of
        // the host alone would lose the password.
        configuration.Load(Attributes({"DSN=Kept"}));
        EXPECT_EQ(Text(configuration.GetUidPwdConfiguration().GetPwd()), password);
        EXPECT_FALSE(configuration.HasSetting(orvane_wstring("EncryptedPWD")));
        EXPECT_TRUE(configuration.GetUidPwdConfiguration().GetEncryptPwd()) << "saving starts on";
        configuration.SetHost(orvane_wstring("elsewhere"));
        configuration.Save();
    }
    EXPECT_EQ(Section("Kept").at("Host"), "elsewhere");
    // This has to be an ASSERT, since at() on the next line would throw if the key were gone.
    ASSERT_EQ(Section("Kept").count("EncryptedPWD"), 1u) << "an unrelated change keeps the stored password";
    EXPECT_NE(Section("Kept").at("EncryptedPWD"), stored) << "written anew with a fresh IV";

    // With saving turned off, the loaded password must leave the section altogether and not fall
    // back to a clear PWD. The user name stays because mechanism 1 still uses it.
    Save(DriverSupport::kRequestConfigure, {"DSN=Kept"},
         [](QNDSNConfiguration& c) { c.GetUidPwdConfiguration().SetEncryptPwd(false); });
    EXPECT_EQ(Section("Kept").count("EncryptedPWD"), 0u);
    EXPECT_EQ(Section("Kept").count("PWD"), 0u);
    EXPECT_EQ(Section("Kept").at("UID"), "alice");
}

TEST_F(DriverDSN, AStoredPasswordThatCannotBeReadIsLoggedAndKept)
{
    // This value lacks the "V1F:" prefix of the passwords the driver writes, and loading cannot
    // decrypt it.
    WriteOdbcIni(
        "[Foreign]\nDriver=Vazedez\nAuthMech=1\nUID=bob\nEncryptedPWD=A03764CA44F13CA1500584E9807A9856\n");
    {
        QNDSNConfiguration configuration(orvane_wstring("Vazedez"), &m_logger,
                                         DriverSupport::kRequestConfigure);
        configuration.Load(Attributes({"DSN=Foreign"}));
        EXPECT_FALSE(configuration.HasSetting(orvane_wstring("PWD")));
        EXPECT_FALSE(configuration.HasSetting(orvane_wstring("EncryptedPWD")));
        // Checked before any further save, as the fixture's logger keeps all messages of the test.
        EXPECT_EQ(m_logger.Texts(Support::kLogLevelWarning).size(), 1u);
        // The configuration no longer reports an EncryptedPWD, yet saving must leave the section's
        // original text as it was. Treating the missing setting as a deletion would destroy a
        // password that the driver merely could not read.
        configuration.Save();
    }
    EXPECT_EQ(Section("Foreign").at("EncryptedPWD"), "A03764CA44F13CA1500584E9807A9856");
    // A PWD given wins: nothing is decrypted, and the new one is stored.
    Save(DriverSupport::kRequestConfigure, {"DSN=Foreign", "PWD=new"});
    EXPECT_TRUE(Section("Foreign").at("EncryptedPWD").starts_with("V1F:"));
}

TEST_F(DriverDSN, AClearPasswordTheSectionHeldStaysUntilAPasswordIsStoredInItsPlace)
{
    using Edit = std::function<void(QNDSNConfiguration&)>;
    // Builds an edit that enters a password and sets whether it is to be stored. The inner lambda
    // copies both arguments because it outlives this call; the copied pointer refers to a string
    // literal, which lasts as long as the program.
    const auto typed = [](const char* password, bool kept)
    {
        return [=](QNDSNConfiguration& c)
        {
            c.GetUidPwdConfiguration().SetPwd(orvane_wstring(password));
            c.GetUidPwdConfiguration().SetEncryptPwd(kept);
        };
    };
    // Sets the password to the value just read. Saving must see this as no change, so it cannot
    // take the mere call of a setter as a new password.
    const auto unchanged = [](QNDSNConfiguration& c)
    { c.GetUidPwdConfiguration().SetPwd(c.GetUidPwdConfiguration().GetPwd()); };
    struct Case
    {
        const char* name;
        bool stored;      // the section holds a stored password beside its clear one
        const char* item; // a further attribute item
        Edit edit;
        // True when the section must still hold PWD=pw-by-hand after the save.
        bool clearStays;
        const char* used; // the password a connection then uses; none when no credentials are kept
    };
    // The clear password goes in two situations: another one is stored in its place, or the
    // mechanism sends none. A typed password that is not to be kept replaces nothing, so with
    // "pw-typed" and saving off, the next connection still uses "pw-by-hand".
    const Case cases[] = {
        {"nothing changes", false, "", {}, true, "pw-by-hand"},
        {"a password given", false, "PWD=pw-given", {}, false, "pw-given"},
        {"a new password kept", false, "", typed("pw-typed", true), false, "pw-typed"},
        {"a new password not kept", false, "", typed("pw-typed", false), true, "pw-by-hand"},
        {"both, nothing changes", true, "", unchanged, true, "pw-by-hand"},
        {"both, saving turned off", true, "", typed("pw-stored", false), true, "pw-by-hand"},
        {"both, a new password kept", true, "", typed("pw-typed", true), false, "pw-typed"},
        {"a mechanism that sends none", false, "AuthMech=0", {}, false, nullptr},
    };
    // The same settings encrypt the sections' stored password and decrypt what was saved, and they
    // have to match the ones the configuration uses when it loads.
    const DriverSupport::DSEncryptionSettings cipher =
        DriverSupport::DSEncryptionSettings::FromDriverSettings();
    const std::string stored = DriverSupport::EncryptPasswordForStorage("pw-stored", cipher);
    std::string sections;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // The index ties a section to its row: row 4, "both, nothing changes", becomes [Hand4]
        // with a PWD and an EncryptedPWD. MyToolSetting is not among the driver's defaults and
        // must survive each save.
        sections += "[Hand" + std::to_string(i) +
                    "]\nDriver=Vazedez\nAuthMech=1\nUID=alice\nPWD=pw-by-hand\n" +
                    (cases[i].stored ? "EncryptedPWD=" + stored + "\n" : "") + "MyToolSetting=1\n\n";
    }
    WriteOdbcIni(sections);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const std::string dsn = "Hand" + std::to_string(i);
        // In rows without a further item, c.item is empty and the list ends in an additional NUL,
        // as in "DSN=Hand0\0\0". Loading has to cope with that.
        Save(DriverSupport::kRequestConfigure, {"DSN=" + dsn, c.item}, c.edit);
        const auto written = Section(dsn);
        // A PWD with any other value counts as not staying. The count comes first because at()
        // would throw on a missing key.
        EXPECT_EQ(written.count("PWD") == 1 && written.at("PWD") == "pw-by-hand", c.clearStays) << c.name;
        EXPECT_EQ(written.at("MyToolSetting"), "1") << c.name;
        if (c.used == nullptr)
        {
            EXPECT_EQ(written.count("UID") + written.count("PWD") + written.count("EncryptedPWD"), 0u)
                << c.name;
            continue;
        }
        // The saved section is passed on whole as connection settings, so the check below covers
        // the password a connection would really pick, not just which keys are present.
        DSI::ConnSettingRequestMap settings;
        for (const auto& [key, value] : written)
        {
            settings.emplace(orvane_wstring(key), Support::Variant(orvane_wstring::FromUTF8(value)));
        }
        // The initial password is a text that no row expects. If reading throws or sets nothing,
        // it remains and shows up in the failure message.
        DriverSupport::DSUidPwdSettings credentials{"", "(missing: the connection fails)"};
        try
        {
            // An exception is swallowed so that the remaining rows still run; the comparison below
            // then fails for this row under its name.
            DriverSupport::DSConnectionUtils::ReadUidPwdConnectionSettings(settings, credentials, nullptr,
                                                                           cipher);
        }
        catch (...)
        {
        }
        EXPECT_EQ(credentials.PWD, c.used) << c.name;
    }
    // Runs after the loop, so it covers the sections of all rows at once, including the row where
    // the typed password was not to be kept.
    EXPECT_EQ(OdbcIniText().find("pw-typed"), std::string::npos)
        << "a password the driver stores is never clear";
    EXPECT_EQ(OdbcIniText().find("pw-given"), std::string::npos);
}

TEST_F(DriverDSN, SwitchesKeepTheirTextUnlessTheyChange)
{
    // The switches use words, not the "1" and "0" of the defaults, so a rewritten value can be
    // told from an untouched one.
    WriteOdbcIni("[Switches]\nDriver=Vazedez\nEnableDoubleBuffer=yes\nCheckSelectStmtHint=no\nSSL=true\n");
    Save(DriverSupport::kRequestConfigure, {"DSN=Switches"},
         [](QNDSNConfiguration& c)
         {
             EXPECT_TRUE(c.GetEnableDoubleBuffer());
             EXPECT_FALSE(c.GetCheckSelectStmtHint());
             EXPECT_TRUE(c.GetSwitch(orvane_wstring("SSL"))) << "as a connection reads it";
             // Already true, so the text "yes" must stay. The next call turns false into true, and
             // there "no" becomes "1".
             c.SetEnableDoubleBuffer(true);
             c.SetCheckSelectStmtHint(true);
         });
    EXPECT_EQ(Section("Switches").at("EnableDoubleBuffer"), "yes");
    EXPECT_EQ(Section("Switches").at("CheckSelectStmtHint"), "1");
    EXPECT_EQ(Section("Switches").at("SSL"), "true") << "TLS stays on";
}

TEST(AuthMechTexts, ParseAndNameTheFourMechanisms)
{
    // Codes run from 0 to 3. Anything else, such as "4", "-1", "x" or an empty text, falls back to
    // 0.
    const std::pair<const char*, std::int32_t> parsed[] = {{"0", 0},  {"1", 1}, {"3", 3}, {"4", 0},
                                                           {"-1", 0}, {"x", 0}, {"", 0}};
    for (const auto& [text, code] : parsed)
    {
        EXPECT_EQ(Vazedez::StringToAuthMech(text), code) << text;
    }
    EXPECT_EQ(Vazedez::AuthMechToString(2), "2");
    // The way back has the same fallback: an unknown code is written as "0" and shown as no
    // authentication.
    EXPECT_EQ(Vazedez::AuthMechToString(7), "0");
    EXPECT_STREQ(Vazedez::GetAuthMechDisplayName(2), "Hosted Gateway Service");
    EXPECT_STREQ(Vazedez::GetAuthMechDisplayName(9), "No Authentication");
}

namespace
{
// The installer with its error queue captured.
struct PostedErrors
{
    // A function-local static, because Post is called through a plain function pointer and has no
    // object to write to. The list is shared by all tests of the process, so it must be cleared
    // before errors are counted.
    static std::vector<std::pair<std::uint32_t, std::string>>& List()
    {
        static std::vector<std::pair<std::uint32_t, std::string>> list;
        return list;
    }
    // Copies the text, so the caller's buffer need not outlive the call. The text must not be
    // null, as a std::string is built from it. The result 0 is ODBC's SQL_SUCCESS.
    static std::int16_t Post(std::uint32_t code, const char* text)
    {
        List().emplace_back(code, text);
        return 0;
    }
};

// Runs the setup entry's body against the fixture's odbc.ini. The installer is a copy in which
// only the error posting is redirected, so the one that OdbcInstaller::Get() hands out stays
// untouched.
class SetupEntry : public DriverDSN
{
protected:
    // The encodings are read in the initializer list, before a test can run the start-up that
    // changes them; the destructor puts back exactly these values. The driver factory must be set
    // before the first request.
    SetupEntry()
        : m_narrow(Support::TypedDataGlobals::GetNarrowSqlEncoding()),
          m_wide(Support::TypedDataGlobals::GetWideSqlEncoding()), m_ansi(orvane_wstring::GetAnsiEncoding()),
          m_manager(orvane_wstring::GetDriverManagerEncoding()), m_installer(Support::OdbcInstaller::Get())
    {
        m_installer.m_postInstallerError = &PostedErrors::Post;
        PostedErrors::List().clear();
        DSI::SharedSingletonManager::SetDriverFactory(&Vazedez::CreateDriver);
    }
    ~SetupEntry() override
    {
        DSI::SharedSingletonManager::SetDriverFactory(nullptr);
        // The start-up sets process-wide encodings; the other tests of this process keep theirs.
        Support::TypedDataGlobals::SetSqlTypeEncodings(m_narrow, m_wide);
        orvane_wstring::InitializeAnsiEncoding(m_ansi);
        orvane_wstring::SetDriverManagerEncoding(m_manager);
    }

    // No showDialog hook is set, so a request is carried out from its items alone, even with a
    // window. The result is 1 for success and 0 for failure, and errors reach Posted() through
    // m_installer.
    int Configure(int request, const std::vector<std::string>& items, void* window = nullptr)
    {
        DriverSupport::DSSetupHooks hooks;
        hooks.createConfiguration = &Vazedez::CreateDSNConfiguration;
        return DriverSupport::ConfigDSNInternal(window, request, orvane_wstring("Vazedez"), Attributes(items),
                                                hooks, &m_installer);
    }
    // Refers to the live list, so its content changes with the next request or clear.
    const std::vector<std::pair<std::uint32_t, std::string>>& Posted() const { return PostedErrors::List(); }

    Support::EncodingType m_narrow;
    Support::EncodingType m_wide;
    Support::EncodingType m_ansi;
    Support::EncodingType m_manager;
    Support::OdbcInstaller m_installer;
};
} // namespace

TEST_F(SetupEntry, AddsConfiguresRenamesAndRemoves)
{
    // Only serves to give a window argument that is not null.
    int window = 0;
    EXPECT_EQ(Configure(ODBC_ADD_DSN, {"DSN=One", "Host=h1"}, &window), 1) << "a window takes the same path";
    EXPECT_EQ(Section("One").at("Host"), "h1");
    EXPECT_EQ(Configure(ODBC_CONFIG_DSN, {"DSN=one", "Host=h2"}), 1);
    ASSERT_EQ(OdbcIniSections().size(), 1u) << "the same name in other letter case";
    // Taken through begin() and not by name, so the test does not depend on whether the section is
    // now spelled "One" or "one".
    EXPECT_EQ(OdbcIniSections().begin()->second.at("Host"), "h2");
    // A new name: the request names the old one, the configuration then carries the new one.
    Orvane::Support::OdbcInstaller renaming = m_installer;
    DriverSupport::DSSetupHooks hooks;
    hooks.createConfiguration = &Vazedez::CreateDSNConfiguration;
    // Acts as a dialog that the user confirms: it runs on the loaded configuration, and returning
    // true lets the save go ahead under the new name.
    hooks.showDialog = [](void*, DriverSupport::DSDSNConfiguration& c)
    {
        c.SetDSN(orvane_wstring("Two"));
        return true;
    };
    EXPECT_EQ(DriverSupport::ConfigDSNInternal(&window, ODBC_CONFIG_DSN, orvane_wstring("Vazedez"),
                                               Attributes({"DSN=one"}), hooks, &renaming),
              1);
    // A single section means that the old name was removed and not left beside the new one.
    ASSERT_EQ(OdbcIniSections().size(), 1u) << OdbcIniText();
    // The rename request did not mention Host, so the value must have come from the old section.
    EXPECT_EQ(Section("Two").at("Host"), "h2");
    EXPECT_EQ(Configure(ODBC_REMOVE_DSN, {"DSN=Two"}), 1);
    EXPECT_EQ(OdbcIniSections().count("Two"), 0u);
    EXPECT_TRUE(Posted().empty());
}

// The old section may go only once the new one is in place; otherwise a failed write would lose
// the DSN under both names.
TEST_F(SetupEntry, ARenameWhoseNewNameFailsToBeWrittenKeepsTheOldOne)
{
    ASSERT_EQ(Configure(ODBC_ADD_DSN, {"DSN=Old", "Host=h"}), 1);
    DriverSupport::DSSetupHooks hooks;
    hooks.createConfiguration = &Vazedez::CreateDSNConfiguration;
    hooks.showDialog = [](void*, DriverSupport::DSDSNConfiguration& c)
    {
        c.SetDSN(orvane_wstring("New"));
        // A value that odbc.ini cannot hold: the new section is never written.
        c.SetSetting(orvane_wstring("Description"), orvane_wstring("two\nlines"));
        return true;
    };
    int window = 0;
    EXPECT_EQ(DriverSupport::ConfigDSNInternal(&window, ODBC_CONFIG_DSN, orvane_wstring("Vazedez"),
                                               Attributes({"DSN=Old"}), hooks, &m_installer),
              0);
    EXPECT_EQ(Section("Old").at("Host"), "h") << "the old DSN is still there";
    EXPECT_EQ(OdbcIniSections().count("New"), 0u) << OdbcIniText();
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0],
              std::make_pair(std::uint32_t{ODBC_ERROR_REQUEST_FAILED}, std::string("Request failed.")));
}

TEST_F(SetupEntry, RefusalsPostOneInstallerErrorAndWriteNothing)
{
    struct Case
    {
        int request;
        const char* item;
        std::uint32_t error;
        const char* text;
    };
    // The request codes run from 1 to 6, so 0 and 7 lie just outside. A row pins both code and
    // text, as two names with forbidden characters are answered with different errors.
    const Case cases[] = {
        {0, "DSN=Any", ODBC_ERROR_INVALID_REQUEST_TYPE, "Invalid type of request."},
        {7, "DSN=Any", ODBC_ERROR_INVALID_REQUEST_TYPE, "Invalid type of request."},
        {ODBC_ADD_DSN, "DSN=Bad(Name)", ODBC_ERROR_REQUEST_FAILED,
         "Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\"},
        {ODBC_ADD_SYS_DSN, "dsn=Bad[Name]", ODBC_ERROR_INVALID_KEYWORD_VALUE, "Invalid keyword-value pairs."},
        {ODBC_ADD_DSN, "LogFileSize=9", ODBC_ERROR_REQUEST_FAILED, "Request failed."}, // no DSN name at all
        // A removal that names no DSN, as the installer's own removal answers it.
        {ODBC_REMOVE_DSN, "Description=x", ODBC_ERROR_INVALID_DSN, "Invalid DSN"},
        {ODBC_REMOVE_SYS_DSN, "DSN=", ODBC_ERROR_INVALID_DSN, "Invalid DSN"},
    };
    for (const Case& c : cases)
    {
        // Without this, errors from earlier rows would still be counted and the size check would
        // fail from the second row on.
        PostedErrors::List().clear();
        EXPECT_EQ(Configure(c.request, {c.item}), 0) << c.item;
        ASSERT_EQ(Posted().size(), 1u) << c.item;
        EXPECT_EQ(Posted()[0].first, c.error) << c.item;
        EXPECT_EQ(Posted()[0].second, c.text) << c.item;
    }
    EXPECT_TRUE(OdbcIniSections().empty());
    // A count of 0 shows that each start-up was matched by its shutdown, even where the request
    // was refused.
    EXPECT_EQ(DSI::SharedSingletonManager::GetInitializeCount(), 0) << "the start-up is left every time";
}

TEST_F(SetupEntry, AFailedStartUpIsAnInstallerErrorNotAnEscape)
{
    std::filesystem::create_directories(m_directory.Path() / "registry");
    // An encoding name that the start-up rejects makes it fail before the request can write a DSN.
    // The failure must come back as result 0 with one posted error, not as an exception.
    m_directory.Write("registry/user.ini",
                      "[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nDriverManagerEncoding=bogus\n");
    EXPECT_EQ(Configure(ODBC_ADD_DSN, {"DSN=Any"}), 0);
    EXPECT_TRUE(OdbcIniSections().empty());
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0].first, std::uint32_t{ODBC_ERROR_REQUEST_FAILED});
    // The wording is left open; it only has to say something.
    EXPECT_FALSE(Posted()[0].second.empty());
}

TEST_F(SetupEntry, AnythingThatEscapesAnEntryPointIsInstallerErrorElevenWithItsText)
{
    const struct
    {
        const char* what;
        std::function<int()> entry;
        const char* text; // null: any text but the empty one
    } cases[] = {
        {"an ErrorException", []() -> int { throw Vazedez::MakeVazedezError("QNRequestCanceled"); }, nullptr},
        {"a setup error",
         []() -> int
         { throw DriverSupport::DSSetupException(DriverSupport::DSSetupException::kInvalidDsnName); },
         "Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\"},
        {"no memory", []() -> int { throw std::bad_alloc(); }, "Request failed."},
        {"anything else", []() -> int { throw 42; }, "Request failed."},
    };
    for (const auto& c : cases)
    {
        PostedErrors::List().clear();
        EXPECT_EQ(DriverSupport::RunSetupEntry(c.entry, &m_installer), 0) << c.what;
        ASSERT_EQ(Posted().size(), 1u) << c.what;
        EXPECT_EQ(Posted()[0].first, std::uint32_t{ODBC_ERROR_REQUEST_FAILED}) << c.what;
        if (c.text != nullptr)
        {
            EXPECT_EQ(Posted()[0].second, c.text) << c.what;
        }
        EXPECT_FALSE(Posted()[0].second.empty()) << c.what;
    }
    PostedErrors::List().clear();
    // A result that is returned normally passes through unchanged, so 1 here is the entry's own.
    EXPECT_EQ(DriverSupport::RunSetupEntry([] { return 1; }, &m_installer), 1);
    EXPECT_TRUE(Posted().empty()) << "a call that ends by itself posts nothing";
}

TEST(SetupAttributes, TheListKeepsItsItemsNulsButNotTheFinalOne)
{
    // Six characters remain: the five of "DSN=x" and the NUL that closes the item.
    EXPECT_EQ(DriverSupport::AttributeListFromNarrow("DSN=x\0\0").GetLength(), 6);
    // The expected string needs its explicit length of 10, which is 5 + 1 + 3 + 1. Built from the
    // pointer alone, it would stop at the first NUL.
    EXPECT_EQ(DriverSupport::AttributeListFromWide(u"DSN=x\0A=b\0\0").GetAsWString(),
              std::u16string(u"DSN=x\0A=b\0", 10));
    // A list with no items gives the same null string as a null pointer.
    EXPECT_TRUE(DriverSupport::AttributeListFromNarrow("\0\0").IsNull());
    EXPECT_TRUE(DriverSupport::AttributeListFromNarrow(nullptr).IsNull());
    EXPECT_TRUE(DriverSupport::AttributeListFromWide(nullptr).IsNull());
}
