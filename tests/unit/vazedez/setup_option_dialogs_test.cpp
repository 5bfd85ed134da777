// The option dialogs driven by scripts: the advanced options' shown and saved defaults, the SSL
// options' dependent controls and certificate file, the switches of both read as a connection
// reads them and kept as they stand unless turned, and the logging options' level, folder and
// rotation limits, all checked before any is stored.
#include "SetupDialogTestSupport.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/dialogs/DSLoggingDialog.h"
#include "driver_support/dialogs/DSSSLDialog.h"
#include "vazedez/setup/QNAdvancedDialog.h"

#include <gtest/gtest.h>

using namespace Orvane;
using namespace OrvaneTest;
using DriverSupport::DSDialog;
using DriverSupport::kIdCancel;
using DriverSupport::kIdOk;
using A = Vazedez::QNAdvancedDialog;
using S = DriverSupport::DSSSLDialog;
using L = DriverSupport::DSLoggingDialog;

namespace
{
// Fixture with one helper for each option dialog. A helper registers the script with m_host under
// that dialog's resource id and then calls its Show, so the script runs as the user while the
// dialog is open. The tests compare the configuration's settings before and after, because the
// stored text, and not only what the boxes show, is what they check.
class OptionDialogs : public SetupDialogs
{
protected:
    // Drops the result of Show, so a test that uses this helper tells OK from Cancel by what was
    // written to the settings.
    void Advanced(Vazedez::QNDSNConfiguration& configuration, std::function<void(DSDialog&)> script)
    {
        m_host.On(A::kResourceId, std::move(script));
        A::Show(m_host, nullptr, configuration);
    }
    // Show gets only the SSL part of the configuration, yet what it writes is read back with
    // Setting on the whole, so both work on the same settings. With changeable false the box that
    // enables SSL is locked, while the trust store box still works.
    bool Ssl(Vazedez::QNDSNConfiguration& configuration, std::function<void(DSDialog&)> script,
             bool changeable = true)
    {
        m_host.On(S::kResourceId, std::move(script));
        return S::Show(m_host, nullptr, configuration.GetSSLConfiguration(), changeable);
    }
    // Returns true only when OK was accepted. An OK refused for a bad value leaves the dialog
    // open, and the script must then correct the value or cancel.
    bool Logging(Vazedez::QNDSNConfiguration& configuration, std::function<void(DSDialog&)> script)
    {
        m_host.On(L::kResourceId, std::move(script));
        return L::Show(m_host, nullptr, configuration);
    }
};
} // namespace

TEST_F(OptionDialogs, AdvancedShowsDefaultsForEmptySettingsAndCancelWritesNothing)
{
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=A"});
    // These keys are removed so that the numbers shown can come only from the dialog's own
    // defaults and not from a stored value.
    for (const char* key : {"RowsFetchPerBlock", "ConnectionSyncInterval", "DecimalParameterScale"})
    {
        configuration->RemoveSetting(W(key));
    }
    // Three spellings on purpose. The boxes must read "false" and "No" as off, and the texts must
    // survive an OK that turns nothing.
    configuration->SetSetting(W("EnableDoubleBuffer"), W("false"));
    configuration->SetSetting(W("CheckSelectStmtHint"), W("No"));
    configuration->SetSetting(W("UseUnicodeSqlCharacterTypes"), W("1"));
    Advanced(*configuration,
             [](DSDialog& d)
             {
                 EXPECT_EQ(U(d.GetTitle()), "Advanced Options");
                 EXPECT_EQ(U(d.GetText(A::kRowsFetchPerBlock)), "10000");
                 EXPECT_EQ(U(d.GetText(A::kConnectionSyncInterval)), "300");
                 EXPECT_EQ(U(d.GetText(A::kDecimalParameterScale)), "15");
                 EXPECT_EQ(U(d.GetText(A::kArrayColumnLength)), "32768");
                 EXPECT_FALSE(d.IsChecked(A::kEnableDoubleBuffer));
                 EXPECT_FALSE(d.IsChecked(A::kCheckSelectStmtHint));
                 EXPECT_TRUE(d.IsChecked(A::kUnicodeSqlCharacterTypes));
                 // UserType returns false because of the letter: the whole text is refused, not
                 // cut down to "12".
                 EXPECT_FALSE(d.UserType(A::kRowsFetchPerBlock, W("12a"))) << "digits only";
                 d.UserPress(kIdCancel);
             });
    // The dialog showed 10000 for this key, and after Cancel the key is still absent, so showing a
    // default does not store it.
    EXPECT_FALSE(configuration->HasSetting(W("RowsFetchPerBlock")));
    EXPECT_EQ(Setting(*configuration, "EnableDoubleBuffer"), "false");

    // OK keeps the text of a box left as shown; a box the user turned is written "1" or "0".
    Advanced(*configuration, [](DSDialog& d) { d.UserPress(kIdOk); });
    EXPECT_EQ(Setting(*configuration, "EnableDoubleBuffer"), "false");
    EXPECT_EQ(Setting(*configuration, "CheckSelectStmtHint"), "No");
    EXPECT_EQ(Setting(*configuration, "UseUnicodeSqlCharacterTypes"), "1");
    Advanced(*configuration,
             [](DSDialog& d)
             {
                 // Two boxes are turned and the third is left alone. "false" becomes "1" and "1"
                 // becomes "0", while CheckSelectStmtHint keeps its "No", so what to write is
                 // decided box by box.
                 d.UserCheck(A::kEnableDoubleBuffer, true);
                 d.UserCheck(A::kUnicodeSqlCharacterTypes, false);
                 d.UserPress(kIdOk);
             });
    EXPECT_EQ(Setting(*configuration, "EnableDoubleBuffer"), "1");
    EXPECT_EQ(Setting(*configuration, "CheckSelectStmtHint"), "No");
    EXPECT_EQ(Setting(*configuration, "UseUnicodeSqlCharacterTypes"), "0");
}

TEST_F(OptionDialogs, AdvancedSavesAPositiveCountOrItsDefaultAndTheParameterTextsAsTyped)
{
    // One text goes into both counts, and the other two members are the results expected after OK.
    // They differ only where the text is replaced, since the defaults are 10000 rows and an
    // interval of 300.
    struct Case
    {
        const char* typed;
        const char* rows;
        const char* interval;
    };
    // Text that is no number can only be stored before (the edits take digits only).
    const Case cases[] = {
        {"", "10000", "300"},    {"0", "10000", "300"}, {"4294967296", "10000", "300"},
        {"abc", "10000", "300"}, {"500", "500", "500"}, {"4294967295", "4294967295", "4294967295"},
    };
    // The limit is the largest unsigned 32-bit number: 4294967295 is kept, and 4294967296, one
    // more, gives the defaults. Zero gives them too, because a count has to be positive.
    for (const Case& c : cases)
    {
        auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=A"});
        // Both counts are stored directly and not typed, since the edit would refuse "abc". The
        // dialog loads them, and OK replaces a text that is no valid count.
        configuration->SetRowsFetchPerBlock(W(c.typed));
        configuration->SetConnectionSyncInterval(W(c.typed));
        Advanced(*configuration,
                 [](DSDialog& d)
                 {
                     // These two follow another rule than the counts. 99999999999 is far above the
                     // 32-bit limit and would turn into 10000 as a row count, but here it is saved
                     // as typed, and so is the empty text.
                     d.UserType(A::kDecimalParameterScale, W(""));
                     d.UserType(A::kBinaryParameterLength, W("99999999999"));
                     d.UserPress(kIdOk);
                 });
        EXPECT_EQ(Setting(*configuration, "RowsFetchPerBlock"), c.rows) << c.typed;
        EXPECT_EQ(Setting(*configuration, "ConnectionSyncInterval"), c.interval) << c.typed;
        // The connection checks these when it reads them; an empty one stays empty.
        EXPECT_EQ(Setting(*configuration, "DecimalParameterScale"), "") << c.typed;
        EXPECT_EQ(Setting(*configuration, "BinaryParameterLength"), "99999999999") << c.typed;
    }
}

// Takes the controls through three states: SSL off, SSL on, and SSL on with the system trust
// store. Then it checks that OK writes the certificate path even when its edit is disabled at that
// moment.
TEST_F(OptionDialogs, SslControlsFollowTheTwoBoxesAndOkWritesThemAll)
{
    auto configuration =
        Configuration(DriverSupport::kRequestAdd, {"DSN=S", "SSL=0", "TrustedCerts=/etc/ca.pem"});
    // This is the path the host hands back when Browse is pressed, so it is set before the dialog
    // opens.
    m_host.file = W("/chosen/ca.pem");
    ASSERT_TRUE(Ssl(*configuration,
                    [&](DSDialog& d)
                    {
                        EXPECT_EQ(d.GetIconId(), 0) << "this dialog keeps the default icon";
                        for (const int control : {S::kAllowHostNameMismatch, S::kAllowSelfSigned,
                                                  S::kUseSystemTrustStore, S::kTrustedCerts, S::kBrowse})
                        {
                            EXPECT_FALSE(d.IsEnabled(control)) << control;
                        }
                        // SSL has to be turned on before Browse is pressed, because the button is
                        // disabled while SSL is off.
                        d.UserCheck(S::kEnableSsl, true);
                        EXPECT_TRUE(d.IsEnabled(S::kTrustedCerts));
                        d.UserPress(S::kBrowse);
                        EXPECT_EQ(U(d.GetText(S::kTrustedCerts)), "/chosen/ca.pem");
                        d.UserCheck(S::kAllowSelfSigned, true);
                        // The system trust store makes a certificate file needless, so only the
                        // edit and its Browse button go off. The mismatch box stays enabled,
                        // because it depends on SSL alone.
                        d.UserCheck(S::kUseSystemTrustStore, true);
                        EXPECT_FALSE(d.IsEnabled(S::kTrustedCerts));
                        EXPECT_FALSE(d.IsEnabled(S::kBrowse));
                        EXPECT_TRUE(d.IsEnabled(S::kAllowHostNameMismatch));
                        d.UserPress(kIdOk);
                    }));
    EXPECT_EQ(Setting(*configuration, "SSL"), "1");
    EXPECT_EQ(Setting(*configuration, "AllowSelfSignedServerCert"), "1");
    EXPECT_EQ(Setting(*configuration, "AllowHostNameCNMismatch"), "0");
    EXPECT_EQ(Setting(*configuration, "UseSystemTrustStore"), "1");
    // Saved though its edit was disabled.
    EXPECT_EQ(Setting(*configuration, "TrustedCerts"), "/chosen/ca.pem");
}

// Guards two rules: a box shows a switch as a connection would read it, and an OK that turns
// nothing leaves the stored text alone, so "yes" does not become "1".
TEST_F(OptionDialogs, SslBoxesReadTheSwitchesAsAConnectionDoesAndOkKeepsTheirText)
{
    // The texts a connection reads as on and as off.
    const std::pair<const char*, bool> cases[] = {
        {"1", true},   {"yes", true},    {"TRUE", true}, {"2", true},  {"0", false},
        {"no", false}, {"False", false}, {"n", false},   {"F", false}, {"", false},
    };
    // The off texts are "0", "no", "n", "false" and "f" in either case, and the empty text. "2" is
    // in the list to show that on is not limited to "1".
    for (const auto& [stored, on] : cases)
    {
        auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=S"});
        for (const char* key :
             {"SSL", "AllowSelfSignedServerCert", "AllowHostNameCNMismatch", "UseSystemTrustStore"})
        {
            // All four switches get the same text, so one dialog checks that each box reads it in
            // the same way.
            configuration->SetSetting(W(key), W(stored));
        }
        // The init captures copy stored and on, because before C++20 a lambda cannot capture
        // structured bindings directly.
        ASSERT_TRUE(Ssl(*configuration,
                        [&, stored = stored, on = on](DSDialog& d)
                        {
                            for (const int box : {S::kEnableSsl, S::kAllowSelfSigned,
                                                  S::kAllowHostNameMismatch, S::kUseSystemTrustStore})
                            {
                                EXPECT_EQ(d.IsChecked(box), on) << stored << " " << box;
                            }
                            d.UserPress(kIdOk);
                        }))
            << stored;
        for (const char* key :
             {"SSL", "AllowSelfSignedServerCert", "AllowHostNameCNMismatch", "UseSystemTrustStore"})
        {
            EXPECT_EQ(Setting(*configuration, key), stored) << key << " left as shown";
        }
    }
    // A box the user turned is written as "1" or "0".
    auto configuration =
        Configuration(DriverSupport::kRequestAdd, {"DSN=S", "SSL=yes", "UseSystemTrustStore=no"});
    // Only the trust store box is turned here, so SSL keeps "yes" while UseSystemTrustStore
    // changes from "no" to "1". The next dialog turns SSL off on the same configuration and gets
    // "0".
    ASSERT_TRUE(Ssl(*configuration,
                    [](DSDialog& d)
                    {
                        d.UserCheck(S::kUseSystemTrustStore, true);
                        d.UserPress(kIdOk);
                    }));
    EXPECT_EQ(Setting(*configuration, "SSL"), "yes");
    EXPECT_EQ(Setting(*configuration, "UseSystemTrustStore"), "1");
    ASSERT_TRUE(Ssl(*configuration,
                    [](DSDialog& d)
                    {
                        d.UserCheck(S::kEnableSsl, false);
                        d.UserPress(kIdOk);
                    }));
    EXPECT_EQ(Setting(*configuration, "SSL"), "0");
}

TEST_F(OptionDialogs, SslShowsTheDefaultCertificateFileAndCancelWritesNothing)
{
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=S", "SSL=true"});
    // Emptying the path makes the dialog fall back to the certificate file in the module's
    // directory.
    configuration->GetSSLConfiguration().SetTrustedCerts(W(""));
    // The file name is appended without a separator, so the directory must already end with one.
    const std::string bundle = U(DriverSupport::DSProductHelper::GetModuleDirectory()) + "cacerts.pem";
    m_host.file.reset();
    ASSERT_TRUE(Ssl(
        *configuration,
        [&](DSDialog& d)
        {
            EXPECT_TRUE(d.IsChecked(S::kEnableSsl)) << "\"true\" reads as on";
            EXPECT_FALSE(d.IsEnabled(S::kEnableSsl)) << "not changeable";
            EXPECT_EQ(U(d.GetText(S::kTrustedCerts)), bundle);
            d.UserCheck(S::kUseSystemTrustStore, true);
            d.UserPress(S::kBrowse); // refused: the edit and its button are disabled
            d.UserPress(kIdOk);
        },
        false));
    // The box was shown checked and could not be turned, so the stored "true" is neither lost nor
    // rewritten as "1". The path stays empty as well: storing the default would tie the DSN to
    // this module's directory.
    EXPECT_EQ(Setting(*configuration, "SSL"), "true");
    EXPECT_EQ(Setting(*configuration, "TrustedCerts"), "") << "the default shown is not written back";
    // A path the user gives is written.
    m_host.file = W("/etc/ssl/chosen.pem");
    ASSERT_TRUE(Ssl(*configuration,
                    [](DSDialog& d)
                    {
                        // The OK before this stored UseSystemTrustStore as on, so the box has to
                        // be cleared first. Until then Browse is disabled and the new path could
                        // not be chosen.
                        d.UserCheck(S::kUseSystemTrustStore, false);
                        d.UserPress(S::kBrowse);
                        d.UserPress(kIdOk);
                    },
                    false));
    EXPECT_EQ(Setting(*configuration, "TrustedCerts"), "/etc/ssl/chosen.pem");
    // Cancel writes nothing.
    EXPECT_FALSE(Ssl(*configuration,
                     [](DSDialog& d)
                     {
                         // This run uses the default changeable true, so the box can really be
                         // turned. Closing the window counts as Cancel, and the change is dropped
                         // with it.
                         d.UserCheck(S::kEnableSsl, false);
                         d.UserClose();
                     }));
    EXPECT_EQ(Setting(*configuration, "SSL"), "true");
}

TEST_F(OptionDialogs, LoggingLevelsReadAsTheLevelParserReadsThemAndAreWrittenAsNumbers)
{
    const std::pair<const char*, int> cases[] = {{"LOG_WARNING", 3}, {"warning", 3}, {"3", 3}, {"9", 6},
                                                 {"-2", 0},          {"bogus", 0},   {"", 0},  {"Trace", 6}};
    // The LOG_ prefix may be missing and case does not matter, so "LOG_WARNING", "warning" and "3"
    // all select item 3. Numbers are held within 0 to 6: "9" gives 6 and "-2" gives 0. A text that
    // is no level gives 0, logging off.
    for (const auto& [stored, index] : cases)
    {
        auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=L"});
        configuration->SetSetting(W("LogLevel"), W(stored));
        // Folder, count and size are filled in because OK stays disabled for a level above 0
        // without them, and some of the cases select such a level.
        configuration->SetSetting(W("LogPath"), W("/tmp"));
        configuration->SetSetting(W("LogFileCount"), W("5"));
        configuration->SetSetting(W("LogFileSize"), W("20"));
        ASSERT_TRUE(Logging(*configuration,
                            [&, index = index, stored = stored](DSDialog& d)
                            {
                                EXPECT_EQ(d.GetSelection(L::kLogLevel), index) << stored;
                                d.UserPress(kIdOk);
                            }))
            << stored;
        // The level is written as its number even when the user did not touch the list:
        // "LOG_WARNING" comes back as "3". The switches of the other two dialogs keep their text
        // instead.
        EXPECT_EQ(Setting(*configuration, "LogLevel"), std::to_string(index)) << stored;
    }
}

// Starts with logging off and an empty folder, raises the level, and then fills or empties one
// text at a time to see which of them OK waits for.
TEST_F(OptionDialogs, LoggingOkWaitsForTheFolderAndRotationOfALevelAboveOff)
{
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=L"});
    configuration->SetSetting(W("LogLevel"), W("0"));
    configuration->SetSetting(W("LogPath"), W(""));
    configuration->SetSetting(W("LogFileCount"), W("5"));
    configuration->SetSetting(W("LogFileSize"), W("20"));
    // The folder the host hands back for Browse. It replaces the blanks typed just before.
    m_host.folder = W("/var/log/chosen");
    ASSERT_TRUE(Logging(*configuration,
                        [&](DSDialog& d)
                        {
                            EXPECT_EQ(U(d.GetTitle()), "Logging Options");
                            EXPECT_EQ(U(d.GetText(L::kFileSizeLabel)), "Max File Size (MB):");
                            // Seven levels with the indexes 0 to 6, where 0 is off. That is why
                            // the highest level the parser test expects is 6.
                            EXPECT_EQ(d.Get(L::kLogLevel).items.size(), 7u);
                            for (const int control : {L::kLogPath, L::kBrowse, L::kFileCount, L::kFileSize})
                            {
                                EXPECT_FALSE(d.IsEnabled(control)) << control;
                            }
                            EXPECT_TRUE(d.IsEnabled(kIdOk)) << "logging off needs no folder";
                            // Any level above 0 turns the folder and rotation controls on. The
                            // folder is still empty, so the same step turns OK off.
                            d.UserSelect(L::kLogLevel, 5);
                            EXPECT_TRUE(d.IsEnabled(L::kLogPath));
                            EXPECT_FALSE(d.IsEnabled(kIdOk));
                            d.UserType(L::kLogPath, W("   "));
                            EXPECT_FALSE(d.IsEnabled(kIdOk)) << "blanks are no folder";
                            d.UserPress(L::kBrowse);
                            EXPECT_EQ(U(d.GetText(L::kLogPath)), "/var/log/chosen");
                            EXPECT_TRUE(d.IsEnabled(kIdOk));
                            // The folder is valid by now, so the empty count alone holds OK back.
                            d.UserType(L::kFileCount, W(""));
                            EXPECT_FALSE(d.IsEnabled(kIdOk));
                            d.UserType(L::kFileCount, W("3"));
                            d.UserPress(kIdOk);
                        }));
    // One press of Browse gives one entry, which also records the title that the folder chooser
    // was opened with.
    EXPECT_EQ(m_host.folderTitles, (std::vector<std::string>{"Choose log file target directory."}));
    EXPECT_EQ(Setting(*configuration, "LogLevel"), "5");
    EXPECT_EQ(Setting(*configuration, "LogPath"), "/var/log/chosen");
    EXPECT_EQ(Setting(*configuration, "LogFileCount"), "3");
}

TEST_F(OptionDialogs, LoggingRefusesASizeOrCountOutOfRangeAndStoresNothingUntilAllHold)
{
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=L"});
    configuration->SetSetting(W("LogLevel"), W("4"));
    configuration->SetSetting(W("LogPath"), W("/old"));
    configuration->SetSetting(W("LogFileCount"), W("50"));
    configuration->SetSetting(W("LogFileSize"), W("20"));
    // A copy of all the settings, taken before the dialog opens and compared with the settings
    // after the refused OKs and Cancel.
    const DriverSupport::DSSettingMap before = configuration->GetSettings();
    // With no folder to hand back, Browse acts like a chooser that the user closed, and the path
    // shown must not be emptied.
    m_host.folder.reset();
    const bool ok = Logging(*configuration,
                            [&](DSDialog& d)
                            {
                                d.UserPress(L::kBrowse); // no folder chosen: the path stays
                                EXPECT_EQ(U(d.GetText(L::kLogPath)), "/old");
                                d.UserSelect(L::kLogLevel, 5);
                                d.UserType(L::kLogPath, W("/new"));
                                // Both numbers are one above their limit. The first OK reports
                                // only the size, because the check stops at the first bad value.
                                // With the size corrected to 4096, the limit itself, the second OK
                                // reaches the count and refuses that.
                                d.UserType(L::kFileSize, W("4097"));
                                d.UserType(L::kFileCount, W("4294967296"));
                                d.UserPress(kIdOk);
                                EXPECT_FALSE(d.IsEnded());
                                d.UserType(L::kFileSize, W("4096"));
                                d.UserPress(kIdOk);
                                EXPECT_FALSE(d.IsEnded());
                                d.UserPress(kIdCancel);
                            });
    EXPECT_FALSE(ok);
    // Two refused OKs give two warnings, with the size first and the count second. The assert
    // protects the two index accesses below.
    ASSERT_EQ(m_host.warnings.size(), 2u);
    EXPECT_EQ(m_host.warnings[0].text,
              "Invalid value for the maximum size of each log file in MB, valid values are [0, 4096].");
    EXPECT_EQ(m_host.warnings[1].text,
              "Invalid value for the maximum number of log files to use in rotation, valid "
              "values are [0, 4294967295].");
    // At the second OK the level, the folder and the size were valid and only the count was not.
    // Had they been stored as they were checked, "/new" would show up in this comparison.
    EXPECT_EQ(configuration->GetSettings(), before) << "a refused OK and then Cancel change nothing";

    // Once every value holds, OK stores them all.
    ASSERT_TRUE(Logging(*configuration,
                        [](DSDialog& d)
                        {
                            // The cancelled dialog left the old values in place, so this new one
                            // starts from them and has to be given all four again. The size is
                            // once more exactly at its limit.
                            d.UserSelect(L::kLogLevel, 5);
                            d.UserType(L::kLogPath, W("/new"));
                            d.UserType(L::kFileSize, W("4096"));
                            d.UserType(L::kFileCount, W("7"));
                            d.UserPress(kIdOk);
                        }));
    EXPECT_EQ(Setting(*configuration, "LogLevel"), "5");
    EXPECT_EQ(Setting(*configuration, "LogPath"), "/new");
    EXPECT_EQ(Setting(*configuration, "LogFileSize"), "4096");
    EXPECT_EQ(Setting(*configuration, "LogFileCount"), "7");
}
