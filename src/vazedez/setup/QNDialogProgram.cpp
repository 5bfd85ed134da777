/*
 * Runs the main dialog in a separate program and brings the result back into a configuration.
 * RunMainDialog does the exchange: it encodes the settings, starts the program, decodes what it
 * wrote and takes the settings over only after a confirmed answer. The setup entry's hook and the
 * connection prompt both go through it but treat a missing window differently: the first lets the
 * request go on, the second ends as cancelled. Both hooks that test beforehand rely on
 * DialogUnavailableReason.
 */
#include "vazedez/setup/QNDialogProgram.h"

#include "driver_support/DSDialog.h"
#include "driver_support/DSDialogAnswer.h"
#include "driver_support/DSDialogProgram.h"
#include "driver_support/DSDialogTransfer.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSSetupException.h"
#include "vazedez/base/QNAuthMech.h"
#include "vazedez/base/QNErrors.h"

#include <algorithm>
#include <optional>

namespace Orvane::Vazedez
{
#define QN_PROGRAM_SITE(fn) DS_LOG_SITE("Orvane::Vazedez", "QNDialogProgram", fn)

namespace
{
// An answer is a configuration: far below this.
constexpr std::size_t kMostAnswerBytes = 1 << 20;

// A mechanism as the main dialog's list stores it: "0" to "3" exactly.
bool IsAuthMechAsListed(const Support::orvane_wstring& value)
{
    // Parsing alone is not enough, because the text is stored as it stands. The number is turned
    // back into text and compared, so another spelling of 1, such as "01", is refused even if it
    // parses.
    const std::optional<std::int32_t> mechanism = ParseAuthMech(value);
    return mechanism.has_value() && AuthMechToString(*mechanism) == value.GetAsUTF8();
}

// What the main dialog lets a user change: a host and a port (digits) it does not take empty, and
// a mechanism of its list.
void CheckMainDialogSetting(const Support::orvane_wstring& key, const Support::orvane_wstring& value)
{
    // Only the host is judged by its trimmed text, so a host of blanks counts as empty. The port
    // is tested as given, and the value itself is never changed here.
    Support::orvane_wstring trimmed = value;
    trimmed.Trim();
    const bool refused =
        (key.IsEqual(Support::orvane_wstring(u"Host"), false) && trimmed.IsEmpty()) ||
        (key.IsEqual(Support::orvane_wstring(u"Port"), false) &&
         (value.IsEmpty() || !DriverSupport::TakesDigitsOnly(value.GetAsWString()))) ||
        (key.IsEqual(Support::orvane_wstring(u"AuthMech"), false) && !IsAuthMechAsListed(value));
    if (refused)
    {
        // Keys other than the three named above pass this check whatever their value is.
        throw DriverSupport::DSSetupException(DriverSupport::DSSetupException::kInvalidKeywordValue);
    }
}

constexpr const char* kNoWindowReason =
    "the setup program could open no window on the display (its standard error says why)";

// An address inside this library, to find the library's directory by.
const void* LibraryAnchor()
{
    // The address of a function defined in this file lies in the module that contains it, which is
    // what the search for the program's directory needs.
    return reinterpret_cast<const void*>(&DialogUnavailableReason);
}
} // namespace

std::string DialogUnavailableReason()
{
    // The display is tested first, so without one the reason names the display even if the program
    // is absent too.
    if (!DriverSupport::HasDisplay())
    {
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    if (DriverSupport::FindDialogProgram(kSetupProgramName, LibraryAnchor()).empty())
    {
        return std::string("the setup program ") + kSetupProgramName + " is not beside the driver library";
    }
    return {};
}

// Every way out before the answer is taken over leaves the configuration untouched. The program is
// looked up again here, since callers may not have tested for it, and a missing one counts as
// cancelled.
QNDialogOutcome RunMainDialog(QNDSNConfiguration& configuration, bool requiredOnly)
{
    Support::ILogger* logger = configuration.GetLog();
    DriverSupport::LogEntrance(logger, QN_PROGRAM_SITE("RunMainDialog"));
    const std::string path = DriverSupport::FindDialogProgram(kSetupProgramName, LibraryAnchor());
    if (path.empty())
    {
        DriverSupport::LogErrorLine(logger, QN_PROGRAM_SITE("RunMainDialog"),
                                    "The setup program %s was not found.", kSetupProgramName);
        return QNDialogOutcome::kCancelled;
    }
    DriverSupport::DSDialogExchange request;
    request.requestType = configuration.GetRequestType();
    request.requiredOnly = requiredOnly;
    // The save-password choice travels beside the settings in a field of its own, and comes back
    // the same way.
    request.savePassword = configuration.GetUidPwdConfiguration().GetEncryptPwd();
    request.driverName = configuration.GetDriverName();
    request.settings = configuration.GetSettings();
    const DriverSupport::DSProgramOutcome outcome =
        DriverSupport::RunProgram(path, {kSetupProgramExchangeArgument},
                                  DriverSupport::EncodeDialogExchange(request), kMostAnswerBytes);
    // A failed run is sorted out before the exit status or the output is looked at, since neither
    // need mean anything then.
    if (!outcome.failure.empty())
    {
        DriverSupport::LogErrorLine(logger, QN_PROGRAM_SITE("RunMainDialog"), "The setup program failed: %s",
                                    outcome.failure.c_str());
        return QNDialogOutcome::kCancelled;
    }
    // The caller logs what it does instead.
    if (outcome.exitStatus == DriverSupport::kDialogProgramNoDisplay && outcome.output.empty())
    {
        // This needs both the special exit status and empty output. If the program wrote
        // something, the output is decoded as an answer instead.
        return QNDialogOutcome::kNoDisplay;
    }
    const auto answer = DriverSupport::DecodeDialogExchange(outcome.output);
    // The answer must repeat the request type that was sent; one that decodes but belongs to
    // another kind of request is treated like a broken one.
    if (!answer || answer->requestType != request.requestType)
    {
        DriverSupport::LogErrorLine(
            logger, QN_PROGRAM_SITE("RunMainDialog"),
            "The setup program gave no whole answer (exit status %d); the dialog counts "
            "as cancelled.",
            outcome.exitStatus);
        return QNDialogOutcome::kCancelled;
    }
    if (!answer->confirmed)
    {
        DriverSupport::LogInfoLine(logger, QN_PROGRAM_SITE("RunMainDialog"), "The dialog was cancelled.");
        return QNDialogOutcome::kCancelled;
    }
    // The settings are taken first, each checked by CheckMainDialogSetting. If one is refused, the
    // exception skips the next line, so the save-password choice stays as it was too.
    DriverSupport::TakeDialogAnswer(configuration, answer->settings, &CheckMainDialogSetting);
    configuration.GetUidPwdConfiguration().SetEncryptPwd(answer->savePassword);
    return QNDialogOutcome::kConfirmed;
}

bool CanShowDSNConfigurationDialog(Support::ILogger* logger)
{
    // An empty reason means yes, so the log line and the result come from the same test and cannot
    // disagree.
    const std::string reason = DialogUnavailableReason();
    if (!reason.empty())
    {
        DriverSupport::LogWarningLine(logger, QN_PROGRAM_SITE("CanShowDSNConfigurationDialog"),
                                      "No setup dialog can be shown: %s. The request goes on without one.",
                                      reason.c_str());
    }
    return reason.empty();
}

bool ShowDSNConfigurationDialog(void*, DriverSupport::DSDSNConfiguration& configuration)
{
    // The setup entry makes its configurations through this driver's hook. A program that could
    // open no window leaves the configuration as it was given, which is then saved as by a call
    // without a window.
    auto& ours = static_cast<QNDSNConfiguration&>(configuration);
    const QNDialogOutcome outcome = RunMainDialog(ours, false);
    if (outcome == QNDialogOutcome::kNoDisplay)
    {
        DriverSupport::LogWarningLine(ours.GetLog(), QN_PROGRAM_SITE("ShowDSNConfigurationDialog"),
                                      "No setup dialog can be shown: %s. The request goes on without one.",
                                      kNoWindowReason);
    }
    // Two outcomes give true, confirmed and no display; only a cancelled dialog, which includes a
    // failed program, stops the request.
    return outcome != QNDialogOutcome::kCancelled;
}

bool PromptForConnectionSettings(DSI::ConnSettingRequestMap& settings, void* parentWindow, bool requiredOnly,
                                 Support::ILogger* logger)
{
    // A missing parent window settles the matter before the display or the program is looked at.
    const std::string reason =
        parentWindow == nullptr ? std::string("the application gave no window") : DialogUnavailableReason();
    if (!reason.empty())
    {
        DriverSupport::LogWarningLine(logger, QN_PROGRAM_SITE("PromptForConnectionSettings"),
                                      "No connection dialog can be shown: %s. The prompt ends as cancelled.",
                                      reason.c_str());
        return false;
    }
    QNDSNConfiguration configuration(Support::orvane_wstring(u""), logger,
                                     DriverSupport::kRequestConnectionPrompt);
    // The configuration is a working copy for the dialog: it is filled from the connection's
    // settings here and written back only at the end.
    configuration.Load(settings, true);
    QNDialogOutcome outcome = QNDialogOutcome::kCancelled;
    try
    {
        outcome = RunMainDialog(configuration, requiredOnly);
    }
    catch (const DriverSupport::DSSetupException& e)
    {
        // A connect reports errors of its own kind.
        throw MakeVazedezError("QNDialogAnswerRefused", {e.GetErrorText()});
    }
    if (outcome == QNDialogOutcome::kNoDisplay)
    {
        DriverSupport::LogWarningLine(logger, QN_PROGRAM_SITE("PromptForConnectionSettings"),
                                      "No connection dialog can be shown: %s. The prompt ends as cancelled.",
                                      kNoWindowReason);
    }
    if (outcome != QNDialogOutcome::kConfirmed)
    {
        return false;
    }
    // Reached only after OK; each earlier return or exception skips this write.
    configuration.GetConnectionSettings(settings);
    return true;
}
} // namespace Orvane::Vazedez
