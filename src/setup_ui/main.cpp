// vazedezodbc-setup: the driver's setup dialogs on a desktop.
//   vazedezodbc-setup --dsn NAME     edit the data source NAME (odbc.ini, through the installer)
//   vazedezodbc-setup --new [--driver NAME]   add a data source of the driver (default Vazedez)
//   vazedezodbc-setup --exchange     what the driver library runs: a configuration on standard
//                                    input, the edited one and OK or Cancel on standard output
// Exit status 0 when the request was carried out (also when the user cancelled), 1 when it
// failed, 2 for a wrong command line or input, 3 (kDialogProgramNoDisplay) when no window can be
// opened: no display, or one the toolkit cannot open.
#include "driver_support/DSDialogProgram.h"
#include "driver_support/DSDialogTransfer.h"
#include "setup_ui/DialogScript.h"
#include "setup_ui/QtDialogHost.h"
#include "setup_ui/SetupRequests.h"

#include <QApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kUsage = "usage: vazedezodbc-setup --dsn NAME | --new [--driver NAME] | --exchange\n";

struct Arguments
{
    Orvane::SetupUi::SetupRequest request = Orvane::SetupUi::SetupRequest::kNone;
    std::string name;
    std::string driver = "Vazedez";
};

std::optional<Arguments> Parse(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--dsn" && hasValue)
        {
            arguments.request = Orvane::SetupUi::SetupRequest::kEdit;
            arguments.name = argv[++i];
        }
        else if (option == "--new")
        {
            arguments.request = Orvane::SetupUi::SetupRequest::kNew;
        }
        else if (option == "--driver" && hasValue)
        {
            arguments.driver = argv[++i];
        }
        else if (option == "--exchange")
        {
            arguments.request = Orvane::SetupUi::SetupRequest::kExchange;
        }
        else
        {
            return std::nullopt;
        }
    }
    if (arguments.request == Orvane::SetupUi::SetupRequest::kNone)
    {
        return std::nullopt;
    }
    return arguments;
}

// The toolkit reports a window system it cannot open with a fatal message and aborts; while the
// application starts, such a message ends the program with kDialogProgramNoDisplay instead.
QtMessageHandler g_toolkitHandler = nullptr;

void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
    {
        std::fprintf(stderr, "vazedezodbc-setup: no window can be opened on the display: %s\n",
                     message.toLocal8Bit().constData());
        std::_Exit(Orvane::DriverSupport::kDialogProgramNoDisplay);
    }
    if (g_toolkitHandler != nullptr)
    {
        g_toolkitHandler(type, context, message);
    }
    else
    {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

// The test hook: ORVANE_SETUP_SCRIPT names a script of user steps.
std::optional<Orvane::SetupUi::ScriptRunner> ScriptFromEnvironment()
{
    const char* path = std::getenv("ORVANE_SETUP_SCRIPT");
    if (path == nullptr || path[0] == '\0')
    {
        return std::nullopt;
    }
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file)
    {
        std::fprintf(stderr, "vazedezodbc-setup: cannot read the script %s\n", path);
    }
    return Orvane::SetupUi::ScriptRunner(Orvane::SetupUi::ParseScript(text.str()));
}
} // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> arguments = Parse(argc, argv);
    if (!arguments)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The answer of an exchange goes to the pipe the library reads; anything else that writes to
    // standard output (a library, a toolkit) goes to standard error instead.
    Orvane::SetupUi::AnswerChannel channel;
    if (arguments->request == Orvane::SetupUi::SetupRequest::kExchange && !channel.Open())
    {
        std::fputs("vazedezodbc-setup: cannot set up standard output\n", stderr);
        return 1;
    }
    std::string input;
    if (arguments->request == Orvane::SetupUi::SetupRequest::kExchange && !Orvane::SetupUi::ReadInput(input))
    {
        std::fputs("vazedezodbc-setup: standard input holds no whole configuration\n", stderr);
        return 2;
    }
    if (arguments->request == Orvane::SetupUi::SetupRequest::kExchange &&
        !Orvane::DriverSupport::DecodeDialogExchange(input))
    {
        std::fputs("vazedezodbc-setup: standard input holds no whole configuration\n", stderr);
        return 2;
    }
    // Without a window system (and no other platform asked for) the toolkit would abort.
    if (!Orvane::DriverSupport::HasDisplay() && std::getenv("QT_QPA_PLATFORM") == nullptr)
    {
        std::fputs("vazedezodbc-setup: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return Orvane::DriverSupport::kDialogProgramNoDisplay;
    }
    g_toolkitHandler = qInstallMessageHandler(&WhileStarting);
    QApplication application(argc, argv);
    qInstallMessageHandler(g_toolkitHandler);
    Orvane::SetupUi::QtDialogHost host;
    std::optional<Orvane::SetupUi::ScriptRunner> script = ScriptFromEnvironment();
    if (script)
    {
        script->Attach(host);
    }
    switch (arguments->request)
    {
    case Orvane::SetupUi::SetupRequest::kExchange:
        return Orvane::SetupUi::RunExchange(host, input, channel);
    case Orvane::SetupUi::SetupRequest::kEdit:
        return Orvane::SetupUi::RunEditDSN(host, arguments->name);
    case Orvane::SetupUi::SetupRequest::kNew:
        return Orvane::SetupUi::RunNewDSN(host, arguments->driver);
    case Orvane::SetupUi::SetupRequest::kNone:
        break;
    }
    return 2;
}
