// The driver's dialogs on a desktop: the library hands a configuration to the setup program
// (vazedezodbc-setup, installed beside the library), which shows the main dialog and answers with
// the edited configuration and OK or Cancel. The setup entry's dialog hook and the connection
// prompt run through here; without a display or without the program they show nothing.
#pragma once

#include "dsi/ConnSettingMaps.h"
#include "vazedez/setup/QNDSNConfiguration.h"

#include <string>

namespace Orvane::Vazedez
{
inline constexpr const char* kSetupProgramName = "vazedezodbc-setup";
// The program's argument for one exchange on its standard input and output.
inline constexpr const char* kSetupProgramExchangeArgument = "--exchange";

// Why no dialog can be shown here (no display, no program), or empty when one can.
std::string DialogUnavailableReason();

enum class QNDialogOutcome
{
    kConfirmed,
    // Cancel, a program that failed or an answer that is not whole.
    kCancelled,
    // The program could open no window on the display (exit status kDialogProgramNoDisplay).
    kNoDisplay,
};

// Shows the main dialog for the configuration in the program. On OK the edited settings (and the
// save-password choice) replace the configuration's; otherwise the configuration stays as it was.
// An answer with a setting the dialogs do not let a user give is refused with DSSetupException
// (and leaves the configuration as it was).
QNDialogOutcome RunMainDialog(QNDSNConfiguration& configuration, bool requiredOnly);

// The setup entry's hooks: whether a dialog can be shown (when not, a log line says why and the
// request goes on as without a window), and the main dialog for a new or existing DSN (true on OK,
// and when the program could open no window, so that the request goes on as without one).
bool CanShowDSNConfigurationDialog(Support::ILogger* logger);
bool ShowDSNConfigurationDialog(void* parentWindow, DriverSupport::DSDSNConfiguration& configuration);

// A connection that must prompt: the connection dialog over the connection's settings; on OK the
// edited settings are written into them and the result is true. Without a window, a display, a
// window opened on it or the program the prompt ends as cancelled, with a log line that says why;
// a refused answer is the error "QNDialogAnswerRefused".
bool PromptForConnectionSettings(DSI::ConnSettingRequestMap& settings, void* parentWindow, bool requiredOnly,
                                 Support::ILogger* logger);
} // namespace Orvane::Vazedez
