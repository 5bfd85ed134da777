// The Kerberos credential classes against a real KDC: a client context and a server factory
// exchange tokens in one process until both sides are established, and every failure says why in
// GSSAPI's words.
#include "../common/CapturingLogger.h"
#include "../common/TempDirectory.h"
#include "KerberosRealm.h"
#include "support/exceptions/SupportException.h"
#include "support/security/CredentialFactoryHolder.h"
#include "support/security/OrvaneSecurityContext.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace
{
using namespace Orvane::Support;
using namespace OrvaneTest::Kerberos;
using OrvaneTest::CapturingLogger;
using OrvaneTest::TempDirectory;

const orvane_wstring kTarget("HTTP@localhost");

std::string KeyOf(const ErrorException& e)
{
    return e.GetMessageKeyOrText().GetAsUTF8();
}
std::string ParameterOf(const ErrorException& e)
{
    return e.GetMessageParameters().empty() ? std::string{} : e.GetMessageParameters()[0].GetAsUTF8();
}

// The key and first parameter of what the call throws; fails the test when it throws nothing.
std::pair<std::string, std::string> Failure(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ErrorException& e)
    {
        return {KeyOf(e), ParameterOf(e)};
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

class Kerberos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseKeytab("http");
        Kinit("alice", m_folder.File("alice.cache"));
        UseCache(m_folder.File("alice.cache"));
    }

    // Client and server exchange tokens until the server has the client's credentials and the
    // client has nothing more to send; gives the server's side.
    std::unique_ptr<OrvaneAuthenticatedCredentials>
    Exchange(OrvaneSecurityContext& client, OrvaneCredentialFactory& server, int* rounds = nullptr)
    {
        SecurityToken token = client.GetToken();
        std::unique_ptr<OrvaneAuthenticatedCredentials> accepted;
        for (int round = 1; round <= 5; ++round)
        {
            SecurityToken answer;
            if (accepted == nullptr)
                accepted = server.GetAuthenticatedCredentials(std::move(token), answer);
            if (answer.empty() && client.IsEstablished())
            {
                if (rounds != nullptr)
                    *rounds = round;
                return accepted;
            }
            token = client.UpdateToken(std::move(answer));
        }
        ADD_FAILURE() << "the exchange did not end";
        return accepted;
    }

    CapturingLogger m_logger;
    TempDirectory m_folder;
    CredentialFactoryHolder m_holder;
};

TEST_F(Kerberos, ClientAndServerEstablishAContextAndReadTheClientsName)
{
    // Without mutual authentication the client's one token completes both sides; with it the
    // server answers with a token the client must check.
    for (const bool mutual : {false, true})
    {
        SCOPED_TRACE(mutual ? "mutual" : "one way");
        std::unique_ptr<OrvaneCredentialFactory> factory = m_holder.CreateCredentialFactory(&m_logger);
        std::unique_ptr<OrvaneLocalCredentials> local = factory->GetLocalCredentials();
        EXPECT_EQ(local->GetName().GetAsUTF8(), Principal("alice"));
        std::unique_ptr<OrvaneSecurityContext> client = local->GetSecurityContext(kTarget);
        client->SetRequestMutualAuthentication(mutual);
        int rounds = 0;
        std::unique_ptr<OrvaneAuthenticatedCredentials> server = Exchange(*client, *factory, &rounds);
        ASSERT_NE(server, nullptr);
        EXPECT_TRUE(client->IsEstablished());
        EXPECT_EQ(rounds, mutual ? 2 : 1);
        EXPECT_EQ(server->GetName().GetAsUTF8(), Principal("alice"));

        // The factory starts the next exchange on a context of its own.
        std::unique_ptr<OrvaneSecurityContext> again = local->GetSecurityContext(kTarget);
        again->SetRequestMutualAuthentication(mutual);
        EXPECT_NE(Exchange(*again, *factory), nullptr);
    }
}

TEST_F(Kerberos, ATargetCanBeNamedAsAPrincipal)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);
    auto local = factory->GetLocalCredentials();
    auto client = local->GetSecurityContext(orvane_wstring::FromUTF8("HTTP/localhost@" + RealmName()));
    EXPECT_NE(Exchange(*client, *factory), nullptr);
}

TEST_F(Kerberos, ANewExchangeReplacesOneInProgress)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);
    auto local = factory->GetLocalCredentials();
    auto client = local->GetSecurityContext(kTarget);
    client->SetRequestMutualAuthentication(true);
    const SecurityToken first = client->GetToken();
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(client->IsEstablished());
    // The second start drops the first context (the sanitizer build sees a leak otherwise), and
    // the exchange completes on the new one.
    EXPECT_NE(Exchange(*client, *factory), nullptr);
}

TEST_F(Kerberos, AServerTokenBeforeTheFirstClientTokenOrAfterTheEndIsRefused)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);
    auto local = factory->GetLocalCredentials();
    auto client = local->GetSecurityContext(kTarget);
    EXPECT_EQ(Failure(
                  [&] {
                      client->UpdateToken(SecurityToken{1, 2, 3});
                  })
                  .first,
              "IntegratedSecurityAuthFailed");
    ASSERT_NE(Exchange(*client, *factory), nullptr);
    EXPECT_EQ(Failure(
                  [&] {
                      client->UpdateToken(SecurityToken{1, 2, 3});
                  })
                  .first,
              "IntegratedSecurityAuthFailed");
}

TEST_F(Kerberos, AFailedServerStepDropsItsExchangeSoTheNextClientSucceeds)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);
    SecurityToken answer{9};
    const auto [key, text] = Failure(
        [&] {
            factory->GetAuthenticatedCredentials(SecurityToken{0x60, 1, 2}, answer);
        });
    EXPECT_EQ(key, "IntegratedSecurityAuthFailed");
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(answer.empty());
    auto local = factory->GetLocalCredentials();
    auto client = local->GetSecurityContext(kTarget);
    EXPECT_NE(Exchange(*client, *factory), nullptr);
}

TEST_F(Kerberos, FlagsChangeTheFirstTokenAndAreFixedOnceItExists)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);
    auto local = factory->GetLocalCredentials();
    auto client = local->GetSecurityContext(kTarget);
    client->SetRequestDelegation(true);
    client->SetRequestMutualAuthentication(true);
    EXPECT_TRUE(client->GetRequestDelegation());
    auto server = Exchange(*client, *factory);
    ASSERT_NE(server, nullptr);
    // Delegation asked for before the first token reached the server: it can act as the client.
    struct Noop : ICredentialAction
    {
        int Run() override { return 7; }
    } noop;
    EXPECT_EQ(server->ExecuteAs(noop), 7);

    EXPECT_EQ(Failure([&] { client->SetRequestDelegation(false); }).first, "SecurityContextInProgress");
    EXPECT_EQ(Failure([&] { client->SetRequestMutualAuthentication(false); }).first,
              "SecurityContextInProgress");
    EXPECT_TRUE(client->GetRequestDelegation());
    EXPECT_TRUE(client->GetRequestMutualAuthentication());
}

TEST_F(Kerberos, PrincipalsAreCachedOnceAndMustMatchTheTicketExactly)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);
    auto local = factory->GetLocalCredentials();
    const Gss::Credential& byDefault = local->GetCredentialHandle();
    EXPECT_EQ(&local->GetCredentialHandle(), &byDefault) << "acquired once";
    const Gss::Credential& alice = local->GetCredentialHandle(orvane_wstring("alice"));
    EXPECT_EQ(&local->GetCredentialHandle(orvane_wstring("alice")), &alice);
    EXPECT_EQ(local->GetName(alice).GetAsUTF8(), Principal("alice"));

    // Kerberos names are case-sensitive; another user has no ticket here. Nothing is cached for
    // either: asking again fails again.
    for (const std::string& other : {std::string("ALICE"), Principal("Alice"), Principal("brief")})
    {
        SCOPED_TRACE(other);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const auto [key, text] =
                Failure([&] { local->GetCredentialHandle(orvane_wstring::FromUTF8(other)); });
            EXPECT_EQ(key, "FailedToAcquireCredentials");
            EXPECT_FALSE(text.empty());
        }
    }
}

TEST_F(Kerberos, ImpersonationRunsWithTheClientsTicketAndRevertsAlsoWhenTheActionThrows)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);
    auto local = factory->GetLocalCredentials();
    auto client = local->GetSecurityContext(kTarget);
    client->SetRequestDelegation(true);
    auto server = Exchange(*client, *factory);
    ASSERT_NE(server, nullptr);

    // The server process itself runs with brief's ticket from now on.
    Kinit("brief", m_folder.File("brief.cache"));
    UseCache(m_folder.File("brief.cache"));
    auto CurrentUser = [&] { return factory->GetLocalCredentials()->GetName().GetAsUTF8(); };
    ASSERT_EQ(CurrentUser(), Principal("brief"));

    struct AsWho : ICredentialAction
    {
        std::function<std::string()> who;
        std::string seen;
        bool fail = false;
        int Run() override
        {
            seen = who();
            if (fail)
                throw std::runtime_error("the action failed");
            return 1;
        }
    } action;
    action.who = CurrentUser;
    EXPECT_EQ(server->ExecuteAs(action), 1);
    EXPECT_EQ(action.seen, Principal("alice"));
    EXPECT_EQ(CurrentUser(), Principal("brief"));

    action.fail = true;
    action.seen.clear();
    EXPECT_THROW(server->ExecuteAs(action), std::runtime_error);
    EXPECT_EQ(action.seen, Principal("alice"));
    EXPECT_EQ(CurrentUser(), Principal("brief"));
}

TEST_F(Kerberos, ServerCredentialsWithoutDelegationOrForContextsRefuse)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);
    auto local = factory->GetLocalCredentials();
    auto client = local->GetSecurityContext(kTarget);
    auto server = Exchange(*client, *factory);
    ASSERT_NE(server, nullptr);
    struct Never : ICredentialAction
    {
        int Run() override
        {
            ADD_FAILURE() << "ran without the client's credentials";
            return 0;
        }
    } never;
    EXPECT_EQ(Failure([&] { server->ExecuteAs(never); }).first, "ThreadImpersonationFailed");

    const std::vector<std::pair<std::function<void()>, std::string>> refused{
        {[&] { server->GetSecurityContext(kTarget); }, "OrvaneAuthenticatedCredentials::GetSecurityContext"},
        {[&] { server->GetSecurityContext(orvane_wstring("alice"), kTarget); },
         "OrvaneAuthenticatedCredentials::GetSecurityContext"},
        {[&] { server->GetCredentialHandle(); }, "OrvaneAuthenticatedCredentials::GetCredentialHandle"},
        {[&] { server->GetCredentialHandle(orvane_wstring("alice")); },
         "OrvaneAuthenticatedCredentials::GetCredentialHandle"},
    };
    for (const auto& [call, operation] : refused)
    {
        EXPECT_EQ(Failure(call), std::make_pair(std::string("InvalidOperation"), operation));
    }
}

// Each way Kerberos can fail ends in the documented key with GSSAPI's own reason.
TEST_F(Kerberos, NoTicketAnExpiredTicketAndAWrongServiceKeyFailWithAReadableReason)
{
    auto factory = m_holder.CreateCredentialFactory(&m_logger);

    UseCache(m_folder.File("no-such.cache"));
    auto [noTicketKey, noTicket] =
        Failure([&] { factory->GetLocalCredentials()->GetSecurityContext(kTarget); });
    EXPECT_EQ(noTicketKey, "FailedToAcquireCredentials");
    EXPECT_NE(noTicket.find("No credentials"), std::string::npos) << noTicket;

    // brief's tickets live a few seconds at most.
    Kinit("brief", m_folder.File("brief.cache"));
    UseCache(m_folder.File("brief.cache"));
    std::this_thread::sleep_for(std::chrono::seconds(6));
    auto [expiredKey, expired] =
        Failure([&] { factory->GetLocalCredentials()->GetSecurityContext(kTarget); });
    EXPECT_EQ(expiredKey, "FailedToAcquireCredentials");
    EXPECT_NE(expired.find("expired"), std::string::npos) << expired;

    // The service's key changed after this keytab was written.
    UseCache(m_folder.File("alice.cache"));
    UseKeytab("http-stale");
    auto stale = m_holder.CreateCredentialFactory(&m_logger);
    auto local = stale->GetLocalCredentials();
    auto client = local->GetSecurityContext(kTarget);
    SecurityToken answer;
    auto [staleKey, staleText] =
        Failure([&] { stale->GetAuthenticatedCredentials(client->GetToken(), answer); });
    EXPECT_EQ(staleKey, "IntegratedSecurityAuthFailed");
    EXPECT_NE(staleText.find("kvno"), std::string::npos) << staleText;
}

TEST(GssStatusText, ReadsMajorAndMinorAndFallsBackToTheCode)
{
    EXPECT_EQ(Gss::StatusText(Gss::Failure(GSS_S_NO_CRED)),
              "No credentials were supplied, or the credentials were unavailable or inaccessible");
    EXPECT_EQ(Gss::StatusText(Gss::Status{GSS_S_CONTINUE_NEEDED, 0}), "Status Code: 1");
}

} // namespace
