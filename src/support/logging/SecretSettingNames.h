// The one rule that decides which settings' values never reach a log.
#pragma once

#include <string_view>

namespace Orvane::Support
{
// True for the user name "UID" and for every key holding "PWD", "PASSWORD", "SECRET", "TOKEN" or
// "KEY", in any ASCII letter case ("EncryptedPWD", "ClientSecret", "api_token", "ApiKey"; a key
// file's path is masked too, which hides nothing a log needs). Every log of a setting's value
// shows a mask instead of the value of such a key.
bool IsSecretSettingName(std::string_view key);
} // namespace Orvane::Support
