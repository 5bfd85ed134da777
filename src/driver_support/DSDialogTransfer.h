// The configuration a setup dialog edits as it travels between the library and the setup program
// (on the program's standard input, and back with the user's answer on its standard output): a
// line naming the format, "name=value" lines and a last line "end", so that an answer cut short
// is never taken for a whole one. Names and values are UTF-8 with '%', '=' and control characters
// percent-encoded; the password is a setting like any other and never leaves the two pipes.
#pragma once

#include "driver_support/DSDSNConfiguration.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvane::DriverSupport
{
struct DSDialogExchange
{
    // Request type of the configuration (0 is the connection prompt).
    int requestType = kRequestAdd;
    // The prompt may change only the required settings.
    bool requiredOnly = false;
    // The user and password part stores the password (encrypted) on save.
    bool savePassword = false;
    // Answers only: the user closed the dialog with OK.
    bool confirmed = false;
    Support::orvane_wstring driverName;
    DSSettingMap settings;
};

std::string EncodeDialogExchange(const DSDialogExchange& exchange);
// None for a text that is not one whole exchange (unknown or repeated names, bad numbers, no
// last line).
std::optional<DSDialogExchange> DecodeDialogExchange(std::string_view text);
} // namespace Orvane::DriverSupport
