#include "vazedez/transport/RESTCallbacks.h"

#include "driver_support/DSLog.h"
#include "vazedez/transport/QNNegotiateLogin.h"
#include "vazedez/transport/RESTDebugText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <strings.h>

namespace Orvane::Vazedez
{
namespace
{
constexpr const char* kInfoTypes[] = {"CURLINFO_TEXT",      "CURLINFO_HEADER_IN",    "CURLINFO_HEADER_OUT",
                                      "CURLINFO_DATA_IN",   "CURLINFO_DATA_OUT",     "CURLINFO_SSL_DATA_IN",
                                      "CURLINFO_SSL_DATA_OUT", "CURLINFO_END"};

RESTExchange& ExchangeOf(void* exchange)
{
    return *static_cast<RESTExchange*>(exchange);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Makes room for the body a response announces, so that it lands in one piece of memory instead
// of one the answer outgrows and copies at every doubling. Only room: a body the limit refuses,
// or a length that is no number, reserves nothing, and the body itself is taken as it comes.
void ReserveForBody(RESTExchange& state, std::string_view value)
{
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos)
    {
        return;
    }
    value.remove_prefix(first);
    std::size_t announced = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), announced);
    if (state.answer == nullptr || error != std::errc() || end == value.data() || announced > state.maxAnswerBytes ||
        state.answer->size() + announced > state.maxAnswerBytes)
    {
        return;
    }
    state.answer->reserve(state.answer->size() + announced);
}

std::string MaskedDebugText(curl_infotype type, std::string_view lines, const RESTLogSecrets& secrets)
{
    return type == CURLINFO_TEXT ? MaskedInfoText(lines, secrets) : MaskedHeaderText(lines, secrets);
}
} // namespace

std::size_t WriteResponseToString(char* data, std::size_t size, std::size_t count, void* exchange) noexcept
{
    RESTExchange& state = ExchangeOf(exchange);
    const std::size_t length = size * count;
    try
    {
        if (state.answer->size() + length > state.maxAnswerBytes)
        {
            state.answerTooLarge = true;
            return 0;
        }
        state.answer->append(data, length);
        return length;
    }
    catch (...)
    {
        state.failure = std::current_exception();
        return 0;
    }
}

std::size_t WriteHeaderToString(char* data, std::size_t size, std::size_t count, void* exchange) noexcept
{
    RESTExchange& state = ExchangeOf(exchange);
    const std::size_t length = size * count;
    state.answerStarted = true;
    try
    {
        constexpr std::string_view kLocation = "Location:";
        constexpr std::string_view kContentLength = "Content-Length:";
        constexpr std::string_view kAuthenticate = "WWW-Authenticate:";
        std::string_view line(data, length);
        if (StartsWithNoCase(line, "HTTP/"))
        {
            // A new response begins: only the last one's token answers the login.
            state.negotiateToken.clear();
        }
        else if (StartsWithNoCase(line, kAuthenticate))
        {
            const std::string_view token =
                QNNegotiateLogin::NegotiateTokenOf(line.substr(kAuthenticate.size()));
            if (!token.empty())
            {
                state.negotiateToken.assign(token);
            }
        }
        else if (StartsWithNoCase(line, kContentLength))
        {
            ReserveForBody(state, line.substr(kContentLength.size()));
        }
        else if (StartsWithNoCase(line, kLocation))
        {
            line.remove_prefix(kLocation.size());
            const std::size_t first = line.find_first_not_of(" \t");
            const std::size_t last = line.find_last_not_of(" \t\r\n");
            state.redirectLocation = first == std::string_view::npos
                                         ? std::string()
                                         : std::string(line.substr(first, last - first + 1));
        }
    }
    catch (...)
    {
        state.failure = std::current_exception();
        return 0;
    }
    return length;
}

std::size_t ReadRequestBody(char* buffer, std::size_t size, std::size_t count, void* bodyData) noexcept
{
    auto& body = *static_cast<RequestBody*>(bodyData);
    if (body.data == nullptr || body.position >= body.size)
    {
        return 0;
    }
    const std::size_t length = std::min(body.size - body.position, size * count);
    std::memcpy(buffer, body.data + body.position, length);
    body.position += length;
    return length;
}

int SeekRequestBody(void* bodyData, curl_off_t offset, int origin) noexcept
{
    auto& body = *static_cast<RequestBody*>(bodyData);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) >= body.size)
    {
        return CURL_SEEKFUNC_FAIL;
    }
    body.position = static_cast<std::size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

int ProgressCallback(void* exchange, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept
{
    RESTExchange& state = ExchangeOf(exchange);
    if (state.control == nullptr || !state.control->isAborted)
    {
        return 0;
    }
    try
    {
        state.aborted = state.control->isAborted();
    }
    catch (...)
    {
        state.aborted = true;
    }
    return state.aborted ? 1 : 0;
}

void LogWaitingDebugText(RESTExchange& state) noexcept
{
    try
    {
        for (const curl_infotype type : {CURLINFO_TEXT, CURLINFO_HEADER_IN, CURLINFO_HEADER_OUT})
        {
            const std::string rest = state.debugLines[type].TakeRest();
            if (state.debugLogger != nullptr && !rest.empty())
            {
                const std::string text = MaskedDebugText(type, rest, state.secrets);
                DriverSupport::LogDebugLine(state.debugLogger,
                                            DS_LOG_SITE("Orvane::Vazedez", "RESTAction", "HMDebugCallback"),
                                            "Info data: \n%.*s", static_cast<int>(text.size()), text.data());
            }
        }
    }
    catch (...)
    {
        // The wire log is best effort.
    }
}

int HMDebugCallback(CURL*, curl_infotype type, char* data, std::size_t size, void* exchange) noexcept
{
    RESTExchange& state = ExchangeOf(exchange);
    if (state.debugLogger == nullptr)
    {
        return 0;
    }
    try
    {
        const auto site = DS_LOG_SITE("Orvane::Vazedez", "RESTAction", "HMDebugCallback");
        const auto index = static_cast<std::size_t>(type);
        DriverSupport::LogDebugLine(state.debugLogger, site, "Infor type: %s",
                                    index < std::size(kInfoTypes) ? kInfoTypes[index] : "UNKNOWN");
        if (data == nullptr || size == 0)
        {
            return 0;
        }
        if (type == CURLINFO_SSL_DATA_IN || type == CURLINFO_SSL_DATA_OUT)
        {
            DriverSupport::LogDebugLine(state.debugLogger, site, "Info data: \n(%zu bytes of TLS records)",
                                        size);
            return 0;
        }
        const std::string_view bytes(data, size);
        std::string text;
        if (type == CURLINFO_TEXT || type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT)
        {
            // A line is masked whole: one libcurl hands over in parts waits for its end.
            text = MaskedDebugText(type, state.debugLines[type].Take(bytes), state.secrets);
            if (text.empty())
            {
                return 0;
            }
        }
        else
        {
            text = MaskedDataText(bytes, state.secrets);
        }
        DriverSupport::LogDebugLine(state.debugLogger, site, "Info data: \n%.*s",
                                    static_cast<int>(text.size()), text.data());
    }
    catch (...)
    {
        // The wire log is best effort.
    }
    return 0;
}
} // namespace Orvane::Vazedez
