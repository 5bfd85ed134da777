// The secrets a connection knows it sends, which its debug log and its diagnostics mask wherever
// they stand, whatever text surrounds them: its password, the Basic value of its credentials, the
// user information of the proxy variables libcurl reads and the Negotiate tokens the driver
// makes. A second net behind the rules that mask credential headers and URLs (RESTDebugText.h),
// which know where libcurl shows a secret; this one catches a form they do not know.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane::Vazedez
{
class RESTLogSecrets
{
public:
    // Shorter texts are left to the header and URL rules: a password of one letter masked
    // wherever it stands would mask that letter in every line.
    static constexpr std::size_t kMinLength = 4;

    // One secret as it stands in a text; none shorter than kMinLength.
    void Add(std::string_view secret);
    // The password as given and percent-encoded, and the Basic value of user and password.
    void AddBasicCredentials(const std::string& user, const std::string& password);
    // The user information of each proxy variable libcurl reads, as written and percent-decoded,
    // its password alone likewise, and the Basic value libcurl sends the proxy.
    void AddProxyCredentials();

    // Where the secrets stand in text: [begin, end) of each occurrence, in no order.
    std::vector<std::pair<std::size_t, std::size_t>> Occurrences(std::string_view text) const;

private:
    std::vector<std::string> m_secrets;
};
} // namespace Orvane::Vazedez
