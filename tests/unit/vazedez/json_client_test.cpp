// The JSON 1.5 and JSON 1.3 clients against the local query server limited to their dialect:
// the connect sequence and the exact members of each request, parameters of every type (one
// execute per set, decimals as exact numbers, a value with a line break in the 1.3 header),
// fetching over many frames from the running 64-bit position, catalog answers, the server's
// errors, a lost connection reported by the close, and the 1.3 retry with bare values.
#include "ClientTestSupport.h"
#include "VazedezTestSupport.h"
#include "dsi/results/DSIResults.h"
#include "vazedez/client/QNAvatica13JSONClient.h"
#include "vazedez/client/QNAvatica15JSONClient.h"
#include "vazedez/client/QNAvaticaJSONExecutionContext.h"
#include "vazedez/client/QNParameterSetExecution.h"

#include <set>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
// One test parameter per dialect. The same test bodies run against both clients, and Is13() picks
// the expectations that differ.
struct JsonDialect
{
    // Becomes the suffix of the test names through DialectName, so it may hold only letters,
    // digits and underscores and has to differ between the dialects.
    const char* name;
    const char* server;
    bool is13;
};

const JsonDialect kJson15{"Json15", "json15", false};
const JsonDialect kJson13{"Json13", "json13", true};

// Builds the server's command line with the dialect's option first, then whatever a derived
// fixture adds. JsonFetch under Json13 gives --dialects json13 --speed-rows 2500.
std::vector<std::string> ServerOptions(const JsonDialect& dialect, std::vector<std::string> extra)
{
    std::vector<std::string> options{"--dialects", dialect.server};
    options.insert(options.end(), extra.begin(), extra.end());
    return options;
}

// The names come back as a set, so the order of the members does not matter to a comparison, while
// a missing or an additional one fails it. The value has to be an object, since GetObject asserts
// that.
std::set<std::string> MembersOf(const rapidjson::Value& object)
{
    std::set<std::string> members;
    for (const auto& member : object.GetObject())
    {
        members.insert(member.name.GetString());
    }
    return members;
}

// GoogleTest makes a new fixture for each test, so each has its own server, settings and journal.
// There is no client until the test calls Connect(); Prepared and Query dereference m_client and
// must come after it.
class JsonClient : public testing::TestWithParam<JsonDialect>
{
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() works here.
    // m_settings is made from m_server and has to stay declared after it, because members are
    // initialized in declaration order.
    explicit JsonClient(std::vector<std::string> extra = {})
        : m_server(ServerOptions(GetParam(), std::move(extra))), m_settings(SettingsFor(m_server))
    {
    }

    bool Is13() const { return GetParam().is13; }

    QNAvaticaJSONClient& Connect()
    {
        // The client is stored before it connects. When its Connect throws, m_client still holds
        // it, and a test can check the state the failure left behind. Another call replaces the
        // earlier client.
        if (Is13())
        {
            m_client = std::make_unique<QNAvatica13JSONClient>(m_settings, m_logger);
        }
        else
        {
            m_client = std::make_unique<QNAvatica15JSONClient>(m_settings, m_logger);
        }
        m_client->Connect();
        return *m_client;
    }

    // Goes to the server by its control action, not through the client, so it also works before
    // Connect(). The text is put into the JSON unescaped and must not contain double quotes,
    // backslashes or line breaks.
    void Sql(const std::string& sql) { Control(m_server, "{\"action\":\"sql\",\"sql\":\"" + sql + "\"}"); }

    std::unique_ptr<QNAvaticaExecutionContext> Prepared(const std::string& sql)
    {
        return PreparedOn(*m_client, sql);
    }
    std::vector<std::string> Query(const std::string& sql) { return QueryOn(*m_client, sql); }

    // A request sent beside the client, on a transport of its own, in the dialect's way.
    void SendRaw(const std::string& request)
    {
        // With a RESTAction of its own the request bypasses m_client, which therefore still
        // believes in the statement or connection that the server is told to close.
        RESTAction rest(m_settings, m_logger);
        std::vector<std::string> headers = BuildDefaultHttpHeaders();
        RequestBody body{request.data(), request.size(), 0};
        if (Is13())
        {
            // The request is copied into the header line as it is, so it must not contain a line
            // break. The body is then reset so that the request is not sent twice.
            headers.push_back("request: " + request);
            body = RequestBody{};
        }
        std::string answer;
        rest.Post(kAvaticaContentType, kAvaticaAccept, "/", headers, answer, body);
    }

    // The requests of the kind that carry (or lack) "parameterValues".
    std::vector<ReceivedRequest> Requests(const std::string& kind, bool withParameterValues)
    {
        // Under JSON 1.3 a fetch either runs a statement or only brings further rows. The presence
        // of parameterValues tells the two apart, and an empty list counts as present.
        std::vector<ReceivedRequest> kept;
        for (ReceivedRequest& request : ReceivedRequests(m_server, kind))
        {
            if (request.Has("parameterValues") == withParameterValues)
            {
                kept.push_back(std::move(request));
            }
        }
        return kept;
    }

    // What executes a prepared statement in the dialect.
    std::vector<ReceivedRequest> Executions() { return Is13() ? Requests("fetch", true) : Requests("execute", true); }

    // Declared first, so it is set up before the other members and torn down after them.
    TypedDataScope m_typedData;
    QueryServerProcess m_server;
    QNConnectionSettings m_settings;
    CapturingLogger m_logger;
    // Declared last and therefore destroyed first, while the server, the settings and the logger
    // it was given still exist. A client that is still connected can need them for its close.
    std::unique_ptr<QNAvaticaJSONClient> m_client;
};

// GoogleTest appends this to the test name, so a failure shows Json15 or Json13 in place of an
// index.
std::string DialectName(const testing::TestParamInfo<JsonDialect>& info)
{
    return info.param.name;
}

TEST_P(JsonClient, ConnectSyncsReadsTheTableTypesAndSendsOnlyTheMembersOfEachRequest)
{
    QNAvaticaJSONClient& client = Connect();
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.GetConnectionId().size(), 36u);
    EXPECT_EQ(m_settings.IsJson13Dialect, Is13());
    // Reading the table types uses a server statement, which is why a closeStatement ends the
    // sequence. Under JSON 1.3 the sync is already the first request.
    const std::vector<std::string> expected =
        Is13() ? std::vector<std::string>{"connectionSync", "getTableTypes", "closeStatement"}
               : std::vector<std::string>{"openConnection", "connectionSync", "getTableTypes", "closeStatement"};
    EXPECT_EQ(ReceivedKinds(m_server), expected);

    const std::vector<ReceivedRequest> sync = ReceivedRequests(m_server, "connectionSync");
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(std::string((*sync[0].body)["connectionId"].GetString()), client.GetConnectionId());
    const rapidjson::Value& properties = (*sync[0].body)["connProps"];
    // An absent catalog and a null catalog are different answers here: the member has to be in
    // this set, and its value is then checked to be null.
    EXPECT_EQ(MembersOf(properties), (std::set<std::string>{"connProps", "autoCommit", "readOnly",
                                                            "transactionIsolation", "catalog", "schema", "dirty"}));
    EXPECT_EQ(std::string(properties["connProps"].GetString()), "connPropsImpl");
    EXPECT_TRUE(properties["autoCommit"].GetBool());
    EXPECT_FALSE(properties["readOnly"].GetBool());
    EXPECT_TRUE(properties["dirty"].GetBool());
    EXPECT_TRUE(properties["catalog"].IsNull());
    // Only the 1.5 dialect names the connection in catalog requests.
    const std::vector<ReceivedRequest> types = ReceivedRequests(m_server, "getTableTypes");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].Has("connectionId"), !Is13());
    if (Is13())
    {
        // The request travels in its header line, the body stays empty.
        const std::vector<JournalEntry> journal = Journal(m_server);
        // Asserted rather than expected, because back() on an empty journal would be undefined.
        // The last entry belongs to the latest request of the connect.
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back().headers.count("request"), 1u);
    }

    ExpectCloseEndsTheConnectionOnce(m_server, client);
}

TEST_P(JsonClient, AnswersThatAreNoJsonAnswerOfTheirKindFailTheConnect)
{
    // The fault has to hit the first request of the connect, and that depends on the dialect: JSON
    // 1.3 sends no openConnection, so a fault on it would never take effect there.
    const std::string first = Is13() ? "connectionSync" : "openConnection";
    for (const char* fault : {"garbage", "truncate"})
    {
        SCOPED_TRACE(fault);
        AddFault(m_server, std::string(fault) + ",request=" + first);
        EXPECT_EQ(FailureOf([&] { Connect(); }).key, "RapidJSONParseError");
        // Connect() stored the client before the exception left it, so it can still be asked. The
        // second fault gets a new client.
        EXPECT_FALSE(m_client->IsConnected());
    }
}

TEST_P(JsonClient, AConnectThatFailsAfterTheServerKnowsTheConnectionClosesIt)
{
    // By the time of getTableTypes the connection has been synced, and under JSON 1.5 opened as
    // well, so the server already holds something that has to be released.
    AddFault(m_server, "status=500,request=getTableTypes");
    EXPECT_EQ(FailureOf([&] { Connect(); }).key, "QNServerError");
    // m_client still owns the client at this point. The closing request therefore comes from the
    // failing Connect itself and not from a destructor.
    EXPECT_EQ(ReceivedKinds(m_server).back(), "closeConnection");
}
} // namespace


TEST_P(JsonClient, ParametersOfEveryTypeTravelTypedOneSetPerExecuteAndReadBackExactly)
{
    Sql(kAllTypesTable);
    Connect();
    DSI::DSIResults results;
    TestStatuses statuses;
    // A fatal assertion inside the helper leaves only the helper. The wrapper stops this test as
    // well, so it does not go on with rows that were never inserted.
    ASSERT_NO_FATAL_FAILURE(InsertAllTypesRows(*m_client, statuses, results));

    const std::vector<ReceivedRequest> executions = Executions();
    // One request for each of the two sets. The same split shows below in the two statuses and the
    // two results.
    ASSERT_EQ(executions.size(), 2u);
    for (const ReceivedRequest& execution : executions)
    {
        const rapidjson::Value& values = (*execution.body)["parameterValues"];
        // Asserted because values are read by position further down, as far as index 12.
        ASSERT_EQ(values.Size(), 14u);
        for (const auto& value : values.GetArray())
        {
            EXPECT_EQ(MembersOf(value), (std::set<std::string>{"type", "value"}));
        }
        // Only the 1.5 execute is compared member by member. Its JSON 1.3 counterpart is a fetch
        // and has another shape.
        if (!Is13())
        {
            EXPECT_EQ(MembersOf(*execution.body),
                      (std::set<std::string>{"request", "statementHandle", "parameterValues", "maxRowCount"}));
            EXPECT_EQ(execution.Number("maxRowCount"), 10000);
            EXPECT_TRUE((*execution.body)["statementHandle"]["signature"].IsObject());
        }
    }
    const rapidjson::Value& first = (*executions[0].body)["parameterValues"];
    EXPECT_EQ(std::string(first[4]["type"].GetString()), "NUMBER");
    // 12.5 has an exact binary form, so comparing the doubles for equality is reliable.
    EXPECT_EQ(first[4]["value"].GetDouble(), 12.5);
    EXPECT_EQ(std::string(first[12]["value"].GetString()), "AP8K");
    // A null keeps the type of its parameter.
    const rapidjson::Value& nulls = (*executions[1].body)["parameterValues"];
    EXPECT_EQ(std::string(nulls[1]["type"].GetString()), "LONG");
    EXPECT_TRUE(nulls[1]["value"].IsNull());
    // The keys are the zero-based positions of the sets, so a status filed under the wrong set
    // fails here even if its value is right.
    EXPECT_EQ(statuses.statuses, (std::map<std::uint64_t, std::int32_t>{{0, 0}, {1, 0}}));
    ASSERT_EQ(results.GetResultCount(), 2u);
    EXPECT_EQ(results.GetCurrentResult()->GetRowCount(), 1);

    ExpectAllTypesRowsStored([&](const std::string& sql) { return Query(sql); });
}

TEST_P(JsonClient, DecimalsKeepEveryDigitAndLineBreaksStayInsideTheirValue)
{
    Sql("CREATE TABLE X (K INTEGER, V VARCHAR(60))");
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> insert = Prepared("UPSERT INTO X VALUES (?, ?)");
    TestParamSetIter sets;
    // More digits than a double holds: the text column keeps the number as it arrived.
    sets.Add({FixedValue(SQL_INTEGER, std::int32_t{1}), DecimalValue("12345678901234567890.125")});
    // If the line break reached the 1.3 header line unescaped, the rest of the value would be read
    // as a header named X. Written as JSON escapes it stays within the one line.
    sets.Add({FixedValue(SQL_INTEGER, std::int32_t{2}), BytesValue(SQL_VARCHAR, "a\r\nX: y")});
    DSI::DSIResults results;
    ExecuteParameterSets(*m_client, *insert, &sets, nullptr, results);
    EXPECT_EQ(Query("SELECT V FROM X ORDER BY K"),
              (std::vector<std::string>{"12345678901234567890.125", "a\r\nX: y"}));
    for (const JournalEntry& entry : Journal(m_server))
    {
        // Checks that no request arrived with such a header. Under JSON 1.5 the parameters travel
        // in the body, so this matters for JSON 1.3.
        EXPECT_EQ(entry.headers.count("X"), 0u);
    }
}

TEST_P(JsonClient, StatementsWithoutParametersRunTheDialectsWay)
{
    Sql("CREATE TABLE P (K INTEGER)");
    Connect();
    // Drops the requests of the connect, so that the kinds compared below start with the first
    // prepare.
    ClearJournal(m_server);
    std::unique_ptr<QNAvaticaExecutionContext> insert = Prepared("UPSERT INTO P VALUES (3)");
    // The null stands for no parameter sets, which makes this a single execution.
    std::unique_ptr<DSI::IResult> count = m_client->Execute(*insert, nullptr);
    EXPECT_EQ(count->GetRowCount(), 1);
    EXPECT_EQ(Query("SELECT K FROM P"), (std::vector<std::string>{"3"}));
    // A 1.5 execute and a 1.3 fetch that runs a query carry an empty list; a 1.3 statement with a
    // row count and no parameters runs by prepareAndExecute.
    const std::vector<std::string> expected =
        Is13() ? std::vector<std::string>{"prepare", "prepareAndExecute", "prepare", "fetch"}
               : std::vector<std::string>{"prepare", "execute", "prepare", "execute"};
    std::vector<std::string> kinds;
    for (const std::string& kind : ReceivedKinds(m_server))
    {
        // Closes are left out because they are sent when contexts and results go away. The test is
        // about how statements run, not about when they are released.
        if (kind != "closeStatement")
        {
            kinds.push_back(kind);
        }
    }
    EXPECT_EQ(kinds, expected);
    const std::vector<ReceivedRequest> runs = Executions();
    // Under JSON 1.3 the insert ran by prepareAndExecute, which Executions() does not look for, so
    // only the query's fetch is left. Under JSON 1.5 both executes count. In either case the last
    // one is the query.
    ASSERT_EQ(runs.size(), Is13() ? 1u : 2u);
    EXPECT_EQ((*runs.back().body)["parameterValues"].Size(), 0u);
}

namespace
{
// Inherits the helpers but not the tests of JsonClient: a TEST_P belongs to the suite it names, so
// the large table is served only to the test below.
class JsonFetch : public JsonClient
{
protected:
    // Not a multiple of either block size used below, so a partial block always ends the rows.
    static constexpr int kRows = 2500;
    JsonFetch() : JsonClient({"--speed-rows", std::to_string(kRows)}) {}
};

TEST_P(JsonFetch, EveryRowArrivesOnceInOrderAndEachFetchAsksFromWhereTheRowsEnded)
{
    Connect();
    for (const std::uint32_t block : {7u, 1000u})
    {
        for (const bool doubleBuffer : {false, true})
        {
            SCOPED_TRACE(std::to_string(block) + (doubleBuffer ? " with prefetch" : ""));
            // Changed after Connect() on purpose: the client works with this settings object, so
            // one connection can serve the four combinations.
            m_settings.RowsFetchPerBlock = block;
            m_settings.EnableDoubleBuffer = doubleBuffer;
            ClearJournal(m_server);
            const std::vector<std::string> rows = Query("SELECT * FROM SPEED");
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
            for (int i = 0; i < kRows; ++i)
            {
                // The first column is the row's own number. Comparing it with the position shows a
                // row that is lost, repeated or out of order, also where a prefetched block is
                // joined on.
                ASSERT_EQ(rows[i].substr(0, rows[i].find('|')), std::to_string(i));
            }
            EXPECT_EQ(rows[3], "3|3|0.03|1.5|NULL|2020-01-04|2020-01-01 00:00:03.000000000|1");

            // An execute's first frame holds at most 100 rows; a 1.3 fetch that runs the
            // statement holds a block.
            const std::int64_t first = Is13() ? block : std::min<std::int64_t>(block, 100);
            const std::vector<ReceivedRequest> fetches = Requests("fetch", false);
            // The added one is the last, partial block, so the formula assumes that the rows left
            // do not divide evenly. With block 7 there are 2493 left: 356 full blocks and one row,
            // 357 fetches. With block 1000 JSON 1.5 has 2400 left and needs 3, JSON 1.3 has 1500
            // left and needs 2.
            ASSERT_EQ(fetches.size(), static_cast<std::size_t>((kRows - first) / block + 1));
            for (std::size_t k = 0; k < fetches.size(); ++k)
            {
                EXPECT_EQ(MembersOf(*fetches[k].body), (std::set<std::string>{"request", "connectionId", "statementId",
                                                                               "offset", "fetchMaxRowCount"}));
                // The offset goes on from the rows really received, not from a multiple of the
                // block. With block 1000 JSON 1.5 asks at 100, 1100 and 2100, JSON 1.3 at 1000 and
                // 2000.
                EXPECT_EQ(fetches[k].Number("offset"), first + static_cast<std::int64_t>(k) * block) << k;
                EXPECT_EQ(fetches[k].Number("fetchMaxRowCount"), block);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, JsonFetch, testing::Values(kJson15, kJson13), DialectName);
} // namespace

TEST_P(JsonClient, ServerErrorsKeepTheirMessageAndARealSqlStateOnly)
{
    ExpectServerErrorsKeepTheirMessageAndARealSqlStateOnly(m_server, Connect());
}

TEST_P(JsonClient, AClosedStatementIsMissingAndAConnectionTheServerForgotIsLost)
{
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> context = Prepared("SELECT 1");
    // The statement id is known only to the JSON context, so the general context is cast down.
    // Both dialects' clients are expected to hand out this type.
    const std::string id =
        std::to_string(static_cast<QNAvaticaJSONExecutionContext&>(*context).GetStatementId());
    SendRaw("{\"request\":\"closeStatement\",\"connectionId\":\"" + m_client->GetConnectionId() +
            "\",\"statementId\":" + id + "}");
    // The client still holds the statement as open, so it sends the execution and learns from the
    // server's answer that the statement is gone.
    EXPECT_EQ(FailureOf([&] { m_client->Execute(*context, nullptr); }).key, "QNStatementNotFound");
    if (Is13())
    {
        return; // a 1.3 server makes a connection it does not know when it is named
    }
    // This time the whole connection is closed behind the client's back, so that the next prepare
    // names one the server no longer knows.
    SendRaw("{\"request\":\"closeConnection\",\"connectionId\":\"" + m_client->GetConnectionId() + "\"}");
    const Failure lost = FailureOf([&] { Prepared("SELECT 1"); });
    EXPECT_EQ(lost.key, "QNConnectionLost");
    EXPECT_EQ(lost.sqlState, "08S01");
}

TEST_P(JsonClient, CatalogAnswersNameTheirColumnsByTagAndSendTheirRestrictions)
{
    Sql("CREATE TABLE CATALOGUED (A INTEGER, B VARCHAR(3))");
    Connect();
    ClearJournal(m_server);
    // The restriction under key 2 has to arrive as tableNamePattern, while the restrictions not
    // given are sent as null.
    std::unique_ptr<DSI::IResult> tables = m_client->GetTablesMetadata({{2, Support::orvane_wstring("CATALOGUED")}});
    const std::vector<ReceivedRequest> requests = ReceivedRequests(m_server, "getTables");
    ASSERT_EQ(requests.size(), 1u);
    const rapidjson::Value& body = *requests[0].body;
    EXPECT_EQ(std::string(body["tableNamePattern"].GetString()), "CATALOGUED");
    EXPECT_TRUE(body["catalog"].IsNull());
    EXPECT_TRUE(body["schemaPattern"].IsNull());
    EXPECT_TRUE(body["typeList"].IsNull());
    EXPECT_EQ(requests[0].Has("connectionId"), !Is13());

    const std::uint16_t name = m_client->GetColumnsMetadataResultColumnIndex(*tables, 2);
    const std::vector<std::string> rows = ReadRows(*tables);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("CATALOGUED"), std::string::npos);
    EXPECT_EQ(name, 2);

    std::unique_ptr<DSI::IResult> columns = m_client->GetColumnsMetadata({{2, Support::orvane_wstring("CATALOGUED")}});
    // One row for each of the columns A and B.
    EXPECT_EQ(ReadRows(*columns).size(), 2u);
    const std::vector<ReceivedRequest> columnRequests = ReceivedRequests(m_server, "getColumns");
    ASSERT_EQ(columnRequests.size(), 1u);
    EXPECT_TRUE((*columnRequests[0].body)["columnNamePattern"].IsNull());
    std::unique_ptr<DSI::IResult> everyTable = m_client->GetTablesMetadata({});
    // Without a restriction the table name is not null but the pattern that matches every name.
    // back() picks the latest getTables, as the journal also holds the first one.
    EXPECT_EQ(std::string((*ReceivedRequests(m_server, "getTables").back().body)["tableNamePattern"].GetString()), "%");

    // Their server statements close with them.
    ClearJournal(m_server);
    // Only these two results are released before the check. everyTable is still open, so its close
    // must not be in the journal yet.
    tables.reset();
    columns.reset();
    EXPECT_EQ(ReceivedKinds(m_server), (std::vector<std::string>{"closeStatement", "closeStatement"}));
}

TEST_P(JsonClient, ACancelFromAnotherThreadEndsAnExecuteTheServerIsSlowToAnswer)
{
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> context = Prepared("SELECT 1");
    // The delay has to hit the request that runs the query, which is a fetch under JSON 1.3. The
    // statement is prepared beforehand, so that only the execution waits.
    AddFault(m_server, std::string("delay=8,request=") + (Is13() ? "fetch" : "execute"));
    ExpectACancelEndsTheExecute(*m_client, *context);
}

TEST_P(JsonClient, AnUnreadableCloseStatementAnswerIsOnlyLogged)
{
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> context = Prepared("SELECT 1");
    AddFault(m_server, "garbage,request=closeStatement");
    // Destroying the context sends its closeStatement. An exception leaving a destructor would end
    // the program, so the failure may only reach the log.
    EXPECT_NO_THROW(context.reset());
    EXPECT_NE(m_logger.AllText().find("Error closing statement.\n JSON parse error: Invalid value."),
              std::string::npos);
    // The failed close concerns one statement, and the connection has to stay usable for others.
    EXPECT_EQ(Query("SELECT 2"), (std::vector<std::string>{"2"}));
}

TEST_P(JsonClient, AFailedCloseReportsTheTransportsErrorAndIsNotSentAgain)
{
    Connect();
    // From here on nothing answers, so the close below fails in the transport and not with an
    // error of the server.
    m_server.Kill();
    EXPECT_EQ(FailureOf([&] { m_client->CloseConnection(); }).key, "QNAvaticaAPIErr");
    // Closed all the same: neither a second close nor the destructor waits for the server again.
    EXPECT_FALSE(m_client->IsConnected());
    EXPECT_NO_THROW(m_client->CloseConnection());
    // The client refuses this by its own state, which is why the key differs from the transport
    // error above.
    EXPECT_EQ(FailureOf([&] { m_client->ConnectionSync({}); }).key, "QNNotConnected");
}

INSTANTIATE_TEST_SUITE_P(Dialects, JsonClient, testing::Values(kJson15, kJson13), DialectName);

namespace
{
// The server refuses parameters in their typed form, which forces the client onto its retry.
class Json13TypedValuesRejected : public JsonClient
{
protected:
    Json13TypedValuesRejected() : JsonClient({"--reject-typed-parameters"}) {}
};

TEST_P(Json13TypedValuesRejected, OneRetryWithBareValuesWhichTheConnectionKeeps)
{
    Sql("CREATE TABLE R (I INTEGER)");
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> insert = Prepared("UPSERT INTO R VALUES (?)");
    TestParamSetIter sets;
    sets.Add({FixedValue(SQL_INTEGER, std::int32_t{41})});
    sets.Add({FixedValue(SQL_INTEGER, std::int32_t{42})});
    DSI::DSIResults results;
    ExecuteParameterSets(*m_client, *insert, &sets, nullptr, results);
    // The client records the outcome in the settings it was given. Later executions look there, so
    // the refusal is paid for once per connection and not once per set.
    EXPECT_TRUE(m_settings.UseUntypedParameterValues);

    // Typed, refused, bare; then bare from the start.
    const std::vector<ReceivedRequest> executions = Executions();
    ASSERT_EQ(executions.size(), 3u);
    EXPECT_TRUE((*executions[0].body)["parameterValues"][0].IsObject());
    EXPECT_EQ((*executions[1].body)["parameterValues"][0].GetInt(), 41);
    EXPECT_EQ((*executions[2].body)["parameterValues"][0].GetInt(), 42);
    // 41 was sent twice but is stored once, because the refused execution left no row behind.
    EXPECT_EQ(Query("SELECT I FROM R ORDER BY I"), (std::vector<std::string>{"41", "42"}));
}

// Instantiated for JSON 1.3 alone, as the retry is expected of that dialect only.
INSTANTIATE_TEST_SUITE_P(Dialects, Json13TypedValuesRejected, testing::Values(kJson13), DialectName);
} // namespace
