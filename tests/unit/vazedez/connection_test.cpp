// The driver's DSI objects against the local query server: the driver's properties, connecting
// with each authentication the server offers (none, Basic, Basic over HTTPS under AuthMech 2),
// the connection properties behind SQLGetInfo, disconnecting from a server that is gone,
// reconnecting, what browse-connect reports, and a statement's data engine over the connection.
#include "../common/SettingsFixture.h"
#include "../common/TestDSIObjects.h"
#include "ClientTestSupport.h"
#include "TestCertificates.h"
#include "VazedezTestSupport.h"
#include "driver_support/DSAesCipher.h"
#include "driver_support/DSCURLUtils.h"
#include "driver_support/DSProductHelper.h"
#include "dsi/DSIConnProperties.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/IDataEngine.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/SharedSingletonManager.h"
#include "dsi/results/IResults.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/client/QNKeepAliveClient.h"
#include "vazedez/engine/QNConnection.h"
#include "vazedez/engine/QNDriver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;
using Support::orvane_wstring;

namespace
{
// Builds the settings map that Connect and UpdateConnectionSettings take. Keys are UTF-16 literals
// and values UTF-8 text, so numbers travel as strings too, such as a port from PortText. Each pair
// is assigned through operator[], so if a key is given twice the later value stays.
DSI::ConnSettingRequestMap Settings(std::initializer_list<std::pair<const char16_t*, std::string>> entries)
{
    DSI::ConnSettingRequestMap settings;
    for (const auto& [key, value] : entries)
    {
        settings[orvane_wstring(key)] = Support::Variant(orvane_wstring::FromUTF8(value));
    }
    return settings;
}

// Fixture that makes a fresh driver and environment for each test through the same CreateDriver
// factory the shared start-up uses. Tests get their connections from NewConnection and start their
// own servers, so a server can be killed or slowed without touching another test.
class DriverObjects : public testing::Test
{
protected:
    DriverObjects()
    {
        const void* module = nullptr;
        m_driver = CreateDriver(module);
        m_environment = m_driver->CreateEnvironment();
        // Set before any connection is created, since connections come from this environment.
        m_environment->SetProperty(DSI::kEnvClientKind, Support::MakeNewInt32AttributeData(0));
    }
    ~DriverObjects() override { DriverSupport::DSProductHelper::ResetForTests(); }

    // Passes ownership from the interface pointer to a QNConnection pointer, so tests can reach
    // GetClient, GetSettings and IsConnected. The static_cast does no run-time check: it relies on
    // the environment of this driver making QNConnection objects. The caller must destroy the
    // connection before the fixture's environment goes.
    std::unique_ptr<QNConnection> NewConnection()
    {
        std::unique_ptr<DSI::IConnection> connection = m_environment->CreateConnection();
        return std::unique_ptr<QNConnection>(static_cast<QNConnection*>(connection.release()));
    }

    // Reads a property as UTF-8 for comparison with plain literals. It is for string properties
    // only; the numeric ones are read with GetUInt32Value.
    std::string Text(DSI::IConnection& connection, std::int32_t key)
    {
        return connection.GetProperty(key)->GetWStringValue().GetAsUTF8();
    }

    // Declaration order matters: the scope is built before the driver and environment and, as
    // members are destroyed in reverse, outlives both of them.
    TypedDataScope m_typed;
    std::unique_ptr<DSI::IDriver> m_driver;
    std::unique_ptr<DSI::IEnvironment> m_environment;
};

TEST_F(DriverObjects, TheDriverNamesItselfAndAsksForNativeSqlAndUtf8)
{
    EXPECT_EQ(m_driver->GetProperty(DSI::kDriverName)->GetWStringValue().GetAsUTF8(), "Orvane Quillon Driver");
    EXPECT_EQ(m_driver->GetProperty(DSI::kDriverVersion)->GetWStringValue().GetAsUTF8(), "1.0.8.1011");
    EXPECT_EQ(m_driver->GetProperty(DSI::kDriverCharEncoding)->GetInt16Value(), 0);
    EXPECT_EQ(m_driver->GetProperty(DSI::kDriverWCharEncoding)->GetInt16Value(), 0);
    // With 1 the framework is asked to call ToNativeSQL ahead of Prepare. The connection test
    // below keeps to the same order by hand: it prepares the text that ToNativeSQL returned.
    EXPECT_EQ(m_driver->GetProperty(DSI::kDriverNativeSqlBeforePrepare)->GetInt32Value(), 1);
    EXPECT_NE(m_driver->GetDriverLog(), nullptr);
}

// Walks one connection through its life: connect, read the text and number properties, change the
// catalog, reset the attributes, run a statement, disconnect. The steps share the connection, so a
// property changed in one step is still changed in the next unless Reset brings it back.
TEST_F(DriverObjects, ConnectsWithoutAuthenticationAndAnswersTheConnectionProperties)
{
    QueryServerProcess server({"--dialects", "protobuf"});
    std::unique_ptr<QNConnection> connection = NewConnection();
    connection->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", server.PortText()}}));
    ASSERT_TRUE(connection->IsConnected());
    // The connection does not hold the protocol client directly but the keep-alive wrapper around
    // it, which the cast proves by its run-time type.
    EXPECT_NE(dynamic_cast<QNKeepAliveClient*>(connection->GetClient()), nullptr);

    const struct
    {
        DSI::DSIConnPropertyKey key;
        const char* text;
    } texts[] = {{DSI::kConnServerName, "Vazedez"},
                 {DSI::kConnDbmsName, "Vazedez"},
                 {DSI::kConnDbmsVer, "Unknown"},
                 {DSI::kConnUserName, "User"},
                 {DSI::kConnCatalogName, "Y"},
                 {DSI::kConnCurrentCatalog, "VAZEDEZ#"},
                 {DSI::kConnCatalogTerm, "catalog"},
                 {DSI::kConnSchemaTerm, "schema"},
                 {DSI::kConnProcedureTerm, "procedure"},
                 {DSI::kConnColumnAlias, "N"},
                 {DSI::kConnKeywords, "UPSERT,INSTR,LPAD,REGEXP_SUBSTR,REGEXP_REPLACE,SPLIT,REVERSE,TO_CHAR"},
                 {DSI::kConnSpecialCharacters, ""}};
    for (const auto& t : texts)
    {
        EXPECT_EQ(Text(*connection, t.key), t.text) << t.key;
    }
    const struct
    {
        DSI::DSIConnPropertyKey key;
        std::uint32_t number;
    } numbers[] = {{DSI::kConnCatalogUsage, 0},
                   {DSI::kConnMaxCatalogNameLen, 0},
                   {DSI::kConnMaxSchemaNameLen, 0},
                   {DSI::kConnIdentifierCase, 1},
                   {DSI::kConnQuotedIdentifierCase, 3},
                   {DSI::kConnAlterTable, 561192},
                   {DSI::kConnAutocommit, 1},
                   {DSI::kConnNumericFunctions, 13784865},
                   {DSI::kConnTimedateFunctions, 400805},
                   {DSI::kConnSql92DatetimeFunctions, 393216},
                   {DSI::kConnSql92StringFunctions, 206},
                   {DSI::kConnTxnCapable, 0},
                   {DSI::kConnMaxColumnNameLen, 0},
                   {DSI::kConnMaxIdentifierLen, 0}};
    // Each value keeps the kind the framework reads the property as.
    OrvaneTest::TestDSITree plain;
    // Two checks per key, because the right number in the wrong attribute type would still break a
    // caller that reads it with another getter. The expected type comes from the same property on
    // the plain test tree's connection, so the table need not spell it out.
    for (const auto& n : numbers)
    {
        EXPECT_EQ(connection->GetProperty(n.key)->GetUInt32Value(), n.number) << n.key;
        EXPECT_EQ(connection->GetProperty(n.key)->GetType(), plain.connection->GetProperty(n.key)->GetType()) << n.key;
    }

    // The current catalog is one the data source lists (SQLTables' catalog list holds one), in any
    // letter case; any other name is 3D000 and leaves the current one as it was.
    for (const char16_t* name : {u"NOSUCH", u"", u"VAZEDEZ", u"VAZEDEZ#X"})
    {
        // The refused names show that the match is on the full name: "VAZEDEZ" lacks the final #
        // and "VAZEDEZ#X" has one character too many, so neither a prefix nor a longer name
        // passes.
        const OrvaneTest::Failure refused = OrvaneTest::FailureOf([&] {
            connection->SetProperty(DSI::kConnCurrentCatalog, Support::MakeNewWStringAttributeData(orvane_wstring(name)));
        });
        EXPECT_EQ(refused.sqlState, "3D000") << orvane_wstring(name).GetAsUTF8();
        EXPECT_EQ(refused.key, "InvalidCurrentCatalog");
        // Read after each refusal, so a setter that stored the value first and checked it
        // afterwards would be caught.
        EXPECT_EQ(Text(*connection, DSI::kConnCurrentCatalog), "VAZEDEZ#");
    }
    // The lower-case name is accepted and then reported as the caller wrote it, not in the data
    // source's spelling.
    connection->SetProperty(DSI::kConnCurrentCatalog, Support::MakeNewWStringAttributeData(orvane_wstring(u"vazedez#")));
    EXPECT_EQ(Text(*connection, DSI::kConnCurrentCatalog), "vazedez#");

    // A reset of the connection's attributes brings the driver's values back.
    connection->SetProperty(DSI::kConnDbmsName, Support::MakeNewWStringAttributeData(orvane_wstring(u"changed")));
    connection->Reset();
    EXPECT_EQ(Text(*connection, DSI::kConnDbmsName), "Vazedez");

    // A statement's data engine runs over the connection's client.
    std::unique_ptr<DSI::IStatement> statement = connection->CreateStatement();
    std::unique_ptr<DSI::IDataEngine> engine = statement->CreateDataEngine();
    orvane_wstring native;
    // No name limit (0) stops a SELECT from being written again.
    connection->ToNativeSQL(orvane_wstring(u"select a_rather_long_column_name from t;"), native);
    // The rewriting puts the keywords in upper case, drops the final semicolon and leaves the
    // names as written.
    EXPECT_EQ(native.GetAsUTF8(), "SELECT a_rather_long_column_name FROM t");
    connection->ToNativeSQL(orvane_wstring(u"select 1 + 1;"), native);
    std::unique_ptr<DSI::IQueryExecutor> executor = engine->Prepare(native);
    executor->Execute(nullptr, nullptr, nullptr, nullptr);
    // The rewritten "select 1 + 1;" is evaluated by the server, so the single row reads "2".
    EXPECT_EQ(ReadRows(*executor->GetResults()->GetCurrentResult()), std::vector<std::string>{"2"});
    // Released in the reverse order of creation and before Disconnect, so that nothing made from
    // the connection is left when its client closes.
    executor.reset();
    engine.reset();
    statement.reset();

    connection->Disconnect();
    EXPECT_FALSE(connection->IsConnected());
}

// Runs the same connect against a plain server and one behind HTTPS with a path prefix, both
// asking for the user ann. FailureOf catches the error, so one loop can hold the rows that connect
// and those that must be refused.
TEST_F(DriverObjects, ConnectsWithTheCredentialsTheServerAsksFor)
{
    const TestCertificates& certificates = TestCertificates::Get();
    QueryServerProcess basic({"--dialects", "protobuf", "--user", "ann", "--password", "s3cret"});
    QueryServerProcess gateway({"--dialects", "protobuf", "--user", "ann", "--password", "s3cret", "--tls-cert",
                                certificates.Certificate("signed"), "--tls-key", certificates.Key("signed"),
                                "--path-prefix", "vazedez"});
    // Only the server, the mechanism and the password vary. The third row sends mechanism 0 to a
    // server that wants credentials and must end in 28000, just like a wrong password.
    const struct
    {
        // A reference, as each server process is one object that several rows share; both are
        // declared above the table and so outlive it.
        const QueryServerProcess& server;
        const char* authMech;
        const char* password;
        const char* failure; // empty: connects
    } cases[] = {
        {basic, "1", "s3cret", ""},
        {basic, "1", "wrong", "28000"},
        {basic, "0", "", "28000"},
        // Over HTTPS with full certificate checks and the "vazedez" path.
        {gateway, "2", "s3cret", ""},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<QNConnection> connection = NewConnection();
        const Failure failure = FailureOf([&] {
            // Every row sends the user name and the CA file too, including the rows where the
            // mechanism or plain HTTP has no need of them.
            connection->Connect(Settings({{u"Host", "127.0.0.1"},
                                          {u"Port", c.server.PortText()},
                                          {u"AuthMech", c.authMech},
                                          {u"UID", "ann"},
                                          {u"PWD", c.password},
                                          {u"TrustedCerts", certificates.CaFile()}}));
        });
        // A connect that succeeds is turned into an empty string, so it compares equal to the
        // empty failure column; a refused one compares by its SQLSTATE.
        EXPECT_EQ(failure.thrown ? failure.sqlState : std::string(), c.failure) << c.authMech << " " << failure.key;
        EXPECT_EQ(connection->IsConnected(), !failure.thrown);
    }
}

// Uses two servers so that the second connect cannot depend on anything left of the first, which
// is killed while the connection is still open.
TEST_F(DriverObjects, DisconnectingFromAServerThatIsGoneSucceedsAndAConnectReplacesTheClient)
{
    QueryServerProcess first({"--dialects", "protobuf"});
    QueryServerProcess second({"--dialects", "protobuf"});
    std::unique_ptr<QNConnection> connection = NewConnection();
    connection->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", first.PortText()}}));
    first.Kill();
    // The close request can no longer reach anyone. Disconnect has to swallow that failure, since
    // the application could do nothing useful with it, and still leave the connection marked as
    // not connected.
    EXPECT_NO_THROW(connection->Disconnect());
    EXPECT_FALSE(connection->IsConnected());

    // Kept for its address only. The next connect replaces the client, so this pointer must not be
    // dereferenced after it.
    const IQNAvaticaClient* old = connection->GetClient();
    connection->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", second.PortText()}}));
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_NE(connection->GetClient(), old);
    // A failed connect keeps the client and the flag it had.
    const IQNAvaticaClient* current = connection->GetClient();
    // The request lacks Host, a required setting, so the connect throws. The two checks after it
    // show that the working client is given up only once a new one has connected.
    EXPECT_TRUE(FailureOf([&] { connection->Connect(Settings({{u"Port", second.PortText()}})); }).thrown);
    EXPECT_EQ(connection->GetClient(), current);
    EXPECT_TRUE(connection->IsConnected());
}

// A listening socket whose peer never hears an answer. Full: its queue is filled, so further TCP
// handshakes go unanswered. Otherwise the kernel takes connections and no HTTP answer follows.
class SilentListener
{
public:
    // Binds to port 0 on the loopback address, so the kernel picks a free port and tests running
    // in parallel do not collide. The full form listens with a backlog of 0 and then fills the
    // queue itself; the other form leaves room for 8 connections, which nobody ever accepts.
    explicit SilentListener(bool full = true)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The order is fixed: getsockname can report the chosen port only after bind. ADD_FAILURE
        // is used because the ASSERT macros return from the function and so cannot be used in a
        // constructor.
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, full ? 0 : 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            ADD_FAILURE() << "no listening socket";
        }
        m_port = ntohs(address.sin_port);
        // The loop condition includes the flag, so the form that is not full opens no fillers.
        for (int i = 0; full && i < 3; ++i)
        {
            // Non-blocking, because a connect to a full queue would otherwise hang the test
            // itself. The result of connect is not looked at: a connect in progress returns an
            // error at once, and that is the normal case here.
            const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            m_fillers.push_back(filler);
        }
    }
    ~SilentListener()
    {
        // The fillers stay open for the life of the listener, as closing them earlier could free
        // places in the queue.
        for (const int filler : m_fillers)
        {
            close(filler);
        }
        close(m_listener);
    }
    std::string PortText() const { return std::to_string(m_port); }

private:
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_fillers;
};

// Covers the earliest point at which a connect can hang, the TCP handshake, which the filled queue
// leaves unanswered.
TEST_F(DriverObjects, TheLoginTimeoutEndsAConnectToAServerThatNeverAnswers)
{
    SilentListener silent;
    std::unique_ptr<QNConnection> connection = NewConnection();
    // Both limits are set before Connect and lie far apart, 1 s against 7 s, so the time waited
    // shows which of them ended the attempt.
    connection->SetProperty(DSI::kConnLoginTimeout, Support::MakeNewUInt32AttributeData(1));
    connection->SetProperty(DSI::kConnConnectionTimeout, Support::MakeNewUInt32AttributeData(7));
    const auto start = std::chrono::steady_clock::now();
    const Failure failure =
        FailureOf([&] { connection->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", silent.PortText()}})); });
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(failure.thrown);
    EXPECT_EQ(failure.sqlState, "HYT00") << failure.key;
    // One login timeout for the whole connect, far below the connection timeout of the exchanges.
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_FALSE(connection->IsConnected());
    // The properties set on the connection must also have reached the driver's own settings, each
    // in its own field.
    EXPECT_EQ(connection->GetSettings().LoginTimeout, 1u);
    EXPECT_EQ(connection->GetSettings().ConnectionTimeout, 7u);
    // The application's values stay readable after the driver sets its own properties.
    EXPECT_EQ(connection->GetProperty(DSI::kConnLoginTimeout)->GetUInt32Value(), 1u);
}

// Covers the later points at which a connect can hang: after the TCP handshake, and after the
// first answered request. Both must fail as one login timeout that names its limit and its target.
TEST_F(DriverObjects, TheLoginTimeoutBoundsTheWholeConnectWhateverHoldsItUp)
{
    SilentListener acceptsOnly(false);
    // Three dialects give the connect several attempts. With a fresh 2 s for each, three attempts
    // could take 6 s, which the 3.5 s limit below would catch; one shared budget ends near 2 s.
    QueryServerProcess slow({"--dialects", "protobuf,json15,json13"});
    // Lasts for every sync, because a fault that is used up by the first attempt would let a later
    // one succeed. The 8 s delay is well above the 2 s login timeout.
    AddFault(slow, "delay=8,request=connectionSync,count=always");
    const struct
    {
        const char* what;
        std::string port;
    } cases[] = {
        {"a socket that takes the connection and never answers", acceptsOnly.PortText()},
        {"a server that answers the open and then waits", slow.PortText()},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<QNConnection> connection = NewConnection();
        connection->SetProperty(DSI::kConnLoginTimeout, Support::MakeNewUInt32AttributeData(2));
        const auto start = std::chrono::steady_clock::now();
        const Failure failure =
            FailureOf([&] { connection->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", c.port}})); });
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(failure.sqlState, "HYT00") << c.what << " " << failure.key;
        // It says that the login timeout ran out, and where the driver was connecting to.
        EXPECT_EQ(failure.key, "QNLoginTimedOut") << c.what;
        // An ASSERT, as the lines below index the list and take an iterator past its first
        // element.
        ASSERT_EQ(failure.parameters.size(), 4u) << c.what;
        // The first parameter is the underlying error text, whose wording varies, so it is only
        // searched for "timed out" below. The other three are compared exactly: the limit in
        // seconds, the host and the port.
        EXPECT_EQ(std::vector<std::string>(failure.parameters.begin() + 1, failure.parameters.end()),
                  (std::vector<std::string>{"2", "127.0.0.1", c.port}))
            << c.what;
        EXPECT_NE(failure.parameters[0].find("timed out"), std::string::npos)
            << c.what << ": " << failure.parameters[0];
        // The dialects tried after the first one share its budget instead of starting afresh.
        EXPECT_LT(waited, std::chrono::milliseconds(3500)) << c.what;
        EXPECT_FALSE(connection->IsConnected()) << c.what;
    }
}

// Separates two families of failure: a connect that never came about (08001, or 08004 when the
// server answered with an error) and a link lost after a good connect (08S01).
TEST_F(DriverObjects, AServerOutOfReachCannotBeConnectedToWhileOtherFailuresKeepTheirStates)
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Binding without listening is enough to be given a free port number. Once the socket is
    // closed, a connect to that port is refused at once instead of timing out.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string closedPort = std::to_string(ntohs(address.sin_port));
    close(probe); // nothing listens there now
    QueryServerProcess failing({"--dialects", "protobuf"});
    // Names no request kind, so it is not limited to one, and it lasts for as many requests as the
    // connect sends.
    AddFault(failing, "status=500,count=always");
    // The .invalid domain is reserved and never resolves, so the second row needs no network to
    // fail.
    const struct
    {
        const char* host;
        std::string port;
        const char* sqlState;
    } cases[] = {
        {"127.0.0.1", closedPort, "08001"},       // refused
        {"no-such-host.invalid", "8765", "08001"}, // not resolved
        {"127.0.0.1", failing.PortText(), "08004"}, // the server's error answer refuses the connection
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<QNConnection> connection = NewConnection();
        const Failure failure =
            FailureOf([&] { connection->Connect(Settings({{u"Host", c.host}, {u"Port", c.port}})); });
        EXPECT_EQ(failure.sqlState, c.sqlState) << c.host << ":" << c.port << " " << failure.key;
    }
    // A server lost after the connect is a lost link (a pool drops the connection), not a connect
    // that could not be made.
    QueryServerProcess lost({"--dialects", "protobuf"});
    std::unique_ptr<QNConnection> connection = NewConnection();
    connection->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", lost.PortText()}}));
    lost.Kill();
    // Calls the client directly, since the loss shows only when something is exchanged with the
    // server.
    const Failure failure = FailureOf([&] { connection->GetClient()->ConnectionSync({}); });
    EXPECT_EQ(failure.key, "QNCommunicationLinkFailure");
    EXPECT_EQ(failure.sqlState, "08S01");
}

// SQL_ATTR_CONNECTION_DEAD, as the ODBC layer (and a pool through it) reads it.
bool IsDead(const DSI::IConnection& connection)
{
    // Reads the property anew on each call, so a loop that polls it sees a loss found by the
    // keep-alive thread.
    return connection.GetProperty(DSI::kConnConnectionDead)->GetUInt32Value() == SQL_CD_TRUE;
}

// Kills the server and starts another on its port with the same options.
void Restart(std::unique_ptr<QueryServerProcess>& server, const std::vector<std::string>& options)
{
    // The port is read from the old process before that object is replaced below.
    std::vector<std::string> samePort{"--port", server->PortText()};
    samePort.insert(samePort.end(), options.begin(), options.end());
    // The old process has to be gone first, or the new one could not bind the same port.
    server->Kill();
    server = std::make_unique<QueryServerProcess>(samePort);
}

// Runs four events against three dialects, twelve scenarios, each with its own server and
// connection. Each one connects, causes the event, compares the dead flag, disconnects, checks
// what the server received, and connects again to find the flag cleared and the table readable.
TEST_F(DriverObjects, AConnectionIsDeadFromTheExchangeThatFindsItLostUntilItConnectsAgain)
{
    enum class Event
    {
        kStatementError,
        kServerKilled,     // and started again after the failed query
        kServerRestarted,  // found by a query
        kRestartKeptAlive, // found by the keep-alive thread, the application doing nothing
    };
    for (const char* dialect : {"protobuf", "json15", "json13"})
    {
        // JSON 1.3 has no openConnection: a restarted server takes its connection's name anew,
        // and it has no keep-alive thread.
        const bool json13 = std::string(dialect) == "json13";
        // The dead column is worked out per dialect: after a plain restart a JSON 1.3 connection
        // goes on working and stays alive, while the other two lose theirs. A killed server counts
        // as a loss in all three, and a statement error in none.
        const struct
        {
            const char* name;
            Event event;
            bool dead;
        } cases[] = {
            {"statement error", Event::kStatementError, false},
            {"server killed", Event::kServerKilled, true},
            {"server restarted", Event::kServerRestarted, !json13},
            {"restart found by the keep-alive", Event::kRestartKeptAlive, !json13},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(dialect) + ": " + c.name);
            // The SQL script is part of the options, so a restarted server has the same table T
            // with its one row, and the last query returns "1" from the new process as well.
            const std::vector<std::string> options{"--dialects", dialect, "--sql",
                                                   "CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1)"};
            auto server = std::make_unique<QueryServerProcess>(options);
            // A function rather than a value, so the second connect asks the server that is
            // current by then for its port.
            const auto settings = [&]
            {
                return Settings({{u"Host", "127.0.0.1"},
                                 {u"Port", server->PortText()},
                                 {u"ConnectionSyncInterval", c.event == Event::kRestartKeptAlive ? "1" : "300"}});
            };
            std::unique_ptr<QNConnection> connection = NewConnection();
            connection->Connect(settings());
            // Holds only until the next Connect, which may replace the client; the last check
            // fetches the client again for that reason.
            IQNAvaticaClient& client = *connection->GetClient();
            EXPECT_FALSE(IsDead(*connection));

            switch (c.event)
            {
            case Event::kStatementError:
                EXPECT_EQ(FailureOf([&] { QueryOn(client, "SELECT * FROM NOSUCH"); }).key, "QNServerError");
                break;
            case Event::kServerKilled:
                server->Kill();
                EXPECT_EQ(FailureOf([&] { QueryOn(client, "SELECT ID FROM T"); }).sqlState, "08S01");
                EXPECT_TRUE(IsDead(*connection));
                // Dead it stays, even where the server takes the connection again.
                Restart(server, options);
                // The outcome is ignored on purpose. Whether or not the query gets through, only
                // the flag counts, and it is compared after the switch.
                FailureOf([&] { QueryOn(client, "SELECT ID FROM T"); });
                break;
            case Event::kServerRestarted:
            {
                Restart(server, options);
                const Failure failure = FailureOf([&] { QueryOn(client, "SELECT ID FROM T"); });
                // Success becomes the word "rows", so both outcomes fit one comparison: JSON 1.3
                // gets its rows from the new server, the others get 08S01.
                EXPECT_EQ(failure.thrown ? failure.sqlState : "rows", json13 ? "rows" : "08S01");
                break;
            }
            case Event::kRestartKeptAlive:
            {
                Restart(server, options);
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
                // Polls for up to 6 s, enough for several syncs at 1 s. Where no loss is expected,
                // the first condition skips the wait, so the JSON 1.3 case does not spend the 6 s.
                while (c.dead && !IsDead(*connection) && std::chrono::steady_clock::now() < until)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                break;
            }
            }
            EXPECT_EQ(IsDead(*connection), c.dead);

            // A dead connection's disconnect sends nothing and waits for nothing; a live one closes.
            ClearJournal(*server);
            if (c.dead)
            {
                // If a dead connection did send a close, it would be held for 30 s and the
                // disconnect would miss the 3 s limit. Sending is thus caught both by time and by
                // the count of requests.
                AddFault(*server, "delay=30,request=closeStatement,count=always");
                AddFault(*server, "delay=30,request=closeConnection,count=always");
            }
            const auto started = std::chrono::steady_clock::now();
            connection->Disconnect();
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
            const std::vector<std::string> kinds = ReceivedKinds(*server);
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "closeConnection"), c.dead ? 0 : 1);

            // A new connect is a new connection.
            Control(*server, R"({"action":"clear-faults"})");
            connection->Connect(settings());
            EXPECT_FALSE(IsDead(*connection));
            EXPECT_EQ(QueryOn(*connection->GetClient(), "SELECT ID FROM T"), std::vector<std::string>{"1"});
        }
    }
}

// The limit is set on an open connection, so it must reach the client already in use and not just
// the settings of a later connect. The server waits 8 s and the limit is 1 s, so ending within 5 s
// proves that the limit took effect.
TEST_F(DriverObjects, AConnectionTimeoutSetAfterConnectingBoundsTheNextExchanges)
{
    QueryServerProcess server({"--dialects", "protobuf"});
    std::unique_ptr<QNConnection> connection = NewConnection();
    connection->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", server.PortText()}}));
    connection->SetProperty(DSI::kConnConnectionTimeout, Support::MakeNewUInt32AttributeData(1));
    AddFault(server, "delay=8,request=connectionSync");
    const auto start = std::chrono::steady_clock::now();
    const Failure failure = FailureOf([&] { connection->GetClient()->ConnectionSync({}); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // This timeout has its own state, HYT01, apart from the HYT00 of the login timeout.
    EXPECT_EQ(failure.key, "QNRequestTimedOut");
    EXPECT_EQ(failure.sqlState, "HYT01");
    // A reset of the attributes takes the limit away again.
    connection->Reset();
    EXPECT_EQ(connection->GetSettings().ConnectionTimeout, 0u);
}

// Works without any server: browse-connect only compares the given settings with the required
// ones.
TEST_F(DriverObjects, BrowseConnectReportsTheMissingSettingsAndThePromptIsCancelled)
{
    std::unique_ptr<QNConnection> connection = NewConnection();
    DSI::ConnSettingResponseMap missing;
    connection->UpdateConnectionSettings(Settings({{u"AuthMech", "1"}}), missing);
    // Mechanism 1 makes UID required in addition to Host, while HTTPPath is optional and so is not
    // listed.
    EXPECT_EQ(missing.count(orvane_wstring(u"Host")), 1u);
    EXPECT_EQ(missing.count(orvane_wstring(u"UID")), 1u);
    EXPECT_EQ(missing.count(orvane_wstring(u"HTTPPath")), 0u);
    DSI::ConnSettingRequestMap settings = Settings({{u"Host", "h"}});
    // The false result means cancelled, and the request map must come back with just the Host
    // entry it went in with.
    EXPECT_FALSE(connection->PromptDialog(missing, settings, nullptr, true));
    EXPECT_EQ(settings.size(), 1u);
    // Without a connected client there is no statement.
    EXPECT_EQ(FailureOf([&] { connection->CreateStatement(); }).key, "QNNotConnected");
}
// A driver configured through its registry key: its log at debug level, the message files of the build.
class ConfiguredDriver : public SettingsFixture
{
protected:
    void SetUp() override
    {
        // Settings and product information are kept for the process. Both are dropped first, so
        // the driver created in the test reads the file written here and not what an earlier test
        // left.
        Support::OrvaneSettingReader::Uninitialize();
        DriverSupport::DSProductHelper::ResetForTests();
        // The registry key becomes a section of an ini file in the fixture's own directory. The
        // log path points there too, so each test finds only its own logs.
        m_directory.Write("user.ini", "[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nLogLevel=5\nLogPath=" +
                                          m_directory.File("logs") + "\n");
    }
    void TearDown() override
    {
        DriverSupport::DSProductHelper::ResetForTests();
        SettingsFixture::TearDown();
    }

    // The connection logs written, by name.
    std::map<std::string, std::string> ConnectionLogFiles()
    {
        std::map<std::string, std::string> files;
        // Without an error code argument the iterator throws if the directory does not exist, so a
        // driver that wrote no logs fails the test here.
        for (const auto& entry : std::filesystem::directory_iterator(m_directory.File("logs")))
        {
            const std::string name = entry.path().filename().string();
            // Keeps only the connections' logs; a log with another name, such as the driver's own,
            // is passed over.
            if (name.find("_connection_") != std::string::npos)
            {
                files[name] = m_directory.Read("logs/" + name);
            }
        }
        return files;
    }

    TypedDataScope m_typed;
};

// Opens two connections and ends one normally and one after its server is gone, then checks the
// files they left: names, numbering, permissions and content. The inner block destroys the driver
// objects first, so the logs are finished before they are read.
TEST_F(ConfiguredDriver, EachConnectionLogsToAFileOfItsOwnThatOnlyItsOwnerReads)
{
    QueryServerProcess server({"--dialects", "protobuf"});
    {
        const void* module = nullptr;
        std::unique_ptr<DSI::IDriver> driver = CreateDriver(module);
        std::unique_ptr<DSI::IEnvironment> environment = driver->CreateEnvironment();
        std::unique_ptr<DSI::IConnection> first = environment->CreateConnection();
        std::unique_ptr<DSI::IConnection> second = environment->CreateConnection();
        // No authentication needs this password. It is there so that the last check can show it
        // appears in neither log.
        first->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", server.PortText()}, {u"PWD", "hidden"}}));
        second->Connect(Settings({{u"Host", "127.0.0.1"}, {u"Port", server.PortText()}, {u"CurlDebugLogging", "0"}}));
        // A log at debug level shows every exchange.
        EXPECT_TRUE(static_cast<QNConnection&>(*second).GetSettings().CurlDebugLogging);
        // The order decides what is logged: the second connection closes against a live server,
        // then the server is killed, and the first connection's disconnect has to report its link
        // as already lost.
        second->Disconnect();
        server.Kill();
        EXPECT_NO_THROW(first->Disconnect());
    }
    const std::map<std::string, std::string> files = ConnectionLogFiles();
    // An ASSERT, because two numbers are indexed below.
    ASSERT_EQ(files.size(), 2u);
    // The process id in the name: another process's connection 0 writes a file of its own.
    const std::string prefix = "OrvaneQuillonDriver_connection_" + std::to_string(::getpid()) + "_";
    for (const auto& [name, text] : files)
    {
        EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
    }
    // Consecutive numbers: the counter is the process's.
    std::vector<unsigned long> numbers;
    for (const auto& [name, text] : files)
    {
        // Takes the digits between the last underscore and a four-character ending. For a name
        // that ends in "_12.log", at points to the 1, and the length comes to six minus four,
        // which is 2, so the number is 12.
        const std::size_t at = name.rfind('_') + 1;
        numbers.push_back(std::stoul(name.substr(at, name.size() - at - 4)));
        struct stat status{};
        ASSERT_EQ(::stat(m_directory.File("logs/" + name).c_str(), &status), 0);
        // The mask leaves only the permission bits. 0600 lets the owner read and write and gives
        // group and others nothing.
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }
    // Both directions are tried because the map sorts by name, not by number: with 9 and 10, the
    // name with "10" comes first, so numbers[0] is 10 and numbers[1] is 9.
    EXPECT_EQ(numbers[0] + 1 == numbers[1] || numbers[1] + 1 == numbers[0], true);
    // The texts are joined, as the checks below do not depend on which connection wrote which
    // line.
    std::string all;
    for (const auto& [name, text] : files)
    {
        all += text;
    }
    EXPECT_NE(all.find("loaded the 64-bit driver."), std::string::npos);
    EXPECT_NE(all.find("Connection already lost: "), std::string::npos);
    EXPECT_EQ(all.find("hidden"), std::string::npos);
}

TEST_F(ConfiguredDriver, MessagesOfTheDriverAndItsSupportLayerCarryTheVendor)
{
    const void* module = nullptr;
    std::unique_ptr<DSI::IDriver> driver = CreateDriver(module);
    for (const auto& [key, component] : {std::pair{u"QNNotConnected", 101}, std::pair{u"DSOpenSSLError", 110}})
    {
        orvane_wstring text;
        driver->GetMessageSource()->LoadMessage("en-US", orvane_wstring(key), component, text);
        // A search that may match only at position 0, so it tests for a prefix.
        EXPECT_EQ(text.GetAsUTF8().rfind("[Orvane]", 0), 0u) << text.GetAsUTF8();
        // "[Orvane]" alone has 8 characters, so more than 12 shows that real text follows the
        // prefix and the lookup did not return just the vendor.
        EXPECT_GT(text.GetLength(), 12);
    }
}
// Writes an encrypted product file, has the product helper load it, and creates a driver that must
// then report the names in the file. The second round leaves the version blank and must fall back
// to the default passed to SetProductInfo.
TEST_F(ConfiguredDriver, AProductFileRenamesTheDriverAndItsVendor)
{
    const DriverSupport::DSCipherKey key =
        *DriverSupport::MakeCipherKey("0123456789abcdefghijklmnopqrstuv", "00112233aabbccdd");
    // A name of its own: parallel test processes share the directory.
    const std::string fileName = "vazedez-" + std::to_string(::getpid()) + ".did";
    // The file has to lie in the module's directory, because SetProductInfo is given only its
    // name.
    const std::string path = DriverSupport::DSProductHelper::GetModuleDirectoryBytes() + fileName;
    const struct
    {
        const char* version;
        const char* reported;
    } cases[] = {{"2.5", "2.5"}, {"", "1.0.8.1011"}};
    for (const auto& c : cases)
    {
        // Drops what the previous round loaded; without it the second round could report the first
        // round's version. The key is set again after the reset and before the file is loaded.
        DriverSupport::DSProductHelper::ResetForTests();
        DriverSupport::DSProductHelper::SetProductKey(key);
        const std::string xml = std::string("<product><vendor-name>Acme</vendor-name><driver-name>Acme Driver"
                                            "</driver-name><version-number>") +
                                c.version + "</version-number></product>";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when SetProductInfo reads it. Opening it again in the second round replaces the old
        // content.
        std::ofstream(path, std::ios::binary)
            << DriverSupport::EncryptAes256Cbc(xml, key, DriverSupport::kProductKeyIterations);
        const orvane_wstring ini(u".Quillon.ini");
        DriverSupport::DSProductHelper::SetProductInfo(orvane_wstring(fileName), orvane_wstring(u"Orvane Quillon Driver"),
                                                       orvane_wstring(kDefaultDriverVersion), &ini,
                                                       orvane_wstring(u"Orvane"));
        // Created only after the product information is in place, which its name, version and
        // message prefix are taken from.
        QNDriver driver;
        EXPECT_EQ(driver.GetProperty(DSI::kDriverName)->GetWStringValue().GetAsUTF8(), "Acme Driver");
        EXPECT_EQ(driver.GetProperty(DSI::kDriverVersion)->GetWStringValue().GetAsUTF8(), c.reported);
        orvane_wstring text;
        driver.GetMessageSource()->LoadMessage("en-US", orvane_wstring(u"QNNotConnected"), kVazedezComponent, text);
        // The vendor in the file wins over the "Orvane" given as the default above.
        EXPECT_EQ(text.GetAsUTF8().rfind("[Acme]", 0), 0u) << text.GetAsUTF8();
    }
    std::filesystem::remove(path);
}

TEST(DriverStartUp, TheSharedStartUpMakesTheVazedezDriverWithItsEncodings)
{
    // The start-up sets process-wide encodings; the other tests of this process keep theirs.
    const Support::EncodingType narrow = Support::TypedDataGlobals::GetNarrowSqlEncoding();
    const Support::EncodingType wide = Support::TypedDataGlobals::GetWideSqlEncoding();
    const Support::EncodingType ansi = orvane_wstring::GetAnsiEncoding();
    const Support::EncodingType manager = orvane_wstring::GetDriverManagerEncoding();
    // The factory has to be set before Initialize, which uses it to make the driver.
    DSI::SharedSingletonManager::SetDriverFactory(&CreateDriver);
    DSI::SharedSingletonManager::Initialize();
    const DSI::IDriver* driver = DSI::SharedSingletonManager::GetDriver();
    EXPECT_NE(dynamic_cast<const QNDriver*>(driver), nullptr);
    // Catalog columns and parameters take the type information's names, parameters by the type
    // they travel as; a type the server has no name for keeps the standard one.
    const std::tuple<std::int16_t, bool, const char*> names[] = {
        {SQL_WVARCHAR, false, "WVARCHAR"},        {SQL_INTEGER, true, "UNSIGNED_INT"},
        {SQL_NUMERIC, false, "DECIMAL"},          {SQL_LONGVARCHAR, false, "VARCHAR"},
        {SQL_TYPE_TIMESTAMP, false, "TIMESTAMP"},
    };
    // For example, SQL_INTEGER marked unsigned gives UNSIGNED_INT, and SQL_LONGVARCHAR gives plain
    // VARCHAR.
    for (const auto& [type, isUnsigned, name] : names)
    {
        EXPECT_EQ(driver->GetDataSourceTypeName(type, isUnsigned).GetAsUTF8(), name) << type;
    }
    // A null string, not an empty one, tells the framework that the driver has no name of its own
    // for the type.
    EXPECT_TRUE(driver->GetDataSourceTypeName(SQL_GUID, false).IsNull());
    EXPECT_EQ(DSI::SharedSingletonManager::GetDatabaseCharEncoding(), Support::kEncUtf8);
    EXPECT_EQ(DSI::SharedSingletonManager::GetDatabaseWCharEncoding(), Support::kEncUtf8);
    // The driver belongs to the manager, so the pointer above must not be used from here on. The
    // factory is cleared only after the shut-down.
    DSI::SharedSingletonManager::Uninitialize();
    DSI::SharedSingletonManager::SetDriverFactory(nullptr);
    DriverSupport::DSProductHelper::ResetForTests();
    Support::TypedDataGlobals::SetSqlTypeEncodings(narrow, wide);
    orvane_wstring::InitializeAnsiEncoding(ansi);
    orvane_wstring::SetDriverManagerEncoding(manager);
}

TEST(DriverStartUp, LibcurlStartsWithTheDriverBeforeAnyConnection)
{
    // The child runs this test alone in a new process, where nothing has started libcurl yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 2 means libcurl was already running before the
    // driver started, so the test would prove nothing; 3 means the start-up did not start it; 0 is
    // the pass. The state is read before Uninitialize, which could change it.
    EXPECT_EXIT(
        {
            if (DriverSupport::IsCurlInitialized())
            {
                std::exit(2);
            }
            DSI::SharedSingletonManager::SetDriverFactory(&CreateDriver);
            DSI::SharedSingletonManager::Initialize();
            const bool started = DriverSupport::IsCurlInitialized();
            DSI::SharedSingletonManager::Uninitialize();
            std::exit(started ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
