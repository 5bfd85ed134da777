#include "vazedez/transport/RESTCurlOptions.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"

namespace Orvane::Vazedez
{
void ThrowApiError(const std::string& text)
{
    ORVANE_THROW(MakeVazedezError("QNAvaticaAPIErr", {Support::orvane_wstring::FromUTF8(text)}));
}

void CheckCurl(CURLcode code)
{
    if (code != CURLE_OK)
    {
        ThrowApiError(curl_easy_strerror(code));
    }
}

void SetLong(CURL* curl, CURLoption option, long value)
{
    CheckCurl(curl_easy_setopt(curl, option, value));
}

void SetText(CURL* curl, CURLoption option, const char* value)
{
    CheckCurl(curl_easy_setopt(curl, option, value));
}

void SetPointer(CURL* curl, CURLoption option, void* value)
{
    CheckCurl(curl_easy_setopt(curl, option, value));
}

void SetOffset(CURL* curl, CURLoption option, curl_off_t value)
{
    CheckCurl(curl_easy_setopt(curl, option, value));
}

void AppendHeader(HeaderList& list, const std::string& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr)
    {
        ThrowApiError(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
    }
    (void)list.release(); // the grown list holds the old one
    list.reset(grown);
}
} // namespace Orvane::Vazedez
