/*
 * Carries out the setup program's requests and turns their outcome into an exit status. An
 * exchange decodes a configuration, shows the main dialog on it and writes the result to the
 * answer channel, whereas editing and adding go through Configure, which calls the setup entry
 * with hooks that show the dialog in this process. The channel has to be opened before anything
 * else writes to standard output, and it takes a single answer.
 */
#include "setup_ui/SetupRequests.h"

#include "driver_support/DSConfigDSN.h"
#include "driver_support/DSDialogTransfer.h"
#include "support/platform/OdbcInstaller.h"
#include "vazedez/setup/QNDSNConfiguration.h"
#include "vazedez/setup/QNMainDialog.h"
#include "vazedez/setup/QNSetupRuntime.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <odbcinst.h>
#include <unistd.h>

namespace Orvane::SetupUi
{
namespace
{
// 1,048,576 bytes; input of exactly this size is still accepted.
constexpr std::size_t kMostInputBytes = 1 << 20;

// Set by Configure before the setup entry runs, because ShowHere uses it instead of its context
// pointer.
QtDialogHost* g_host = nullptr;

// The setup entry's dialog hook inside this program: the dialog is shown right here.
bool ShowHere(void*, DriverSupport::DSDSNConfiguration& configuration)
{
    // The cast relies on the createConfiguration hook that Configure installs beside this one.
    return Vazedez::QNMainDialog::Show(*g_host, nullptr,
                                       static_cast<Vazedez::QNDSNConfiguration&>(configuration), false);
}

void PrintInstallerErrors()
{
    // The ODBC installer keeps at most eight error records, numbered from 1.
    for (WORD record = 1; record <= 8; ++record)
    {
        DWORD code = 0;
        char text[1024] = {};
        WORD length = 0;
        if (SQLInstallerError(record, &code, text, sizeof text, &length) != SQL_SUCCESS)
        {
            break;
        }
        std::fprintf(stderr, "vazedezodbc-setup: %s (installer error %u)\n", text,
                     static_cast<unsigned>(code));
    }
}

// Gives 0 on success and 1 on failure. Attributes are passed on with their length, because they
// contain null characters at which a plain C string would end.
int Configure(QtDialogHost& host, int request, const std::string& driver, const std::string& attributes)
{
    g_host = &host;
    DriverSupport::DSSetupHooks hooks;
    hooks.createConfiguration = &Vazedez::CreateDSNConfiguration;
    hooks.showDialog = &ShowHere;
    const Vazedez::QNSetupRuntime runtime;
    // Any window will do: the dialog has none of the caller's to belong to.
    const int result = DriverSupport::ConfigDSNInternal(
        &host, request, Support::orvane_wstring::FromUTF8(driver),
        attributes.empty()
            ? Support::orvane_wstring()
            : Support::orvane_wstring(attributes.c_str(), static_cast<std::ptrdiff_t>(attributes.size())),
        hooks);
    if (result == 0)
    {
        PrintInstallerErrors();
        return 1;
    }
    return 0;
}
} // namespace

AnswerChannel::~AnswerChannel()
{
    // Closes the descriptor if Write was not reached or failed; a successful Write has already set
    // it to -1.
    if (m_fd >= 0)
    {
        ::close(m_fd);
    }
}

bool AnswerChannel::Open()
{
    // The copy gets number 3 or higher, clear of the standard streams, and is not inherited by
    // programs started from here, which could otherwise hold the pipe open.
    m_fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    return m_fd >= 0 && ::dup2(STDERR_FILENO, STDOUT_FILENO) >= 0;
}

bool AnswerChannel::Write(const std::string& text)
{
    std::size_t written = 0;
    while (m_fd >= 0 && written < text.size())
    {
        const ssize_t n = ::write(m_fd, text.data() + written, text.size() - written);
        // A signal interrupted the call before anything was written, so the same part is tried
        // again.
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Closing lets the reader see the end of the answer and can still report a write error. The
    // descriptor becomes -1 first, so a second Write returns false.
    return m_fd >= 0 && ::close(std::exchange(m_fd, -1)) == 0;
}

bool ReadInput(std::string& input)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0)
        {
            return true;
        }
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        // Checked before appending: 1,048,000 bytes held plus 4,096 read make 1,052,096, which is
        // refused. The input then keeps what was read before.
        if (n < 0 || input.size() + static_cast<std::size_t>(n) > kMostInputBytes)
        {
            return false;
        }
        input.append(buffer, static_cast<std::size_t>(n));
    }
}

int RunExchange(QtDialogHost& host, const std::string& input, AnswerChannel& channel)
{
    const auto request = DriverSupport::DecodeDialogExchange(input);
    if (!request)
    {
        std::fputs("vazedezodbc-setup: standard input holds no whole configuration\n", stderr);
        return 2;
    }
    try
    {
        const Vazedez::QNSetupRuntime runtime;
        Vazedez::QNDSNConfiguration configuration(request->driverName, runtime.GetLogger(),
                                                  request->requestType);
        if (request->requestType == DriverSupport::kRequestConnectionPrompt)
        {
            // A connection dialog reads the connection's settings as the library did.
            DSI::ConnSettingRequestMap settings;
            for (const auto& [key, value] : request->settings)
            {
                settings.emplace(key, Support::Variant(value));
            }
            configuration.Load(settings, true);
        }
        else
        {
            // The library has loaded the data source already: its settings are taken as they are.
            configuration.GetSettings() = request->settings;
            configuration.RememberLoggingValues();
        }
        configuration.GetUidPwdConfiguration().SetEncryptPwd(request->savePassword);
        // Starts as a copy of the request, so that fields the dialog does not touch go back
        // unchanged.
        DriverSupport::DSDialogExchange answer = *request;
        answer.confirmed = Vazedez::QNMainDialog::Show(host, nullptr, configuration, request->requiredOnly);
        answer.savePassword = configuration.GetUidPwdConfiguration().GetEncryptPwd();
        answer.settings = configuration.GetSettings();
        // Cancelling is an answer too: confirmed is then false, and the status is still 0 if the
        // writing succeeds.
        return channel.Write(DriverSupport::EncodeDialogExchange(answer)) ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "vazedezodbc-setup: %s\n", e.what());
    }
    catch (...)
    {
        std::fputs("vazedezodbc-setup: the dialog failed\n", stderr);
    }
    return 1;
}

int RunEditDSN(QtDialogHost& host, const std::string& dsn)
{
    // The data source keeps the driver it names.
    Support::OdbcInstaller::Entries entries;
    const Support::orvane_wstring name = Support::orvane_wstring::FromUTF8(dsn);
    std::string driver;
    if (!dsn.empty() && Support::OdbcInstaller::Get().ReadSection(name.GetAsWString(), entries))
    {
        for (const auto& [key, value] : entries)
        {
            if (Support::orvane_wstring(key).IsEqual(Support::orvane_wstring(u"Driver"), false))
            {
                driver = Support::orvane_wstring(value).GetAsUTF8();
            }
        }
    }
    // Reached with an empty driver when the name is empty, the section cannot be read or it has no
    // Driver entry.
    if (driver.empty())
    {
        std::fprintf(stderr, "vazedezodbc-setup: odbc.ini has no data source %s with a Driver entry\n",
                     dsn.c_str());
        return 1;
    }
    // Each attribute ends with a null character, appended as a string of length 1 because a "\0"
    // literal would add nothing. The name Sales gives "DSN=Sales" and the null, 10 bytes.
    return Configure(host, ODBC_CONFIG_DSN, driver, "DSN=" + dsn + std::string(1, '\0'));
}

int RunNewDSN(QtDialogHost& host, const std::string& driver)
{
    return Configure(host, ODBC_ADD_DSN, driver, std::string());
}
} // namespace Orvane::SetupUi
