#include "vazedez/client/QNConnectAnswers.h"

#include "vazedez/base/QNErrors.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
// The exceptions a server's reading of a request raises: the protobuf parser's and the JSON
// mapper's (an unknown request type, an unknown member, text that is no JSON).
constexpr std::array<std::string_view, 6> kRequestReadingFailures{
    "InvalidProtocolBufferException", "JsonParseException",     "JsonMappingException",
    "MismatchedInputException",       "InvalidTypeIdException", "UnrecognizedPropertyException"};

bool IsKey(const ErrorException& failure, const char* key)
{
    return !failure.IsMessageBuilt() && failure.GetComponentId() == kVazedezComponent &&
           failure.GetMessageKeyOrText() == orvane_wstring(key);
}

std::string ServerText(const ErrorException& failure)
{
    const Support::MessageParameters& parameters = failure.GetMessageParameters();
    return parameters.empty() ? std::string() : parameters.front().GetAsUTF8();
}

// The server's message names its exceptions from the outermost in, "Class: text -> Class: text";
// the outermost one says whether the request was read at all.
bool SaysRequestUnread(std::string_view text)
{
    std::string_view name = text.substr(0, text.find(':'));
    if (name.size() == text.size())
    {
        return false;
    }
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
    {
        name.remove_prefix(dot + 1);
    }
    return std::find(kRequestReadingFailures.begin(), kRequestReadingFailures.end(), name) !=
           kRequestReadingFailures.end();
}

Support::MessageParameters Named(const QNConnectionSettings& settings)
{
    return {orvane_wstring::FromUTF8(settings.Host), orvane_wstring::FromUTF8(settings.Port)};
}
} // namespace

ErrorException FailureToOpen(const QNConnectionSettings& settings, const ErrorException& failure,
                             const char* dialect)
{
    const bool lost = IsKey(failure, "QNConnectionLost");
    if (!lost && !IsKey(failure, "QNServerError"))
    {
        return failure;
    }
    const std::string text = ServerText(failure);
    Support::MessageParameters parameters = Named(settings);
    if (lost || SaysRequestUnread(text))
    {
        parameters.push_back(orvane_wstring(dialect));
        parameters.push_back(orvane_wstring::FromUTF8(text));
        return MakeVazedezError("QNDialectNotSpoken", parameters, Support::DIAG_UNABLE_TO_CONNECT);
    }
    parameters.push_back(orvane_wstring::FromUTF8(text));
    return MakeVazedezError("QNServerRefusedConnection", parameters, Support::DIAG_SERVER_REJECTED_CONN);
}

ErrorException FailureAfterOpening(const QNConnectionSettings& settings, const ErrorException& failure)
{
    if (!IsKey(failure, "QNConnectionLost"))
    {
        return failure;
    }
    Support::MessageParameters parameters = Named(settings);
    parameters.push_back(orvane_wstring::FromUTF8(ServerText(failure)));
    return MakeVazedezError("QNConnectionNotKept", parameters, Support::DIAG_UNABLE_TO_CONNECT);
}

bool SaysDialectNotSpoken(const ErrorException& failure)
{
    return IsKey(failure, "QNDialectNotSpoken");
}
} // namespace Orvane::Vazedez
