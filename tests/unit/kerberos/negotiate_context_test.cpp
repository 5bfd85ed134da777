// The client side of an HTTP Negotiate login against the test realm: its first token is made on a
// worker that the caller waits for only until its deadline (a KDC stand-in that takes the
// connection and never answers holds the worker, not the caller), and only the server's answer
// that authenticates the server completes it.
#include "../common/TempDirectory.h"
#include "KerberosRealm.h"
#include "support/exceptions/SupportException.h"
#include "support/security/OrvaneNegotiateContext.h"
#include "support/security/SecurityWorkers.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
using namespace Orvane::Support;
using namespace OrvaneTest::Kerberos;
using Clock = std::chrono::steady_clock;
using Outcome = OrvaneNegotiateContext::Outcome;

const std::string kTarget = "HTTP@localhost";

// A KDC that accepts TCP connections (the kernel completes them from the backlog) and takes UDP
// datagrams on the same port, and never answers either.
class SilentKdc
{
public:
    SilentKdc()
    {
        m_tcp = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_tcp < 0 || ::bind(m_tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_tcp, 16) != 0 ||
            ::getsockname(m_tcp, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no socket for the silent KDC");
        m_port = ntohs(address.sin_port);
        m_udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (m_udp >= 0)
            ::bind(m_udp, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~SilentKdc()
    {
        ::close(m_tcp);
        if (m_udp >= 0)
            ::close(m_udp);
    }
    int Port() const { return m_port; }

private:
    int m_tcp = -1;
    int m_udp = -1;
    int m_port = 0;
};

// The realm's configuration with its KDC replaced by the silent one on the port, written into
// the folder; its path.
std::string SilentRealmConfiguration(const OrvaneTest::TempDirectory& folder, int port)
{
    folder.Write("silent-krb5.conf",
                 "[libdefaults]\n    default_realm = " + RealmName() +
                     "\n    dns_lookup_kdc = false\n    dns_canonicalize_hostname = false\n"
                     "    rdns = false\n    udp_preference_limit = 1\n[realms]\n    " +
                     RealmName() + " = {\n        kdc = 127.0.0.1:" + std::to_string(port) +
                     "\n    }\n[domain_realm]\n    localhost = " + RealmName() + "\n");
    return folder.File("silent-krb5.conf");
}

// The server's side as an HTTP server takes it: whatever mechanism the token names (SPNEGO),
// with the keys of the keytab; gives the server's answer and the client's name.
SecurityToken ServerAnswer(const SecurityToken& token, std::string* client = nullptr)
{
    Gss::Credential anyKey;
    Gss::Context context;
    Gss::Name clientName;
    Gss::Credential delegated;
    SecurityToken answer;
    const Gss::Status status = Gss::AcceptContext(anyKey, context, token, answer, clientName, delegated);
    EXPECT_FALSE(status.Failed()) << Gss::StatusText(status);
    if (client != nullptr && !status.Failed())
        Gss::DisplayName(clientName.Get(), *client);
    return answer;
}

class NegotiateContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseKeytab("http");
        Kinit("alice", m_folder.File("alice.cache"));
        UseCache(m_folder.File("alice.cache"));
    }

    SecurityWait Within(std::chrono::milliseconds limit) const
    {
        SecurityWait wait;
        wait.deadline = Clock::now() + limit;
        return wait;
    }

    OrvaneTest::TempDirectory m_folder;
};

TEST_F(NegotiateContext, TheServersAnswerCompletesTheLoginWithTheServerAuthenticated)
{
    OrvaneNegotiateContext client(kTarget);
    SecurityToken token;
    ASSERT_EQ(client.MakeFirstToken(Within(std::chrono::seconds(20)), token), Outcome::Ready);
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(client.IsEstablished());

    std::string name;
    const SecurityToken answer = ServerAnswer(token, &name);
    EXPECT_EQ(name, Principal("alice"));
    // Mutual authentication was asked for: the server has a token to answer with.
    ASSERT_FALSE(answer.empty());
    client.AcceptServerToken(answer);
    EXPECT_TRUE(client.IsEstablished());
    EXPECT_THROW(client.AcceptServerToken(answer), ErrorException);
}

TEST_F(NegotiateContext, AnAnswerThatDoesNotAuthenticateTheServerIsNoLogin)
{
    // No answer at all, one that is no token, and the answer to another exchange.
    const SecurityToken none;
    const SecurityToken garbage{0x60, 0x03, 0x01, 0x02, 0x03};
    OrvaneNegotiateContext other(kTarget);
    SecurityToken otherToken;
    ASSERT_EQ(other.MakeFirstToken(Within(std::chrono::seconds(20)), otherToken), Outcome::Ready);
    const SecurityToken otherAnswer = ServerAnswer(otherToken);

    for (const SecurityToken* answer :
         std::initializer_list<const SecurityToken*>{&none, &garbage, &otherAnswer})
    {
        OrvaneNegotiateContext client(kTarget);
        SecurityToken token;
        ASSERT_EQ(client.MakeFirstToken(Within(std::chrono::seconds(20)), token), Outcome::Ready);
        EXPECT_THROW(client.AcceptServerToken(*answer), ErrorException);
        EXPECT_FALSE(client.IsEstablished());
    }
    OrvaneNegotiateContext unstarted(kTarget);
    EXPECT_THROW(unstarted.AcceptServerToken(otherAnswer), ErrorException);
}

TEST_F(NegotiateContext, WithoutATicketTheFirstTokenFailsWithGssapisReason)
{
    UseCache(m_folder.File("no-such.cache"));
    OrvaneNegotiateContext client(kTarget);
    SecurityToken token;
    try
    {
        client.MakeFirstToken(Within(std::chrono::seconds(20)), token);
        ADD_FAILURE() << "no failure";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "FailedToAcquireCredentials");
        ASSERT_FALSE(e.GetMessageParameters().empty());
        EXPECT_NE(e.GetMessageParameters()[0].GetAsUTF8().find("No credentials"), std::string::npos);
    }
}

// The ticket of the realm's own service is to be got from a KDC that never answers: the caller
// waits until its deadline or its abort, not as long as the Kerberos library would. The workers
// stay blocked while the stand-in lives.
TEST_F(NegotiateContext, AKdcThatNeverAnswersHoldsTheWorkerNotTheCaller)
{
    {
        SilentKdc kdc;
        const OrvaneTest::ScopedEnvironment silent("KRB5_CONFIG",
                                                   SilentRealmConfiguration(m_folder, kdc.Port()).c_str());
        struct Case
        {
            const char* name;
            std::chrono::milliseconds deadline;
            bool abort;
            Outcome expected;
        };
        for (const Case& c : {Case{"deadline", std::chrono::milliseconds(1500), false, Outcome::TimedOut},
                              Case{"abort", std::chrono::milliseconds(20000), true, Outcome::Aborted}})
        {
            SCOPED_TRACE(c.name);
            OrvaneNegotiateContext client(kTarget);
            SecurityWait wait = Within(c.deadline);
            const Clock::time_point began = Clock::now();
            if (c.abort)
                wait.isAborted = [began] { return Clock::now() - began > std::chrono::milliseconds(500); };
            SecurityToken token;
            EXPECT_EQ(client.MakeFirstToken(wait, token), c.expected);
            const auto waited = Clock::now() - began;
            EXPECT_LT(waited, std::chrono::milliseconds(c.abort ? 3000 : 4000));
            EXPECT_GE(waited, std::chrono::milliseconds(c.abort ? 500 : 1500));
            EXPECT_TRUE(token.empty());
            EXPECT_FALSE(client.IsEstablished());
        }
    }
    // With the stand-in gone the workers' KDC requests fail and the workers end by themselves.
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (RunningSecurityWorkers() != 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(RunningSecurityWorkers(), 0u);
}
} // namespace
