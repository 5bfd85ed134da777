// The main DSN dialog driven by scripts: a new DSN, an existing one and a connection prompt (with
// and without the required-only flag), the gateway's port and TLS rule, the buttons that follow the
// host, port and name, the name check, the password box, and the option dialogs it opens.
#include "SetupDialogTestSupport.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/dialogs/DSSSLDialog.h"
#include "vazedez/setup/QNAdvancedDialog.h"
#include "vazedez/setup/QNMainDialog.h"
#include "vazedez/setup/QNSetupRuntime.h"

#include <gtest/gtest.h>

using namespace Orvane;
using namespace OrvaneTest;
using DriverSupport::DSDialog;
using DriverSupport::kIdCancel;
using DriverSupport::kIdOk;
using Vazedez::QNMainDialog;
using C = Vazedez::QNMainDialog;

namespace
{
// Fixture whose Run hands a test's script to m_host under the main dialog's resource id and then
// opens the dialog through that host. The script plays the user: it types, selects and presses on
// the DSDialog it is given, and the button that ends the dialog decides what Run returns.
// Afterwards the tests read the configuration, the saved ini section or m_host.warnings. A script
// therefore has to finish with OK or Cancel, as all of them here do.
class MainDialog : public SetupDialogs
{
protected:
    // Opens the dialog on the configuration with the script; true on OK.
    bool Run(Vazedez::QNDSNConfiguration& configuration, std::function<void(DSDialog&)> script,
             bool requiredOnly = false)
    {
        // The script has to be registered before Show, which returns only once the dialog has
        // ended. Registering again under the same id must put the new script in effect: the
        // logging test calls Run three times on one host, with a different script each time.
        m_host.On(QNMainDialog::kResourceId, std::move(script));
        return QNMainDialog::Show(m_host, nullptr, configuration, requiredOnly);
    }
};
} // namespace

// Follows one add request from the dialog's defaults to the saved ini section. The order inside
// the script matters: name, host and port are emptied one at a time while the other two are
// filled, so a disabled OK can be put down to the one text just changed.
TEST_F(MainDialog, ANewDSNIsNamedTypedAndConfirmed)
{
    auto configuration = Configuration(DriverSupport::kRequestAdd, {});
    const bool ok =
        Run(*configuration,
            [](DSDialog& d)
            {
                EXPECT_EQ(U(d.GetTitle()), "Orvane Quillon Driver DSN Setup");
                // The version number comes from the product helper, so a new release does not
                // break this check. The "(64 bit)" part is fixed text.
                EXPECT_EQ(U(d.GetText(C::kVersion)),
                          "v" + U(DriverSupport::DSProductHelper::GetVersionNumber()) + " (64 bit)");
                EXPECT_EQ(d.GetIconId(), DriverSupport::kVendorIconId);
                EXPECT_TRUE(d.IsCentred());
                // The four items have the indexes 0 to 3, and the index is what AuthMech stores:
                // selecting item 1 further down ends as "1" in the configuration.
                EXPECT_EQ(d.Get(C::kMechanism).items.size(), 4u);
                EXPECT_EQ(d.GetSelection(C::kMechanism), 0);
                EXPECT_EQ(U(d.GetText(C::kHost)), "localhost");
                EXPECT_EQ(U(d.GetText(C::kPort)), "8765");
                // No name yet: OK waits for one, the test does not.
                EXPECT_FALSE(d.IsEnabled(kIdOk));
                // The connection test needs a host and a port but no name, so its button is on
                // while OK is still off.
                EXPECT_TRUE(d.IsEnabled(C::kTest));
                // Mechanism 0 takes no credentials, which is why these three start disabled.
                // Choosing mechanism 1 below turns them on.
                for (const int credential : {C::kUserName, C::kPassword, C::kSavePassword})
                {
                    EXPECT_FALSE(d.IsEnabled(credential)) << credential;
                }
                // The name and the description are cut to 32 and 260 characters as they are typed.
                d.UserType(C::kDsn, W(std::string(40, 'n').c_str()));
                EXPECT_EQ(d.GetText(C::kDsn).GetLength(), 32);
                // UserType returns true although 300 characters become 260: a text that is too
                // long is shortened, not refused as a letter in a digits-only edit is.
                EXPECT_TRUE(d.UserType(C::kDescription, W(std::string(300, 'd').c_str())));
                EXPECT_EQ(d.GetText(C::kDescription).GetLength(), 260);
                // The blanks around the name must be gone after OK. The configuration then gives
                // "Sales", and the saved section is looked up under that name.
                d.UserType(C::kDsn, W("  Sales  "));
                EXPECT_TRUE(d.IsEnabled(kIdOk));
                // A host of blanks counts as none, for OK and the test alike.
                d.UserType(C::kHost, W("   "));
                EXPECT_FALSE(d.IsEnabled(kIdOk));
                EXPECT_FALSE(d.IsEnabled(C::kTest));
                // Fills the host again, so that only the port emptied next can hold back OK and
                // the test button. Its outer blanks are trimmed like those of the name.
                d.UserType(C::kHost, W(" vqs.example.com "));
                d.UserType(C::kPort, W(""));
                EXPECT_FALSE(d.IsEnabled(kIdOk));
                EXPECT_FALSE(d.IsEnabled(C::kTest));
                d.UserType(C::kPort, W("9000"));
                // The mechanism is chosen before the credentials are typed, because their edits
                // are disabled under mechanism 0.
                d.UserSelect(C::kMechanism, 1);
                EXPECT_TRUE(d.IsEnabled(C::kUserName));
                EXPECT_TRUE(d.IsEnabled(C::kSavePassword));
                d.UserType(C::kUserName, W("alice"));
                d.UserType(C::kPassword, W(" pass word "));
                // This box decides whether Save writes EncryptedPWD. In the test of an existing
                // DSN, clearing it removes that key.
                d.UserCheck(C::kSavePassword, true);
                d.UserPress(kIdOk);
            });
    // Stops the test if the dialog was not confirmed, since the checks below read what OK stored.
    ASSERT_TRUE(ok);
    EXPECT_EQ(U(configuration->GetDSN()), "Sales");
    EXPECT_EQ(Setting(*configuration, "Host"), "vqs.example.com");
    EXPECT_EQ(Setting(*configuration, "Port"), "9000");
    EXPECT_EQ(Setting(*configuration, "AuthMech"), "1");
    // Blanks at the ends of a password are kept.
    EXPECT_EQ(U(configuration->GetUidPwdConfiguration().GetPwd()), " pass word ");
    configuration->Save();
    // The section is read after Save. The password may appear there only as EncryptedPWD: a PWD
    // key would mean that it was written as plain text.
    const auto section = OdbcIniSections()["Sales"];
    EXPECT_EQ(section.at("UID"), "alice");
    EXPECT_EQ(section.count("PWD"), 0u);
    EXPECT_EQ(section.count("EncryptedPWD"), 1u);
}

TEST_F(MainDialog, TheGatewayTakesPort443AndFullTls)
{
    // SSL and the two allowances start at the values the gateway rule has to turn round.
    // UseSystemTrustStore starts at 1 to show that the rule leaves it alone.
    auto configuration =
        Configuration(DriverSupport::kRequestAdd, {"DSN=Gw", "SSL=0", "AllowSelfSignedServerCert=1",
                                                   "AllowHostNameCNMismatch=1", "UseSystemTrustStore=1"});
    ASSERT_TRUE(Run(*configuration,
                    [&](DSDialog& d)
                    {
                        // The configuration is read inside the script, before OK is pressed:
                        // choosing the gateway writes the TLS settings at once and does not wait
                        // for the dialog to close.
                        d.UserSelect(C::kMechanism, 2);
                        EXPECT_EQ(U(d.GetText(C::kPort)), "443");
                        EXPECT_EQ(Setting(*configuration, "SSL"), "1");
                        EXPECT_EQ(Setting(*configuration, "AllowSelfSignedServerCert"), "0");
                        EXPECT_EQ(Setting(*configuration, "AllowHostNameCNMismatch"), "0");
                        EXPECT_EQ(Setting(*configuration, "UseSystemTrustStore"), "1");
                        EXPECT_TRUE(d.IsEnabled(C::kUserName));
                        // While the gateway stays chosen, another port does not stay.
                        d.UserType(C::kPort, W("8765"));
                        EXPECT_EQ(U(d.GetText(C::kPort)), "443");
                        d.UserPress(kIdOk);
                    }));
    EXPECT_EQ(Setting(*configuration, "Port"), "443");
    EXPECT_EQ(Setting(*configuration, "AuthMech"), "2");
}

// Saves a DSN with a stored password, then opens it twice. The pass that keeps the password has to
// come first: the other one removes EncryptedPWD from the section, and a pass after it would find
// no password to show.
TEST_F(MainDialog, AnExistingDSNKeepsItsNameAndItsStoredPassword)
{
    auto first =
        Configuration(DriverSupport::kRequestAdd, {"DSN=Kept", "AuthMech=1", "UID=ann", "PWD=s3cret"});
    first->Save();
    // Makes sure that there is a stored password at all. Without it the loop would have nothing to
    // keep or to drop.
    ASSERT_EQ(OdbcIniSections()["Kept"].count("EncryptedPWD"), 1u);

    for (const bool keep : {true, false})
    {
        // Only the name is given here, so the "s3cret" shown in the password box can come from
        // nowhere but the saved section.
        auto configuration = Configuration(DriverSupport::kRequestConfigure, {"DSN=Kept"});
        ASSERT_TRUE(Run(*configuration,
                        [&](DSDialog& d)
                        {
                            EXPECT_FALSE(d.IsEnabled(C::kDsn));
                            EXPECT_EQ(U(d.GetText(C::kPassword)), "s3cret");
                            // The box says that the password stays stored: OK alone keeps it.
                            EXPECT_TRUE(d.IsChecked(C::kSavePassword));
                            if (!keep)
                            {
                                d.UserCheck(C::kSavePassword, false);
                            }
                            d.UserPress(kIdOk);
                        }));
        configuration->Save();
        EXPECT_EQ(OdbcIniSections()["Kept"].count("EncryptedPWD"), keep ? 1u : 0u) << keep;
    }
}

// Runs the same prompt with and without the flag. The name, description, logging and save-password
// controls are off in both passes, while the HTTP path, mechanism, SSL and advanced controls are
// off only when requiredOnly is true.
TEST_F(MainDialog, AConnectionPromptAsksOnlyForWhatItMay)
{
    for (const bool requiredOnly : {false, true})
    {
        auto configuration = std::make_unique<Vazedez::QNDSNConfiguration>(
            Support::orvane_wstring("Vazedez"), &m_logger, DriverSupport::kRequestConnectionPrompt);
        DSI::ConnSettingRequestMap settings;
        // Mechanism 1 is set beforehand because the prompt cannot change it when requiredOnly is
        // true, and the user name is enabled only under a mechanism that takes one. The empty host
        // keeps OK disabled until the script types an address.
        settings[W("AuthMech")] = Support::Variant(W("1"));
        settings[W("Host")] = Support::Variant(W(""));
        configuration->Load(settings, true);
        ASSERT_TRUE(Run(
            *configuration,
            [&](DSDialog& d)
            {
                EXPECT_EQ(U(d.GetTitle()), "Orvane Quillon Driver Connection Dialog");
                for (const int control : {C::kDsn, C::kDescription, C::kLoggingOptions, C::kSavePassword})
                {
                    EXPECT_FALSE(d.IsEnabled(control)) << control;
                }
                for (const int control : {C::kHttpPath, C::kMechanism, C::kSslOptions, C::kAdvancedOptions})
                {
                    EXPECT_EQ(d.IsEnabled(control), !requiredOnly) << control;
                }
                EXPECT_TRUE(d.IsEnabled(C::kUserName));
                EXPECT_FALSE(d.IsEnabled(kIdOk));
                // No name is needed: host and port are enough.
                d.UserType(C::kHost, W("127.0.0.1"));
                EXPECT_TRUE(d.IsEnabled(kIdOk));
                d.UserType(C::kUserName, W("ann"));
                d.UserPress(kIdOk);
            },
            requiredOnly));
        DSI::ConnSettingRequestMap back;
        // A prompt's answers go back to the caller as connection settings, so they are read from
        // this map. Nothing is saved to an ini section here.
        configuration->GetConnectionSettings(back);
        EXPECT_EQ(U(back.at(W("Host")).GetWStringValue()), "127.0.0.1");
        EXPECT_EQ(U(back.at(W("UID")).GetWStringValue()), "ann");
    }
}

TEST_F(MainDialog, ANameTheInstallerRefusesIsShownAndTheDialogStaysOpen)
{
    auto configuration = Configuration(DriverSupport::kRequestAdd, {});
    const bool ok = Run(*configuration,
                        [&](DSDialog& d)
                        {
                            // The edit takes the bracket as typed. The name is checked only at OK,
                            // which then warns and leaves the dialog open, so Cancel is needed to
                            // end the script.
                            d.UserType(C::kDsn, W("bad[name"));
                            d.UserPress(kIdOk);
                            EXPECT_FALSE(d.IsEnded());
                            d.UserPress(kIdCancel);
                        });
    EXPECT_FALSE(ok);
    // Asserted because the lines below index the first warning. The count also shows that Cancel
    // added no second one.
    ASSERT_EQ(m_host.warnings.size(), 1u);
    EXPECT_EQ(m_host.warnings[0].caption, "DSN Configuration Error");
    EXPECT_EQ(m_host.warnings[0].text,
              "Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\");
}

// Looks at the credentials twice. After OK the user name is still in the configuration although
// its edit was disabled, and after Save under mechanism 0 neither it nor the password is in the
// section.
TEST_F(MainDialog, NoAuthenticationStillSavesTheTextsAndTheSaveDropsThem)
{
    auto configuration =
        Configuration(DriverSupport::kRequestAdd, {"DSN=Plain", "AuthMech=3", "UID=u", "PWD=p"});
    ASSERT_TRUE(Run(*configuration,
                    [](DSDialog& d)
                    {
                        EXPECT_EQ(d.GetSelection(C::kMechanism), 3);
                        EXPECT_FALSE(d.IsEnabled(C::kUserName));
                        d.UserSelect(C::kMechanism, 0);
                        EXPECT_FALSE(d.IsEnabled(C::kPassword));
                        d.UserPress(kIdOk);
                    }));
    EXPECT_EQ(Setting(*configuration, "UID"), "u");
    configuration->Save();
    const auto section = OdbcIniSections()["Plain"];
    EXPECT_EQ(section.count("UID"), 0u);
    EXPECT_EQ(section.count("EncryptedPWD"), 0u);
}

TEST_F(MainDialog, AStoredMechanismOutsideTheListSelectsNoAuthentication)
{
    // The values are a number past the last index 3, a negative one, a word and an empty text. All
    // of them show item 0, and OK then replaces the stored text with "0".
    for (const char* mech : {"AuthMech=7", "AuthMech=-1", "AuthMech=two", "AuthMech="})
    {
        auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=M", mech});
        Run(*configuration,
            [&](DSDialog& d)
            {
                EXPECT_EQ(d.GetSelection(C::kMechanism), 0) << mech;
                d.UserPress(kIdOk);
            });
        EXPECT_EQ(Setting(*configuration, "AuthMech"), "0") << mech;
    }
}

TEST_F(MainDialog, TheOptionButtonsOpenTheirDialogsOnTheSameConfiguration)
{
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=Opt", "SSL=0"});
    // The scripts of the inner dialogs are registered before Run, because the main script's button
    // presses open those dialogs while it is still running.
    m_host.On(DriverSupport::DSSSLDialog::kResourceId,
              [](DSDialog& d)
              {
                  EXPECT_TRUE(d.IsEnabled(DriverSupport::DSSSLDialog::kEnableSsl));
                  EXPECT_EQ(d.GetParent()->GetResourceId(), QNMainDialog::kResourceId);
                  d.UserCheck(DriverSupport::DSSSLDialog::kEnableSsl, true);
                  d.UserPress(kIdOk);
              });
    m_host.On(Vazedez::QNAdvancedDialog::kResourceId,
              [](DSDialog& d)
              {
                  d.UserType(Vazedez::QNAdvancedDialog::kRowsFetchPerBlock, W("500"));
                  d.UserPress(kIdOk);
              });
    // The logging dialog is closed without OK.
    const bool ok = Run(*configuration,
                        [](DSDialog& d)
                        {
                            d.UserPress(C::kSslOptions);
                            d.UserPress(C::kAdvancedOptions);
                            // No script was registered for the logging dialog. The test only needs
                            // to see it among the opened ones.
                            d.UserPress(C::kLoggingOptions);
                            d.UserPress(kIdCancel);
                        });
    EXPECT_FALSE(ok);
    // The ids stand in the order of opening: the main dialog first, then one for each button in
    // the order it was pressed.
    EXPECT_EQ(m_host.opened, (std::vector<int>{5000, 19136, 5020, 9109}));
    // What the option dialogs wrote stays, though the main dialog was cancelled.
    EXPECT_EQ(Setting(*configuration, "SSL"), "1");
    EXPECT_EQ(Setting(*configuration, "RowsFetchPerBlock"), "500");
}

TEST_F(MainDialog, LoggingValuesThatCannotBeWrittenAreShownAndTheDialogStaysOpen)
{
    // The driver's message sources, which put the message's parameters into its text.
    const Vazedez::QNSetupRuntime runtime;
    // A registry folder whose place is taken by a file: no write can succeed, root's neither.
    m_directory.Write("blocker", "");
    // Root may write to a folder whose permissions forbid it, but not below a regular file, so
    // this path fails for any user. The variable is set before the first Run because OK is where
    // the logging values are written.
    const ScopedEnvironment blocked("ORVANE_REGISTRY_DIR", (m_directory.File("blocker") + "/registry").c_str());
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=Logged"});
    // Unchanged logging values are not written: OK goes through.
    EXPECT_TRUE(Run(*configuration, [](DSDialog& d) { d.UserPress(kIdOk); }));
    EXPECT_TRUE(m_host.warnings.empty());

    // The changed level is all that sets this run apart from the one before it: now OK has
    // something to write and meets the blocked folder.
    configuration->SetLogLevel(W("4"));
    // The dialog can be asked only inside the script and before Cancel ends it, so the answer is
    // carried out in this variable.
    bool stayedOpen = false;
    EXPECT_FALSE(Run(*configuration,
                     [&](DSDialog& d)
                     {
                         d.UserPress(kIdOk);
                         stayedOpen = !d.IsEnded();
                         d.UserPress(kIdCancel);
                     }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(m_host.warnings.size(), 1u);
    EXPECT_EQ(m_host.warnings[0].dialog, QNMainDialog::kResourceId);
    // The message (its text is the desktop tests' to read) names the file and the reason.
    const std::string& text = m_host.warnings[0].text;
    EXPECT_NE(text.find("DSLoggingNotWritten"), std::string::npos) << text;
    EXPECT_NE(text.find(m_directory.File("blocker") + "/registry/machine.ini"), std::string::npos) << text;
    // This is the system's usual English text for ENOTDIR, the error for a path that leads through
    // a regular file.
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;

    // A folder that can be written takes them at OK, and the save does not write them again.
    const ScopedEnvironment writable("ORVANE_REGISTRY_DIR", m_directory.File("registry").c_str());
    // The configuration still holds level 4, so the folder is the only thing that differs from the
    // refused run.
    EXPECT_TRUE(Run(*configuration, [](DSDialog& d) { d.UserPress(kIdOk); }));
    EXPECT_EQ(DriverKey().at("LogLevel"), "4");
    // m_host collects warnings over all three runs. The count is still 1 because the blocked run
    // gave one and this run adds none.
    EXPECT_EQ(m_host.warnings.size(), 1u);
}
