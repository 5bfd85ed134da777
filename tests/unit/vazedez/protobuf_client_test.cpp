// The protobuf client against the local query server: the connect sequence and what ends it
// (garbage, truncated and foreign answers, a failure after the server opened the connection),
// prepare and execute with parameters of every type, one execute per parameter set, fetching
// over many frames with the offsets the server sees, catalog answers, and the server's errors
// in both shapes decoded into message, SQLSTATE and native code.
#include "ClientTestSupport.h"
#include "VazedezTestSupport.h"
#include "dsi/results/DSIResults.h"
#include "orvane/vazedez/requests.pb.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"
#include "vazedez/client/QNParameterSetExecution.h"
#include "vazedez/wire/QNProtobufAnswer.h"

#include <openssl/rand.h>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
class ProtobufClient : public ProtobufClientFixture
{
protected:
    ProtobufClient() : ProtobufClientFixture({"--dialects", "protobuf"}) {}

    std::unique_ptr<QNAvaticaExecutionContext> Prepared(const std::string& sql)
    {
        return PreparedOn(*m_client, sql);
    }
    std::vector<std::string> Query(const std::string& sql) { return QueryOn(*m_client, sql); }

    // A request sent beside the client, on a transport of its own.
    std::string SendRaw(const google::protobuf::MessageLite& request)
    {
        RESTAction rest(m_settings, m_logger);
        const std::string body = WrapRequest(request);
        std::string answer;
        try
        {
            rest.Post(kAvaticaContentType, kAvaticaAccept, "/", BuildDefaultHttpHeaders(), answer,
                      RequestBody{body.data(), body.size(), 0});
        }
        catch (const Support::ErrorException&)
        {
        }
        return answer;
    }
};

TEST_F(ProtobufClient, ConnectOpensSyncsReadsTheTableTypesAndClosesTheirStatement)
{
    QNAvaticaProtobufClient& client = Connect();
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.GetConnectionId().size(), 36u);
    EXPECT_EQ(ReceivedKinds(m_server),
              (std::vector<std::string>{"openConnection", "connectionSync", "getTableTypes", "closeStatement"}));
    const std::vector<ReceivedRequest> sync = ReceivedRequests(m_server, "connectionSync");
    const rapidjson::Value& properties = (*sync[0].body)["connProps"];
    EXPECT_TRUE(properties["isDirty"].GetBool());
    EXPECT_TRUE(properties["autoCommit"].GetBool());
    EXPECT_TRUE(properties["hasAutoCommit"].GetBool());
    EXPECT_TRUE(properties["hasReadOnly"].GetBool());
    EXPECT_FALSE(properties.HasMember("readOnly"));

    ExpectCloseEndsTheConnectionOnce(m_server, client);
}

TEST_F(ProtobufClient, AnswersThatAreNoProtobufAnswerFailTheConnect)
{
    for (const char* fault : {"garbage", "truncate"})
    {
        SCOPED_TRACE(fault);
        AddFault(m_server, std::string(fault) + ",request=openConnection");
        const Failure failure = FailureOf([&] { Connect(); });
        EXPECT_EQ(failure.key, "QNAvaticaProtobufResponseError");
        ASSERT_EQ(failure.parameters.size(), 2u);
        EXPECT_EQ(failure.parameters[0], "OpenConnectionRequest");
        // The bytes are described, never copied: printable text, at most about a kilobyte.
        EXPECT_LE(failure.parameters[1].size(), 1100u);
        for (const char c : failure.parameters[1])
        {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
        }
        EXPECT_FALSE(m_client->IsConnected());
    }
}

TEST_F(ProtobufClient, AServerOfAnotherDialectIsNoProtobufServerAndNoServerIsUnableToConnect)
{
    QueryServerProcess json({"--dialects", "json15"});
    QNConnectionSettings settings = SettingsFor(json);
    QNAvaticaProtobufClient client(settings, m_logger);
    EXPECT_EQ(FailureOf([&] { client.Connect(); }).key, "QNAvaticaProtobufResponseError");

    // The transport's own reason: an unreachable server says nothing about its dialect.
    json.Kill();
    QNAvaticaProtobufClient unreachable(settings, m_logger);
    const Failure failure = FailureOf([&] { unreachable.Connect(); });
    EXPECT_EQ(failure.key, "QNNoServerAtAddress");
    EXPECT_EQ(failure.sqlState, "08001");
    ASSERT_EQ(failure.parameters.size(), 3u);
    EXPECT_NE(failure.parameters[0].find("onnect"), std::string::npos) << failure.parameters[0];
    EXPECT_EQ(failure.parameters[1], settings.Host);
    EXPECT_EQ(failure.parameters[2], settings.Port);
}

TEST_F(ProtobufClient, AConnectThatFailsAfterTheServerOpenedTheConnectionClosesIt)
{
    AddFault(m_server, "status=500,request=getTableTypes");
    const Failure failure = FailureOf([&] { Connect(); });
    EXPECT_EQ(failure.key, "QNServerError");
    EXPECT_EQ(ReceivedKinds(m_server),
              (std::vector<std::string>{"openConnection", "connectionSync", "getTableTypes", "closeConnection"}));
}

// The legacy random method is the one way to make OpenSSL's random source fail on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST_F(ProtobufClient, ARandomSourceThatFailsFailsTheConnect)
{
    static RAND_METHOD failing{};
    failing.bytes = [](unsigned char*, int) { return 0; };
    const RAND_METHOD* standard = RAND_get_rand_method();
    ASSERT_EQ(RAND_set_rand_method(&failing), 1);
    const Failure failure = FailureOf([&] { Connect(); });
    RAND_set_rand_method(standard);
    EXPECT_EQ(failure.key, "QNRandomBytesFailed");
    EXPECT_TRUE(ReceivedKinds(m_server).empty());
}
#pragma GCC diagnostic pop
} // namespace


TEST_F(ProtobufClient, ParametersOfEveryTypeTravelAndReadBackExactly)
{
    Sql(kAllTypesTable);
    Connect();
    DSI::DSIResults results;
    TestStatuses statuses;
    ASSERT_NO_FATAL_FAILURE(InsertAllTypesRows(*m_client, statuses, results));

    // One execute per set, each with only its own values, the values flagged as present.
    const std::vector<ReceivedRequest> executes = ReceivedRequests(m_server, "execute");
    ASSERT_EQ(executes.size(), 2u);
    for (const ReceivedRequest& execute : executes)
    {
        EXPECT_TRUE((*execute.body)["hasParameterValues"].GetBool());
        EXPECT_EQ((*execute.body)["parameterValues"].Size(), 14u);
        EXPECT_EQ(execute.Number("maxRowCount"), 10000);
        EXPECT_TRUE((*execute.body)["statementHandle"].HasMember("signature"));
    }
    EXPECT_EQ(statuses.statuses, (std::map<std::uint64_t, std::int32_t>{{0, 0}, {1, 0}}));
    const std::vector<ReceivedRequest> prepares = ReceivedRequests(m_server, "prepare");
    ASSERT_EQ(prepares.size(), 1u);
    EXPECT_EQ((*prepares[0].body)["maxRowCount"].GetUint64(), ~std::uint64_t{0});
    ASSERT_EQ(results.GetResultCount(), 2u);
    EXPECT_EQ(results.GetCurrentResult()->GetRowCount(), 1);

    ExpectAllTypesRowsStored([&](const std::string& sql) { return Query(sql); });
}

namespace
{
class ProtobufFetch : public ProtobufClientFixture, public testing::WithParamInterface<std::tuple<std::uint32_t, bool>>
{
protected:
    static constexpr int kRows = 2500;
    ProtobufFetch() : ProtobufClientFixture({"--dialects", "protobuf", "--speed-rows", std::to_string(kRows)}) {}
};

TEST_P(ProtobufFetch, EveryRowArrivesOnceInOrderAndEachFetchAsksFromWhereTheRowsEnded)
{
    const auto [block, doubleBuffer] = GetParam();
    m_settings.RowsFetchPerBlock = block;
    m_settings.EnableDoubleBuffer = doubleBuffer;
    Connect();
    const std::vector<std::string> rows = QueryOn(*m_client, "SELECT * FROM SPEED");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    for (int i = 0; i < kRows; ++i)
    {
        ASSERT_EQ(rows[i].substr(0, rows[i].find('|')), std::to_string(i));
    }
    EXPECT_EQ(rows[3], "3|3|0.03|1.5|NULL|2020-01-04|2020-01-01 00:00:03.000000000|1");
    // Without parameters the values are still flagged as given: none.
    const std::vector<ReceivedRequest> executes = ReceivedRequests(m_server, "execute");
    ASSERT_EQ(executes.size(), 1u);
    EXPECT_TRUE((*executes[0].body)["hasParameterValues"].GetBool());
    EXPECT_FALSE(executes[0].Has("parameterValues"));
    EXPECT_EQ(executes[0].Number("maxRowCount"), block);

    // The first frame holds at most 100 rows; each fetch starts where the rows so far ended, and
    // nothing is fetched after the frame that said it was the last.
    const std::int64_t first = std::min<std::int64_t>(block, 100);
    const std::vector<ReceivedRequest> fetches = ReceivedRequests(m_server, "fetch");
    const std::size_t expected = static_cast<std::size_t>((kRows - first) / block + 1);
    ASSERT_EQ(fetches.size(), expected);
    for (std::size_t k = 0; k < fetches.size(); ++k)
    {
        EXPECT_EQ(fetches[k].Number("offset"), first + static_cast<std::int64_t>(k) * block) << k;
        EXPECT_EQ(fetches[k].Number("fetchMaxRowCount"), block);
    }
}

INSTANTIATE_TEST_SUITE_P(BlocksAndPrefetch, ProtobufFetch,
                         testing::Combine(testing::Values(7u, 1000u), testing::Bool()));
} // namespace

// Rows of 400 columns: each frame asks for fewer rows than RowsFetchPerBlock, so that a frame held
// stays within the budget, and every row still arrives once, in order.
class ProtobufWideFetch : public ProtobufClientFixture
{
protected:
    static constexpr int kRows = 1000;
    ProtobufWideFetch()
        : ProtobufClientFixture({"--dialects", "protobuf", "--speed-rows", std::to_string(kRows), "--speed-columns",
                                 "400", "--speed-period", "100"})
    {
    }
};

TEST_F(ProtobufWideFetch, WideRowsComeInFramesOfFewerRowsWithinTheBudget)
{
    Connect();
    const std::vector<std::string> rows = QueryOn(*m_client, "SELECT * FROM SPEED");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(rows[345].substr(0, rows[345].find('|')), "45");

    // Before any frame the width is estimated from the columns; then each frame measures it.
    const auto estimated = static_cast<std::int64_t>(kFrameBudgetBytes / (400 * kEstimatedBytesPerValue));
    EXPECT_EQ(ReceivedRequests(m_server, "execute")[0].Number("maxRowCount"), estimated);
    std::int64_t next = 100;
    for (const ReceivedRequest& fetch : ReceivedRequests(m_server, "fetch"))
    {
        EXPECT_EQ(fetch.Number("offset"), next);
        EXPECT_GE(fetch.Number("fetchMaxRowCount"), 1);
        // A decoded value takes at least its cell.
        EXPECT_LE(fetch.Number("fetchMaxRowCount"),
                  static_cast<std::int64_t>(kFrameBudgetBytes / (400 * sizeof(QNColumnFrame::Cell))));
        next += fetch.Number("fetchMaxRowCount");
    }
    EXPECT_GE(next, kRows);
}

TEST_F(ProtobufClient, ServerErrorsKeepTheirMessageAndARealSqlStateOnly)
{
    ExpectServerErrorsKeepTheirMessageAndARealSqlStateOnly(m_server, Connect());
}

TEST_F(ProtobufClient, AConnectionTheServerForgotIsLostAndAClosedStatementIsMissing)
{
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> context = Prepared("SELECT 1");
    Protobuf::CloseStatementRequest closeStatement;
    closeStatement.set_connection_id(m_client->GetConnectionId());
    closeStatement.set_statement_id(static_cast<QNAvaticaProtobufExecutionContext&>(*context).GetStatementId());
    SendRaw(closeStatement);
    const Failure missing = FailureOf([&] { m_client->Execute(*context, nullptr); });
    EXPECT_EQ(missing.key, "QNStatementNotFound");

    Protobuf::CloseConnectionRequest closeConnection;
    closeConnection.set_connection_id(m_client->GetConnectionId());
    SendRaw(closeConnection);
    const Failure lost = FailureOf([&] { Prepared("SELECT 1"); });
    EXPECT_EQ(lost.key, "QNConnectionLost");
    EXPECT_EQ(lost.sqlState, "08S01");
    EXPECT_EQ(lost.nativeCode, 1);
}

TEST_F(ProtobufClient, StatementsClosedAfterTheConnectionSendNothing)
{
    Connect();
    std::unique_ptr<QNAvaticaExecutionContext> context = Prepared("SELECT 1");
    m_client->CloseConnection();
    ClearJournal(m_server);
    context.reset();
    EXPECT_TRUE(ReceivedKinds(m_server).empty());
}

TEST_F(ProtobufClient, CatalogAnswersNameTheirColumnsByTagAndCloseTheirStatement)
{
    Sql("CREATE TABLE CATALOGUED (A INTEGER, B VARCHAR(3))");
    Connect();
    ClearJournal(m_server);
    std::unique_ptr<DSI::IResult> tables = m_client->GetTablesMetadata({{2, Support::orvane_wstring("CATALOGUED")}});
    const std::vector<ReceivedRequest> requests = ReceivedRequests(m_server, "getTables");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(std::string((*requests[0].body)["tableNamePattern"].GetString()), "CATALOGUED");
    EXPECT_FALSE(requests[0].Has("typeList"));
    EXPECT_FALSE(requests[0].Has("catalog"));

    const std::uint16_t name = m_client->GetColumnsMetadataResultColumnIndex(*tables, 2);
    const std::vector<std::string> rows = ReadRows(*tables);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("CATALOGUED"), std::string::npos);
    EXPECT_EQ(name, 2);
    EXPECT_EQ(FailureOf([&] { m_client->GetColumnsMetadataResultColumnIndex(*tables, 99); }).key,
              "InvalidColumnsMetadataResultColumnTag");

    std::unique_ptr<DSI::IResult> columns = m_client->GetColumnsMetadata({{2, Support::orvane_wstring("CATALOGUED")}});
    EXPECT_EQ(ReadRows(*columns).size(), 2u);
    ClearJournal(m_server);
    tables.reset();
    columns.reset();
    EXPECT_EQ(ReceivedKinds(m_server), (std::vector<std::string>{"closeStatement", "closeStatement"}));
}

TEST_F(ProtobufClient, ASyncWithTheServerGoneFails)
{
    Connect();
    m_server.Kill();
    EXPECT_EQ(FailureOf([&] { m_client->ConnectionSync({}); }).key, "QNAvaticaAPIErr");
}
