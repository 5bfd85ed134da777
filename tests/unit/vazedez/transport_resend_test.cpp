// A kept-alive connection that dies after the request went out and before any byte of the answer:
// a request that may change the server's state is not sent again (the caller hears of a lost
// link, 08S01 once connected, 08001 within the connect), and a request that changes nothing is
// sent once more on a fresh connection, once.
#include "TransportTestSupport.h"

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
std::size_t Received(const QueryServerProcess& server, const std::string& kind)
{
    std::size_t count = 0;
    for (const JournalEntry& entry : Journal(server))
    {
        count += entry.request == kind ? 1 : 0;
    }
    return count;
}

// A request of the given kind on the connection an openConnection request opens.
std::string RequestOn(const std::string& opened, const std::string& kind)
{
    const std::string member = "\"connectionId\":\"";
    const std::size_t at = opened.find(member) + member.size();
    const std::string id = opened.substr(at, opened.find('"', at) - at);
    return "{\"request\":\"" + kind + "\",\"connectionId\":\"" + id + "\"}";
}
} // namespace

TEST(TransportResend, AnUnansweredRequestOnAKeptConnectionIsNotSentAgain)
{
    QueryServerProcess server;
    CapturingLogger logger;
    const struct
    {
        bool established;
        const char* key;
        const char* sqlState;
    } cases[] = {
        {false, "QNAvaticaAPIErr", "08001"},
        {true, "QNCommunicationLinkFailure", "08S01"},
    };
    for (const auto& c : cases)
    {
        RESTAction rest(SettingsFor(server), logger);
        const std::string opened = OpenConnectionRequest();
        PostRequest(rest, opened);
        if (c.established)
        {
            rest.EndLogin();
        }
        const std::size_t before = Received(server, "createStatement");
        AddFault(server, "drop,request=createStatement");
        const Failure failure = FailureOf([&] { PostRequest(rest, RequestOn(opened, "createStatement")); });
        EXPECT_EQ(failure.key, c.key);
        EXPECT_EQ(failure.sqlState, c.sqlState);
        EXPECT_EQ(Received(server, "createStatement"), before + 1) << "sent once only";
        // The transport stays usable: the next request goes on a fresh connection.
        EXPECT_NE(PostRequest(rest, RequestOn(opened, "createStatement")).find("\"statementId\""),
                  std::string::npos);
    }
}

TEST(TransportResend, ARequestThatChangesNothingIsSentOnceMore)
{
    QueryServerProcess server;
    CapturingLogger logger;
    RESTAction rest(SettingsFor(server), logger);
    const std::string opened = OpenConnectionRequest();
    PostRequest(rest, opened);
    rest.EndLogin();
    const std::string tableTypes = RequestOn(opened, "getTableTypes");

    AddFault(server, "drop,request=getTableTypes");
    EXPECT_NE(PostRequest(rest, tableTypes, ChangingNothing()).find("TABLE"), std::string::npos);
    EXPECT_EQ(Received(server, "getTableTypes"), 2u);
    EXPECT_NE(logger.AllText().find("was sent once more on a new connection"), std::string::npos);

    // Once only: a fresh connection that dies too ends the exchange.
    AddFault(server, "drop,request=getTableTypes,count=2");
    const Failure failure = FailureOf([&] { PostRequest(rest, tableTypes, ChangingNothing()); });
    EXPECT_EQ(failure.sqlState, "08S01");
    EXPECT_EQ(Received(server, "getTableTypes"), 4u);
}
