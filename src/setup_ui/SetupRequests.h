// The three requests of the setup program: one exchange with the driver library (a configuration
// in, the edited one and OK or Cancel out), and editing or adding a data source by hand through
// the installer functions, as the setup entry does with a window.
#pragma once

#include "setup_ui/QtDialogHost.h"

#include <string>

namespace Orvane::SetupUi
{
enum class SetupRequest
{
    kNone,
    kExchange,
    kEdit,
    kNew,
};

// Standard output kept for the answer alone: the original descriptor is moved aside and standard
// output then leads to standard error.
class AnswerChannel
{
public:
    AnswerChannel() = default;
    ~AnswerChannel();
    AnswerChannel(const AnswerChannel&) = delete;
    AnswerChannel& operator=(const AnswerChannel&) = delete;
    bool Open();
    bool Write(const std::string& text);

private:
    int m_fd = -1;
};

// All of standard input (a configuration is far below the limit it keeps to).
bool ReadInput(std::string& input);

// Each gives the program's exit status.
int RunExchange(QtDialogHost& host, const std::string& input, AnswerChannel& channel);
int RunEditDSN(QtDialogHost& host, const std::string& dsn);
int RunNewDSN(QtDialogHost& host, const std::string& driver);
} // namespace Orvane::SetupUi
