// The Qt front end of the setup dialogs on Qt's offscreen platform: each dialog opened on a
// configuration, typed into and pressed as a user does (keys and clicks on the widgets), with the
// configuration written back and what OK, Cancel and Esc return; the sub-dialogs open over the
// main dialog, centred on it; the warning box, the pickers, the busy cursor of the connection test
// and its read-only results. Every dialog is saved as a PNG in the build tree
// (ORVANE_DIALOG_PICTURES).
#include "../unit/common/CapturingLogger.h"
#include "../unit/common/QueryServerProcess.h"
#include "../unit/common/TempDirectory.h"
#include "driver_support/DSDialog.h"
#include "setup_ui/QtDialogHost.h"
#include "setup_ui/QtText.h"
#include "vazedez/setup/QNDSNConfiguration.h"
#include "vazedez/setup/QNMainDialog.h"
#include "vazedez/setup/QNSetupRuntime.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Orvane;
using DriverSupport::DSDialog;
using Support::orvane_wstring;
using Vazedez::QNDSNConfiguration;

namespace
{
// Main dialog.
enum Main : int
{
    // The dialog's own resource number, under which On files its scripts; the numbers below are
    // controls inside it. The literals 1 and 2 in the tests are the OK and Cancel buttons of
    // whichever dialog is open.
    kMain = 5000,
    kDsn = 2011,
    kDescription = 2021,
    kHost = 2031,
    kPort = 2041,
    kHttpPath = 1009,
    kMechanism = 1001,
    kUser = 1002,
    kPassword = 1003,
    kSavePassword = 1008,
    kSslButton = 5018,
    kAdvancedButton = 5019,
    kLoggingButton = 5015,
    kTestButton = 5014,
    kVersion = 5016,
};
enum Others : int
{
    // kAdvanced, kSsl, kLogging and kTestResults are dialogs and go to On; the entries after each
    // of them are its controls and go to W, Click, Type and the like.
    kAdvanced = 5020,
    kRowsPerBlock = 4031,
    kDoubleBuffer = 4000,
    kSsl = 19136,
    kEnableSsl = 19131,
    kAllowSelfSigned = 19133,
    kSystemTrustStore = 19137,
    kTrustedCerts = 19134,
    kBrowseCerts = 19135,
    kLogging = 9109,
    kLogLevel = 8014,
    kLogPath = 8013,
    kBrowseFolder = 8019,
    kLogCount = 8012,
    kLogSize = 8011,
    kTestResults = 133,
    kResultText = 9128,
};

std::string Text(const orvane_wstring& text)
{
    return text.GetAsUTF8();
}

// The host, with the busy cursor's changes kept.
class RecordingHost : public SetupUi::QtDialogHost
{
public:
    // Notes the change and still forwards it, because the tests also look at the real cursor
    // through QApplication::overrideCursor.
    void SetWaitCursor(bool busy) override
    {
        cursor.push_back(busy);
        QtDialogHost::SetWaitCursor(busy);
    }
    // Grows over all dialogs the host runs, so a test that opens several in a loop has to clear it
    // before each one.
    std::vector<bool> cursor;
};

// Drives modal dialogs by scripts. A test queues scripts with On and then calls Show, which does
// not return until the dialog has ended; the host calls the shown handler, which runs the next
// script for that resource number. When a script clicks a button that opens a sub-dialog, that
// dialog's script runs inside the click, and the outer script goes on after the sub-dialog has
// closed.
class Frontend : public ::testing::Test
{
protected:
    using Script = std::function<void(QDialog&, DSDialog&)>;

    Frontend()
    {
        m_host.SetShownHandler(
            [this](QDialog& window, DSDialog& dialog)
            {
                // A dialog nobody wrote a script for gets an empty queue here, and is then
                // reported and rejected below.
                std::deque<Script>& scripts = m_scripts[dialog.GetResourceId()];
                opened.push_back(dialog.GetResourceId());
                if (!scripts.empty())
                {
                    // Taken off the queue before it runs, so that if the script makes the same
                    // dialog open again, that opening gets the next script.
                    const Script script = std::move(scripts.front());
                    scripts.pop_front();
                    script(window, dialog);
                }
                // A script must end its dialog. Without the reject the modal loop would keep
                // waiting for a user and the test run would hang.
                if (!dialog.IsEnded())
                {
                    ADD_FAILURE() << "dialog " << dialog.GetResourceId() << " left open by its script";
                    window.reject();
                }
            });
    }

    // The script of the next opening of the dialog with that resource number.
    void On(int resource, Script script) { m_scripts[resource].push_back(std::move(script)); }

    template <typename Widget> static Widget* W(QDialog& window, int id)
    {
        // The widget class is part of the search, so a control with the right number but another
        // class is not found.
        auto* widget = window.findChild<Widget*>(SetupUi::ControlObjectName(id));
        EXPECT_NE(widget, nullptr) << "control " << id;
        return widget;
    }
    // Replaces the edit's text by typing.
    static void Type(QDialog& window, int id, const QString& text)
    {
        // Keys pass through the edit's validator and length limit as a user's do;
        // QLineEdit::setText would go round the validator.
        QLineEdit* edit = W<QLineEdit>(window, id);
        edit->setFocus();
        edit->selectAll();
        // keyClicks sends nothing for an empty string, so the selected text has to be deleted by a
        // key of its own.
        if (text.isEmpty())
        {
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        QTest::keyClicks(edit, text);
    }
    static QString Shown(QDialog& window, int id) { return W<QLineEdit>(window, id)->text(); }
    // A check box reacts to a click on its box or text, not on the space beside them.
    static void Click(QDialog& window, int id)
    {
        QAbstractButton* button = W<QAbstractButton>(window, id);
        // On a check box 200 wide and 20 high this is (6, 10), inside the box itself; the centre
        // could fall on the empty space after a short text.
        const QPoint where = qobject_cast<QCheckBox*>(button) != nullptr ? QPoint(6, button->height() / 2)
                                                                         : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, where);
    }
    static bool Enabled(QDialog& window, int id) { return W<QWidget>(window, id)->isEnabled(); }
    // Picks an entry of a drop-down list with the keyboard.
    static void Pick(QDialog& window, int id, int index)
    {
        QComboBox* list = W<QComboBox>(window, id);
        list->setFocus();
        // Home gives a known start whatever entry was current, so 'index' counts from 0: index 2
        // is Home and two Downs.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
        {
            QTest::keyClick(list, Qt::Key_Down);
        }
        // Down stops at the last entry, so a list shorter than expected shows up here.
        EXPECT_EQ(list->currentIndex(), index);
    }
    static void Picture(QDialog& window, const std::string& name)
    {
        // The folder is a macro set by the build. A second picture of the same name replaces the
        // first, so each call uses a name of its own.
        const std::filesystem::path folder = ORVANE_DIALOG_PICTURES;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(window.grab().save(QString::fromStdString((folder / (name + ".png")).string())));
    }

    // An empty 'dsn' loads the configuration without a name, as for a new data source. The logger
    // belongs to the fixture and so lives longer than the configuration, which gets its address.
    std::unique_ptr<QNDSNConfiguration> Configuration(int requestType, const char* dsn = "")
    {
        auto configuration =
            std::make_unique<QNDSNConfiguration>(orvane_wstring("Vazedez"), &m_logger, requestType);
        if (dsn[0] == '\0')
        {
            configuration->Load(orvane_wstring());
            return configuration;
        }
        // The attribute list of the ODBC installer: each keyword=value pair ends with a NUL of its
        // own, so "Sales" becomes "DSN=Sales" and a NUL inside the string.
        std::u16string attributes =
            orvane_wstring::FromUTF8(std::string("DSN=") + dsn).GetAsWString() + u'\0';
        configuration->Load(orvane_wstring(attributes));
        return configuration;
    }

    RecordingHost m_host;
    std::vector<int> opened;
    OrvaneTest::CapturingLogger m_logger;

private:
    // One queue for each resource number; several scripts for the same dialog run in the order of
    // their On calls.
    std::map<int, std::deque<Script>> m_scripts;
};

// OK needs both a name and a host, the connection test needs the host, and the user fields need a
// mechanism that uses them. The script walks through these states in that order, so each
// expectation depends on the steps before it.
TEST_F(Frontend, ANewDataSourceIsTypedInAndConfirmed)
{
    const auto configuration = Configuration(DriverSupport::kRequestAdd);
    On(kMain,
       [](QDialog& window, DSDialog&)
       {
           EXPECT_TRUE(window.windowTitle().endsWith("DSN Setup")) << window.windowTitle().toStdString();
           EXPECT_TRUE(W<QLabel>(window, kVersion)->text().startsWith("v"));
           EXPECT_FALSE(window.windowIcon().isNull()) << "the vendor's icon";
           EXPECT_EQ(Shown(window, kPort), "8765") << "the defaults of a new DSN";
           EXPECT_FALSE(Enabled(window, 1)) << "no name yet";
           Type(window, kDsn, "Sales");
           EXPECT_TRUE(Enabled(window, 1));
           // The name is filled in by now, so it is the missing host alone that turns OK off
           // again.
           Type(window, kHost, "");
           EXPECT_FALSE(Enabled(window, 1));
           EXPECT_FALSE(Enabled(window, kTestButton));
           Type(window, kHost, "db.example");
           EXPECT_TRUE(Enabled(window, kTestButton));
           EXPECT_FALSE(Enabled(window, kUser)) << "no authentication: no user";
           // The position in the list is also the stored value: entry 1 comes back as "1" from
           // GetAuthMech.
           Pick(window, kMechanism, 1);
           EXPECT_TRUE(Enabled(window, kUser));
           EXPECT_TRUE(Enabled(window, kSavePassword));
           Type(window, kUser, "alice");
           Type(window, kPassword, "s3cret");
           EXPECT_EQ(W<QLineEdit>(window, kPassword)->echoMode(), QLineEdit::Password);
           Type(window, kDescription, "Sales figures");
           Click(window, kSavePassword);
           Picture(window, "main-dialog");
           Click(window, 1);
       });
    // Scripts must be queued before this call, since it blocks until the dialog ends. It returns
    // true for OK, and the values are read from the configuration after that.
    ASSERT_TRUE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
    EXPECT_EQ(Text(configuration->GetDSN()), "Sales");
    EXPECT_EQ(Text(configuration->GetDescription()), "Sales figures");
    EXPECT_EQ(Text(configuration->GetHost()), "db.example");
    EXPECT_EQ(Text(configuration->GetAuthMech()), "1");
    EXPECT_EQ(Text(configuration->GetUidPwdConfiguration().GetUid()), "alice");
    EXPECT_EQ(Text(configuration->GetUidPwdConfiguration().GetPwd()), "s3cret");
    EXPECT_TRUE(configuration->GetUidPwdConfiguration().GetEncryptPwd());
}

TEST_F(Frontend, CancelAndEscapeReturnFalseAndKeepTheConfiguration)
{
    const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
        {"Cancel", [](QDialog& window) { Click(window, 2); }},
        {"Esc", [](QDialog& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
    };
    for (const auto& [way, leave] : ways)
    {
        const auto configuration = Configuration(DriverSupport::kRequestConfigure, "Kept");
        // The init-capture makes a copy under the same name, because C++17 does not let a lambda
        // capture a structured binding directly.
        On(kMain,
           [leave = leave](QDialog& window, DSDialog&)
           {
               EXPECT_FALSE(Enabled(window, kDsn)) << "an existing DSN keeps its name";
               Type(window, kHost, "elsewhere.example");
               leave(window);
           });
        EXPECT_FALSE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false)) << way;
        // The odbc.ini written by main is empty, so "Kept" has no stored host and starts from the
        // default; the host typed in the dialog must not replace it.
        EXPECT_EQ(Text(configuration->GetHost()), "localhost") << way;
    }
}

TEST_F(Frontend, EditsKeepTheirLengthLimitAndDigitsOnlyUnderTheKeys)
{
    const auto configuration = Configuration(DriverSupport::kRequestAdd);
    On(kMain,
       [](QDialog& window, DSDialog&)
       {
           // 40 characters typed, 32 kept: the limit cuts off the rest while typing.
           Type(window, kDsn, QString(40, 'n'));
           EXPECT_EQ(Shown(window, kDsn).size(), 32);
           // The letter and the hyphen are refused one key at a time and the digits around them
           // stay: 8, 0, 8, 1.
           Type(window, kPort, "80a8-1");
           EXPECT_EQ(Shown(window, kPort), "8081");
           Click(window, kAdvancedButton);
           Click(window, 1);
       });
    On(kAdvanced,
       [](QDialog& window, DSDialog&)
       {
           EXPECT_EQ(Shown(window, kRowsPerBlock), "10000") << "the default of an empty setting";
           Type(window, kRowsPerBlock, "5x00");
           EXPECT_EQ(Shown(window, kRowsPerBlock), "500");
           // Double buffering starts switched on, so one click turns it off, which the last
           // expectation of the test reads back.
           Click(window, kDoubleBuffer);
           Picture(window, "advanced-options");
           Click(window, 1);
       });
    // The advanced dialog's script runs within the click on its button, so both dialogs have been
    // confirmed when this returns.
    ASSERT_TRUE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
    EXPECT_EQ(Text(configuration->GetPort()), "8081");
    EXPECT_EQ(Text(configuration->GetRowsFetchPerBlock()), "500");
    EXPECT_FALSE(configuration->GetEnableDoubleBuffer());
}

TEST_F(Frontend, TheGatewayMechanismHoldsPort443AndTurnsSslOn)
{
    const auto configuration = Configuration(DriverSupport::kRequestAdd, "Gateway");
    On(kMain,
       [](QDialog& window, DSDialog&)
       {
           Pick(window, kMechanism, 2);
           EXPECT_EQ(Shown(window, kPort), "443");
           // Typing selects the old port first, so each key really changes the text and the
           // mechanism has to put 443 back.
           Type(window, kPort, "8765");
           EXPECT_EQ(Shown(window, kPort), "443") << "any other port is replaced at once";
           Click(window, 1);
       });
    ASSERT_TRUE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
    EXPECT_EQ(Text(configuration->GetPort()), "443");
    // Nobody opened the SSL dialog: choosing the mechanism and pressing OK is enough to store the
    // switch.
    EXPECT_EQ(Text(configuration->GetSSLConfiguration().GetSsl()), "1");
}

TEST_F(Frontend, SslOptionsOpenCentredOverTheMainDialogAndBrowseForTheCertificates)
{
    const auto configuration = Configuration(DriverSupport::kRequestAdd, "Tls");
    // Stands in for the file picker, which no script could operate. 'folder' is false because a
    // file is wanted; the path is passed on as text.
    m_host.SetPicker(
        [](bool folder) -> std::optional<orvane_wstring>
        {
            EXPECT_FALSE(folder);
            return orvane_wstring("/etc/ssl/certs/ca-certificates.crt");
        });
    // Shared by both scripts: the main dialog's script fills it before its click opens the SSL
    // dialog, whose script then compares with it.
    QRect mainFrame;
    On(kMain,
       [&mainFrame](QDialog& window, DSDialog&)
       {
           mainFrame = window.frameGeometry();
           const QRect screen = window.screen()->availableGeometry();
           // A dialog as large as the screen or larger may not be centred on it, so the position
           // is not checked then.
           if (mainFrame.width() < screen.width() && mainFrame.height() < screen.height())
           {
               // Halving odd sizes can move a centre by one pixel in each direction, hence a
               // distance of up to 2.
               EXPECT_LE((mainFrame.center() - screen.center()).manhattanLength(), 2)
                   << "centred on the screen";
           }
           Click(window, kSslButton);
           Click(window, 2);
       });
    On(kSsl,
       [&mainFrame](QDialog& window, DSDialog&)
       {
           EXPECT_EQ(window.parentWidget() != nullptr ? window.parentWidget()->frameGeometry() : QRect(),
                     mainFrame);
           EXPECT_LE((window.frameGeometry().center() - mainFrame.center()).manhattanLength(), 2)
               << "centred on the main dialog";
           EXPECT_FALSE(Enabled(window, kTrustedCerts)) << "SSL is off";
           Click(window, kEnableSsl);
           EXPECT_TRUE(Enabled(window, kTrustedCerts));
           // Browsing has to come before the click on the system trust store, which disables both
           // the path and this button.
           Click(window, kBrowseCerts);
           EXPECT_EQ(Shown(window, kTrustedCerts), "/etc/ssl/certs/ca-certificates.crt");
           Click(window, kSystemTrustStore);
           EXPECT_FALSE(Enabled(window, kTrustedCerts));
           EXPECT_FALSE(Enabled(window, kBrowseCerts));
           Picture(window, "ssl-options");
           Click(window, 1);
       });
    EXPECT_FALSE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
    // The SSL dialog wrote on its own OK, before the main dialog was cancelled.
    EXPECT_EQ(Text(configuration->GetSSLConfiguration().GetSsl()), "1");
    EXPECT_EQ(Text(configuration->GetSSLConfiguration().GetTrustedCerts()),
              "/etc/ssl/certs/ca-certificates.crt");
    EXPECT_EQ(Text(configuration->GetSSLConfiguration().GetUseSystemTrustStore()), "1");
}

TEST_F(Frontend, SslBoxesShowTheSwitchesAsAConnectionReadsThemAndOkLeavesThemAsTheyStand)
{
    const auto configuration = Configuration(DriverSupport::kRequestAdd, "Tls");
    // Words in place of the dialog's own "1", set directly in the configuration, to see that the
    // boxes understand them.
    configuration->SetSetting(orvane_wstring("SSL"), orvane_wstring("yes"));
    configuration->SetSetting(orvane_wstring("AllowSelfSignedServerCert"), orvane_wstring("no"));
    configuration->SetSetting(orvane_wstring("UseSystemTrustStore"), orvane_wstring("true"));
    On(kMain,
       [](QDialog& window, DSDialog&)
       {
           Click(window, kSslButton);
           Click(window, 1);
       });
    On(kSsl,
       [](QDialog& window, DSDialog&)
       {
           EXPECT_TRUE(W<QCheckBox>(window, kEnableSsl)->isChecked()) << "\"yes\" connects over TLS";
           EXPECT_FALSE(W<QCheckBox>(window, kAllowSelfSigned)->isChecked());
           EXPECT_TRUE(W<QCheckBox>(window, kSystemTrustStore)->isChecked());
           EXPECT_FALSE(Enabled(window, kTrustedCerts)) << "the system's store is used";
           // OK with no box touched: the words must come back as they were, not rewritten as "1"
           // or "0".
           Click(window, 1);
       });
    ASSERT_TRUE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
    EXPECT_EQ(Text(configuration->GetSSLConfiguration().GetSsl()), "yes");
    EXPECT_EQ(Text(configuration->GetSSLConfiguration().GetAllowSelfSignedServerCert()), "no");
    EXPECT_EQ(Text(configuration->GetSSLConfiguration().GetUseSystemTrustStore()), "true");
}

TEST_F(Frontend, ARefusedLoggingOkThenCancelLeavesTheLoggingAsItWas)
{
    const auto configuration = Configuration(DriverSupport::kRequestAdd, "Logged");
    // A copy taken before any dialog opens; the four logging settings are compared with it at the
    // end.
    const DriverSupport::DSSettingMap before = configuration->GetSettings();
    m_host.SetPicker([](bool) -> std::optional<orvane_wstring>
                     { return orvane_wstring(std::filesystem::temp_directory_path().string()); });
    On(kMain,
       [](QDialog& window, DSDialog&)
       {
           Click(window, kLoggingButton);
           Click(window, 1);
       });
    On(kLogging,
       [](QDialog& window, DSDialog& dialog)
       {
           // Level, folder and count are all acceptable here and just the size is not, so this
           // shows whether the refused OK had already stored the good values.
           Pick(window, kLogLevel, 5);
           Click(window, kBrowseFolder);
           Type(window, kLogCount, "3");
           Type(window, kLogSize, "5000");
           // Has to be set before the click on OK: that click does not return while the warning
           // box is open, and the timer fires inside the box's own event loop.
           QTimer::singleShot(0,
                              []
                              {
                                  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                  ASSERT_NE(box, nullptr);
                                  box->accept();
                              });
           Click(window, 1);
           EXPECT_FALSE(dialog.IsEnded()) << "a rejected size keeps the dialog open";
           // The main dialog is then confirmed with OK, so any logging value left behind by the
           // refused attempt would be kept and found below.
           Click(window, 2);
       });
    ASSERT_TRUE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
    for (const char* key : {"LogLevel", "LogPath", "LogFileCount", "LogFileSize"})
    {
        EXPECT_EQ(Text(configuration->GetSetting(orvane_wstring(key))), Text(before.at(orvane_wstring(key))))
            << key << ": the cancelled logging dialog changed it";
    }
}

TEST_F(Frontend, LoggingOptionsWarnInABoxAndStayOpenUntilTheValuesHold)
{
    const auto configuration = Configuration(DriverSupport::kRequestAdd, "Logged");
    const std::string folder = std::filesystem::temp_directory_path().string();
    m_host.SetPicker(
        [folder](bool isFolder) -> std::optional<orvane_wstring>
        {
            EXPECT_TRUE(isFolder);
            return orvane_wstring(folder);
        });
    On(kMain,
       [](QDialog& window, DSDialog&)
       {
           Click(window, kLoggingButton);
           Click(window, 2);
       });
    std::string warning;
    On(kLogging,
       [&warning](QDialog& window, DSDialog& dialog)
       {
           EXPECT_FALSE(Enabled(window, kLogPath)) << "logging is off";
           Pick(window, kLogLevel, 5);
           EXPECT_TRUE(Enabled(window, kLogPath));
           // With logging on, a folder is required; the picker supplies it two lines down and OK
           // becomes available.
           EXPECT_FALSE(Enabled(window, 1)) << "a level without a folder";
           Click(window, kBrowseFolder);
           Type(window, kLogCount, "3");
           // Above the upper limit of 4096 that the warning names. OK stays enabled, because the
           // range is not checked until it is pressed.
           Type(window, kLogSize, "5000");
           EXPECT_TRUE(Enabled(window, 1));
           Picture(window, "logging-options");
           // The warning box, answered once it is up.
           QTimer::singleShot(0,
                              [&warning]
                              {
                                  // The box is the topmost modal widget at this moment, above the
                                  // logging dialog. A failed assertion leaves just this lambda,
                                  // not the test.
                                  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                  ASSERT_NE(box, nullptr);
                                  warning =
                                      box->windowTitle().toStdString() + ": " + box->text().toStdString();
                                  EXPECT_EQ(box->icon(), QMessageBox::Warning);
                                  Picture(*box, "warning");
                                  box->accept();
                              });
           Click(window, 1);
           // The click has returned, so the box is closed by now, and the logging dialog has to be
           // still there to take a corrected value.
           EXPECT_FALSE(dialog.IsEnded()) << "a rejected size keeps the dialog open";
           EXPECT_TRUE(window.isVisible());
           Type(window, kLogSize, "10");
           Click(window, 1);
       });
    EXPECT_FALSE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
    EXPECT_EQ(warning,
              "DSN Configuration Error: Invalid value for the maximum size of each log file in MB, valid "
              "values are [0, 4096].");
    // The main dialog was cancelled, yet the values are stored: the logging dialog writes them on
    // its own OK.
    EXPECT_EQ(Text(configuration->GetLogLevel()), "5");
    EXPECT_EQ(Text(configuration->GetLogPath()), folder);
    EXPECT_EQ(Text(configuration->GetLogFileCount()), "3");
    EXPECT_EQ(Text(configuration->GetLogFileSize()), "10");
}

// A port of 127.0.0.1 where nothing listens.
std::string ClosedPort()
{
    // The address is bound with port 0, so the system picks a free port and getsockname reads
    // which one. Closing the socket leaves that port without a listener, and a connection to it is
    // refused.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return std::to_string(ntohs(address.sin_port));
}

TEST_F(Frontend, TheConnectionTestShowsItsResultReadOnlyAfterABusyCursor)
{
    // Declared before the table, which asks it for its port, and kept running for both cases.
    OrvaneTest::QueryServerProcess server;
    // One row for each outcome: the port to try, the picture's name, how the result text must
    // start and what it must contain.
    const struct
    {
        std::string port;
        const char* picture;
        const char* begins;
        const char* holds;
    } cases[] = {
        {server.PortText(), "test-results", "SUCCESS! ", "Bitness: 64-bit"},
        {ClosedPort(), "test-results-failed", "FAILED!", "127.0.0.1"},
    };
    for (const auto& c : cases)
    {
        // The host is shared by both rows, and the expectation at the end is for the cursor
        // changes of one test.
        m_host.cursor.clear();
        const auto configuration = Configuration(DriverSupport::kRequestAdd, "Tested");
        std::string result;
        On(kMain,
           [&c](QDialog& window, DSDialog&)
           {
               Type(window, kHost, "127.0.0.1");
               Type(window, kPort, QString::fromStdString(c.port));
               Click(window, kTestButton);
               Click(window, 2);
           });
        On(kTestResults,
           [this, &c, &result](QDialog& window, DSDialog& dialog)
           {
               // The test runs apart from the window, so its text may not be there when the dialog
               // is first shown; wait before reading it.
               m_host.WaitForWork(dialog);
               auto* text = W<QPlainTextEdit>(window, kResultText);
               EXPECT_TRUE(text->isReadOnly());
               result = text->toPlainText().toStdString();
               EXPECT_EQ(QApplication::overrideCursor(), nullptr)
                   << "the arrow is back once the result shows";
               Picture(window, c.picture);
               Click(window, 1);
           });
        EXPECT_FALSE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
        EXPECT_EQ(result.rfind(c.begins, 0), 0U) << result;
        EXPECT_NE(result.find(c.holds), std::string::npos) << result;
        // Busy exactly once and back once, for the failed connection as well as the successful
        // one.
        EXPECT_EQ(m_host.cursor, (std::vector<bool>{true, false}));
        EXPECT_EQ(Text(configuration->GetHost()), "127.0.0.1") << "the test stores the values it used";
    }
}

TEST_F(Frontend, ATestUnderWayLeavesTheWindowToTheUserAndCancelEndsIt)
{
    // A server that takes the connection and never answers: the test would wait its whole limit.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept, but the system completes connections waiting in the backlog, so the
    // client is connected and then waits for an answer that does not come.
    ASSERT_EQ(::listen(listener, 8), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const auto configuration = Configuration(DriverSupport::kRequestAdd, "Silent");
    // Set by the results script just before Cancel, so the time measured at the end covers the
    // cancelling and not the 300 ms wait before it.
    std::chrono::steady_clock::time_point canceled;
    On(kMain,
       [&](QDialog& window, DSDialog&)
       {
           Type(window, kHost, "127.0.0.1");
           Type(window, kPort, QString::number(ntohs(address.sin_port)));
           Click(window, kTestButton);
           // Reached once the results dialog has closed, since the click on the test button
           // returns after that.
           EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the arrow is back after a cancel";
           Click(window, 2);
       });
    On(kTestResults,
       [&](QDialog& window, DSDialog& dialog)
       {
           // The window is shown and takes the user's steps while the test runs.
           EXPECT_TRUE(m_host.IsWorking(dialog));
           EXPECT_EQ(W<QPlainTextEdit>(window, kResultText)->toPlainText().toStdString(),
                     "Testing the connection...\n\nCancel ends the test.");
           EXPECT_FALSE(Enabled(window, 1)) << "no result to take yet";
           // qWait keeps handling events, unlike a sleep, so a test that ended early would have
           // been noticed by the check that follows.
           QTest::qWait(300);
           EXPECT_TRUE(m_host.IsWorking(dialog));
           canceled = std::chrono::steady_clock::now();
           Click(window, 2);
       });
    EXPECT_FALSE(Vazedez::QNMainDialog::Show(m_host, nullptr, *configuration, false));
    // The test has ended when the result window's run returns: a second at most after Cancel,
    // not the 30 s of its limit.
    EXPECT_LT(std::chrono::steady_clock::now() - canceled, std::chrono::seconds(5));
    // A cancelled test must give the cursor back just as a finished one does: one change to busy,
    // one back.
    EXPECT_EQ(m_host.cursor, (std::vector<bool>{true, false}));
    ::close(listener);
}

TEST_F(Frontend, AConnectionDialogOffersOnlyWhatThePromptMayChange)
{
    // Without a data source name and for a connection, not for a stored DSN; that is why OK is
    // available below with no name typed.
    QNDSNConfiguration configuration(orvane_wstring(""), &m_logger, DriverSupport::kRequestConnectionPrompt);
    DSI::ConnSettingRequestMap settings{{orvane_wstring("Port"), Support::Variant(orvane_wstring("8765"))}};
    configuration.Load(settings, true);
    On(kMain,
       [](QDialog& window, DSDialog&)
       {
           EXPECT_TRUE(window.windowTitle().endsWith("Connection Dialog"))
               << window.windowTitle().toStdString();
           // Fields that matter for a stored DSN or that the given settings do not ask for; the
           // host, typed into next, stays open.
           for (const int id : {int(kDsn), int(kDescription), int(kLoggingButton), int(kSavePassword),
                                int(kHttpPath), int(kMechanism), int(kSslButton), int(kAdvancedButton)})
           {
               EXPECT_FALSE(Enabled(window, id)) << id;
           }
           Type(window, kHost, "prompted.example");
           Picture(window, "connection-dialog");
           EXPECT_TRUE(Enabled(window, 1)) << "no name needed";
           // Return pressed in the host field reaches the dialog's default button, so Show returns
           // true with no click on OK.
           QTest::keyClick(W<QLineEdit>(window, kHost), Qt::Key_Return);
       });
    ASSERT_TRUE(Vazedez::QNMainDialog::Show(m_host, nullptr, configuration, true)) << "Enter presses OK";
    EXPECT_EQ(Text(configuration.GetHost()), "prompted.example");
}
} // namespace

// Prepares a private environment, then Qt, then the tests. The variables have to be set before the
// code that reads them runs. Locals are destroyed in reverse order, so the runtime goes before the
// application, and the temporary directory last.
int main(int argc, char** argv)
{
    // Its own odbc.ini, registry and home: nothing of the user's is read or written.
    OrvaneTest::TempDirectory home;
    // Empty files, so the tests start with no drivers and no data sources and see the built-in
    // defaults.
    home.Write("odbcinst.ini", "");
    home.Write("odbc.ini", "");
    const OrvaneTest::ScopedEnvironment odbcIni("ODBCINI", home.File("odbc.ini").c_str());
    // unixODBC looks for odbcinst.ini in this directory, while ODBCINI above names the user's file
    // itself.
    const OrvaneTest::ScopedEnvironment odbcSysIni("ODBCSYSINI", home.Path().c_str());
    const OrvaneTest::ScopedEnvironment registry("ORVANE_REGISTRY_DIR", home.File("registry").c_str());
    const OrvaneTest::ScopedEnvironment user("HOME", home.Path().c_str());
    // Qt reads this when the QApplication is constructed, so it must come first; the offscreen
    // platform needs no display.
    const OrvaneTest::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Created after the application and kept until the last test has finished.
    const Vazedez::QNSetupRuntime runtime;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
