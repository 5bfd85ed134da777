// Typed access to a libcurl handle for the HTTP transport: every option reaches the variadic
// curl_easy_setopt with the type it takes (long, text, pointer, curl_off_t, function), and a
// failure raises "QNAvaticaAPIErr" with libcurl's text.
#pragma once

#include <curl/curl.h>
#include <memory>
#include <string>

namespace Orvane::Vazedez
{
[[noreturn]] void ThrowApiError(const std::string& text);
void CheckCurl(CURLcode code);

void SetLong(CURL* curl, CURLoption option, long value);
void SetText(CURL* curl, CURLoption option, const char* value);
void SetPointer(CURL* curl, CURLoption option, void* value);
void SetOffset(CURL* curl, CURLoption option, curl_off_t value);
template <typename Function> void SetFunction(CURL* curl, CURLoption option, Function* function)
{
    CheckCurl(curl_easy_setopt(curl, option, function));
}

struct HeaderListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

void AppendHeader(HeaderList& list, const std::string& line);
} // namespace Orvane::Vazedez
