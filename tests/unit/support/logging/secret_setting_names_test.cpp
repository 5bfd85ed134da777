// The masking rule every settings log applies.
#include "support/logging/SecretSettingNames.h"

#include <gtest/gtest.h>
#include <utility>

using Orvane::Support::IsSecretSettingName;

TEST(SecretSettingNames, UserNamesAndKeysHoldingASecretWordAreMaskedInAnyCase)
{
    // UID counts only as the whole name, so UIDS and UserID stay readable. PWD, password, secret,
    // token and key count anywhere in a name, as in PwdHint or X-API-KEY. Cut-off words such as
    // PW, TOK, KE and Secre do not match, nor does an empty name.
    const std::pair<const char*, bool> cases[] = {
        {"UID", true},
        {"uid", true},
        {"PWD", true},
        {"EncryptedPWD", true},
        {"ProxyPwd", true},
        {"Password", true},
        {"KeystorePassWord", true},
        {"ClientSecret", true},
        {"SECRET_KEY", true},
        {"ApiToken", true},
        {"refresh_token", true},
        {"PwdHint", true},
        {"ApiKey", true},
        {"api_key", true},
        {"X-API-KEY", true},
        {"AccessKeyId", true},
        {"StoredPasswordKeyFile", true},
        {"KE", false},
        {"Kerberos", false},
        {"Host", false},
        {"UIDS", false},
        {"UserID", false},
        {"TOK", false},
        {"PW", false},
        {"", false},
        {"Secre", false},
        {"DSN", false},
    };
    for (const auto& [key, secret] : cases)
    {
        // Printing the name on failure shows which row of the table broke the rule.
        EXPECT_EQ(IsSecretSettingName(key), secret) << key;
    }
}
