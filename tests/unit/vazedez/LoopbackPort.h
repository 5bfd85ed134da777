// A port of 127.0.0.1 held by the test while the object lives, so that no other program takes
// it meanwhile: bound and never listened on (a connect there is refused), or listening without
// ever answering (the kernel's backlog takes the connections).
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace OrvaneTest
{
class LoopbackPort
{
public:
    enum class Kind
    {
        kRefusing,
        kSilent
    };

    explicit LoopbackPort(Kind kind) : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length), 0);
        if (kind == Kind::kSilent)
        {
            EXPECT_EQ(::listen(m_socket, 8), 0);
        }
        EXPECT_EQ(::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_port = std::to_string(ntohs(address.sin_port));
    }
    ~LoopbackPort() { ::close(m_socket); }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    const std::string& PortText() const { return m_port; }

private:
    int m_socket;
    std::string m_port;
};
} // namespace OrvaneTest
