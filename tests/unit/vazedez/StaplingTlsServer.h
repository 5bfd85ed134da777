// A TLS server on 127.0.0.1 that staples a given OCSP answer into each handshake (the local query
// server's TLS cannot) and answers every request with HTTP 200 and "{}": enough for a transport to
// show whether it accepted the server's certificate. It serves one connection at a time on a
// thread of its own; every wait is bounded and the destructor stops and joins it.
#pragma once

#include "support/platform/SigpipeBlock.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace OrvaneTest
{
class StaplingTlsServer
{
public:
    // An empty answer staples nothing.
    StaplingTlsServer(const std::string& certificate, const std::string& key, std::string ocspAnswer)
        : m_answer(std::move(ocspAnswer))
    {
        m_context = SSL_CTX_new(TLS_server_method());
        if (m_context == nullptr || SSL_CTX_use_certificate_chain_file(m_context, certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(m_context, key.c_str(), SSL_FILETYPE_PEM) != 1)
        {
            SSL_CTX_free(m_context);
            throw std::runtime_error("the stapling server's certificate cannot be used");
        }
        SSL_CTX_set_tlsext_status_cb(m_context, &Staple);
        SSL_CTX_set_tlsext_status_arg(m_context, this);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            ::close(m_listener);
            SSL_CTX_free(m_context);
            throw std::runtime_error("the stapling server cannot listen");
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~StaplingTlsServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
        SSL_CTX_free(m_context);
    }
    StaplingTlsServer(const StaplingTlsServer&) = delete;
    StaplingTlsServer& operator=(const StaplingTlsServer&) = delete;

    std::string PortText() const { return std::to_string(m_port); }
    // Handshakes in which the client asked for the certificate's status.
    int StatusRequests() const { return m_statusRequests; }

private:
    static int Staple(SSL* ssl, void* self)
    {
        auto& server = *static_cast<StaplingTlsServer*>(self);
        ++server.m_statusRequests;
        if (server.m_answer.empty())
        {
            return SSL_TLSEXT_ERR_NOACK;
        }
        // OpenSSL takes the bytes over and frees them.
        auto* bytes =
            static_cast<unsigned char*>(OPENSSL_memdup(server.m_answer.data(), server.m_answer.size()));
        SSL_set_tlsext_status_ocsp_resp(ssl, bytes, static_cast<long>(server.m_answer.size()));
        return SSL_TLSEXT_ERR_OK;
    }

    void Serve()
    {
        // A client that refused the handshake may have gone before an alert is written.
        const Orvane::Support::SigpipeBlock noSigpipe;
        while (!m_stop)
        {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0)
            {
                continue;
            }
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
            {
                continue;
            }
            timeval limit{5, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            SSL* ssl = SSL_new(m_context);
            SSL_set_fd(ssl, connection);
            if (SSL_accept(ssl) == 1 && ReadRequest(ssl))
            {
                const std::string answer =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                    "Connection: close\r\n\r\n{}";
                SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(connection);
        }
    }

    // The head and as much of the body as its Content-Length announces.
    static bool ReadRequest(SSL* ssl)
    {
        std::string request;
        char buffer[4096];
        for (int reads = 0; reads < 1000; ++reads)
        {
            const std::size_t headEnd = request.find("\r\n\r\n");
            if (headEnd != std::string::npos)
            {
                std::size_t bodyLength = 0;
                const std::size_t field = request.find("Content-Length: ");
                if (field != std::string::npos && field < headEnd)
                {
                    bodyLength = std::stoul(request.substr(field + 16));
                }
                if (request.size() >= headEnd + 4 + bodyLength)
                {
                    return true;
                }
            }
            const int read = SSL_read(ssl, buffer, sizeof buffer);
            if (read <= 0)
            {
                return false;
            }
            request.append(buffer, static_cast<std::size_t>(read));
        }
        return false;
    }

    std::string m_answer;
    SSL_CTX* m_context = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_statusRequests{0};
    std::thread m_thread;
};
} // namespace OrvaneTest
