// The functions libcurl and OpenSSL call during an exchange of the HTTP transport. Each is
// noexcept and catches everything: an exception must never unwind through libcurl's or
// OpenSSL's frames. A failure is kept in the exchange (RESTExchange) and raised by the transport
// once curl_easy_perform has returned.
#pragma once

#include "vazedez/transport/RESTAction.h"

#include <curl/curl.h>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
// Appends body bytes to the answer; a body beyond the exchange's limit stops the transfer.
std::size_t WriteResponseToString(char* data, std::size_t size, std::size_t count, void* exchange) noexcept;
// Notes the "Location" of every response header line (any letter case).
std::size_t WriteHeaderToString(char* data, std::size_t size, std::size_t count, void* exchange) noexcept;
// The upload of a PUT from a RequestBody.
std::size_t ReadRequestBody(char* buffer, std::size_t size, std::size_t count, void* body) noexcept;
int SeekRequestBody(void* body, curl_off_t offset, int origin) noexcept;
// Asks the exchange's stop question; non-zero makes libcurl end the transfer.
int ProgressCallback(void* exchange, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept;
// Writes libcurl's wire log to the exchange's logger, with explicit lengths, whole lines of
// libcurl's text and headers masked (RESTDebugText.h).
int HMDebugCallback(CURL* handle, curl_infotype type, char* data, std::size_t size, void* exchange) noexcept;
// Logs, masked, the debug lines that still wait for their end when the transfer is over.
void LogWaitingDebugText(RESTExchange& exchange) noexcept;

} // namespace Orvane::Vazedez
