// What the transport shows of libcurl's text: its wire log line by line, and its error text, with
// every secret masked. A credential header's value ("Authorization", "Proxy-Authorization",
// "Cookie", "Set-Cookie") in every form libcurl shows it, the value of a cookie its cookie engine
// took, the user name of libcurl's "with user" lines and the user information (user and
// password) of every URL become "*****"; scheme, host and port stay. libcurl names the proxy of
// the environment with its password ("Uses proxy env variable http_proxy ==
// 'http://user:password@host:port'"). The connection's own secrets (RESTLogSecrets.h) are masked
// wherever they stand as well.
#pragma once

#include "vazedez/transport/RESTLogSecrets.h"

#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
// The debug text of a piece of header data: every line kept, the value of a credential header
// line replaced by "*****", the user information of URLs masked (a "Location" may carry some),
// bytes that are no printable text shown as ".".
std::string MaskedHeaderText(std::string_view data, const RESTLogSecrets& secrets = {});
// The debug text of libcurl's own messages: the value of every credential header a line names
// ("name: value", and "[name: value]", libcurl's line of each header of an HTTP/2 or HTTP/3
// request, to its closing bracket), the value of "Added cookie NAME=VALUE ..." lines, the user
// name of "... with user 'NAME'" and the user information of URLs replaced by "*****", bytes that
// are no printable text shown as ".".
std::string MaskedInfoText(std::string_view data, const RESTLogSecrets& secrets = {});
// The debug text of body data: the connection's secrets masked, bytes that are no printable text
// shown as ".".
std::string MaskedDataText(std::string_view data, const RESTLogSecrets& secrets);

// The text with the user information of every URL in it replaced by "*****", line by line, bytes
// that are no printable text shown as ".". The user information of an "@" begins after the
// opening quote (one at the line's start or after a blank) nearest before it and after the first
// "://" that follows there; without a quote, after the line's first "://"; without either, at the
// start of its blank-separated word. A password may hold quotes, blanks, "://" or "@": an "@" with
// neither a quote nor a "://" between it and the "@" before extends the user information of that
// one. A URL libcurl takes as a proxy may have no scheme ("user:password@host:port"). A quoted
// value that holds a line break runs on to its closing quote: libcurl quotes the proxy values it
// names. libcurl cuts a long message short (its error text to CURL_ERROR_SIZE - 1 characters),
// maybe within a password, before its "@": on a line as long as that, the authority of the last
// URL, when it runs to the line's end, is masked whole (or, without "://", what follows an
// opening quote that is never closed).
std::string MaskedUrlUserInfo(std::string_view text, const RESTLogSecrets& secrets = {});

// The pieces of one kind of libcurl's debug text gathered into whole lines, so that a line libcurl
// hands over in parts (a request head it sends in several writes) is masked whole. A line longer
// than kMaxLine is not kept: a marker stands for it.
class DebugLines
{
public:
    static constexpr std::size_t kMaxLine = 256 * 1024;

    // The lines this piece completes, each with its line end, the first with what waited of it;
    // what follows the last line end waits for the next piece.
    std::string Take(std::string_view piece);
    // What waits, at the end of the transfer; empty when nothing does.
    std::string TakeRest();

private:
    std::string m_waiting;
    bool m_dropping = false; // the waiting line grew beyond kMaxLine: its rest is dropped
};
} // namespace Orvane::Vazedez
