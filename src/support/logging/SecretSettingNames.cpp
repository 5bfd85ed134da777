#include "support/logging/SecretSettingNames.h"

#include <algorithm>

namespace Orvane::Support
{
namespace
{
constexpr std::string_view kSecretParts[] = {"PWD", "PASSWORD", "SECRET", "TOKEN", "KEY"};

// ASCII only: the application's locale must not change what is masked.
constexpr char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLetterIgnoringCase(char a, char b)
{
    return AsciiUpper(a) == AsciiUpper(b);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), SameLetterIgnoringCase) !=
           text.end();
}
} // namespace

bool IsSecretSettingName(std::string_view key)
{
    // A user name is not a secret, but it identifies a person: it stays out of the logs as well.
    if (key.size() == 3 && ContainsIgnoringCase(key, "UID"))
    {
        return true;
    }
    return std::any_of(std::begin(kSecretParts), std::end(kSecretParts),
                       [&](std::string_view part) { return ContainsIgnoringCase(key, part); });
}
} // namespace Orvane::Support
