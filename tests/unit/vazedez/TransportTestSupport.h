// What the transport's tests share: settings for a local query server, requests that server
// answers, and its control path (faults, the journal of requests it received).
#pragma once

#include "../common/CapturingLogger.h"
#include "../common/QueryServerProcess.h"
#include "TestCertificates.h"
#include "VazedezTestSupport.h"
#include "vazedez/transport/RESTAction.h"

#include <atomic>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <unistd.h>

namespace OrvaneTest
{
inline Orvane::Vazedez::QNConnectionSettings SettingsFor(const QueryServerProcess& server, bool ssl = false)
{
    Orvane::Vazedez::QNConnectionSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = server.PortText();
    settings.SSL = ssl;
    settings.UseSystemTrustStore = false;
    if (ssl)
    {
        settings.TrustedCerts = TestCertificates::Get().CaFile();
    }
    return settings;
}

// An openConnection request of the JSON 1.5 dialect with a connection id of its own.
inline std::string OpenConnectionRequest()
{
    static std::atomic<int> counter{0};
    return "{\"request\":\"openConnection\",\"connectionId\":\"t" + std::to_string(::getpid()) + "-" +
           std::to_string(++counter) + "\",\"info\":{}}";
}

// One POST the way the clients send it; the answer.
inline std::string PostRequest(Orvane::Vazedez::RESTAction& rest, const std::string& request,
                               const Orvane::Vazedez::ExchangeControl& control = {}, const std::string& path = "/")
{
    std::string answer;
    rest.Post(Orvane::Vazedez::kAvaticaContentType, Orvane::Vazedez::kAvaticaAccept, path,
              Orvane::Vazedez::BuildDefaultHttpHeaders(), answer,
              Orvane::Vazedez::RequestBody{request.data(), request.size(), 0}, control);
    return answer;
}

inline std::string OpenConnection(Orvane::Vazedez::RESTAction& rest)
{
    return PostRequest(rest, OpenConnectionRequest());
}

inline std::size_t CollectAnswer(char* data, std::size_t size, std::size_t count, void* answer)
{
    static_cast<std::string*>(answer)->append(data, size * count);
    return size * count;
}

// POST /_control with a JSON command (TLS servers are asked without checking their certificate),
// straight to the server: an empty proxy leaves out any proxy a case names for the driver.
inline rapidjson::Document Control(const QueryServerProcess& server, const std::string& command, bool tls = false)
{
    CURL* curl = curl_easy_init();
    const std::string url = std::string(tls ? "https" : "http") + "://127.0.0.1:" + server.PortText() + "/_control";
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, command.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    rapidjson::Document document;
    document.Parse(answer.c_str());
    EXPECT_EQ(result, CURLE_OK) << command;
    EXPECT_FALSE(document.HasParseError()) << answer;
    return document;
}

inline void AddFault(const QueryServerProcess& server, const std::string& spec, bool tls = false)
{
    Control(server, "{\"action\":\"fault\",\"spec\":\"" + spec + "\"}", tls);
}

struct JournalEntry
{
    std::string path;
    std::string request; // the request kind, empty when none was read
    std::string user;    // the Basic user, empty without one
    std::map<std::string, std::string> headers;
};

inline std::vector<JournalEntry> Journal(const QueryServerProcess& server, bool tls = false)
{
    const rapidjson::Document answer = Control(server, "{\"action\":\"journal\"}", tls);
    std::vector<JournalEntry> entries;
    if (!answer.IsObject() || !answer.HasMember("journal"))
        return entries;
    for (const auto& item : answer["journal"].GetArray())
    {
        JournalEntry entry;
        entry.path = item["path"].GetString();
        if (item["request"].IsString())
            entry.request = item["request"].GetString();
        if (item["user"].IsString())
            entry.user = item["user"].GetString();
        for (const auto& header : item["headers"].GetObject())
            entry.headers[header.name.GetString()] = header.value.GetString();
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The server options of a TLS server with one of the test certificates.
inline std::vector<std::string> TlsOptions(const std::string& certificate, std::vector<std::string> more = {})
{
    std::vector<std::string> options{"--tls-cert", TestCertificates::Get().Certificate(certificate), "--tls-key",
                                     TestCertificates::Get().Key(certificate)};
    options.insert(options.end(), more.begin(), more.end());
    return options;
}
} // namespace OrvaneTest
