// The data engine and query executor over each dialect's client: parameter sets, pushed pieces,
// a row count told from the answer and the derived catalog columns read the same whichever
// dialect the server speaks.
#include "DataEngineTestSupport.h"
#include "vazedez/client/QNAvatica13JSONClient.h"
#include "vazedez/client/QNAvatica15JSONClient.h"

#include <sqlext.h>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;
using Support::Variant;

namespace
{
// Starts a query server with its --dialects option set to the test parameter, connects the client
// class that goes with it, and builds a data engine over that client and a statement from the test
// tree. SQL then runs through Prepare, FinalizePushedParamData and Execute, while Sql goes around
// the engine and creates the table through the server's control channel. The one test is
// instantiated per dialect against the same literal expectations, so a client that reads an answer
// differently fails under its own name.
class DataEngineDialects : public testing::TestWithParam<std::string>
{
protected:
    DataEngineDialects() : m_server({"--dialects", GetParam()}), m_settings(SettingsFor(m_server))
    {
        m_tree.environment->SetProperty(DSI::kEnvClientKind, Support::MakeNewInt32AttributeData(0));
        m_statement = m_tree.connection->CreateStatement();
        std::unique_ptr<QNAvaticaClient> client;
        if (GetParam() == "protobuf")
        {
            client = std::make_unique<QNAvaticaProtobufClient>(m_settings, m_logger);
        }
        else if (GetParam() == "json15")
        {
            client = std::make_unique<QNAvatica15JSONClient>(m_settings, m_logger);
        }
        else
        {
            client = std::make_unique<QNAvatica13JSONClient>(m_settings, m_logger);
        }
        // The client is connected before it is stored as the interface and before the engine
        // receives a reference to it.
        client->Connect();
        m_client = std::move(client);
        m_engine = std::make_unique<QNDataEngine>(m_statement.get(), *m_client, m_settings);
    }

    // The statement is pasted into the JSON unescaped, so it must hold no double quote or
    // backslash.
    void Sql(const std::string& sql) { Control(m_server, "{\"action\":\"sql\",\"sql\":\"" + sql + "\"}"); }

    // Finalizes pushed data even though none was pushed, keeping the call order of a real
    // execution. Callers hold the returned executor for as long as they read its results.
    std::unique_ptr<DSI::IQueryExecutor> Run(const std::string& sql, DSI::IInputParamSetIter* sets = nullptr)
    {
        std::unique_ptr<DSI::IQueryExecutor> executor = m_engine->Prepare(Support::orvane_wstring::FromUTF8(sql));
        executor->FinalizePushedParamData();
        executor->Execute(nullptr, sets, nullptr, nullptr);
        return executor;
    }

    std::vector<std::string> Rows(const std::string& sql)
    {
        auto executor = Run(sql);
        return ReadRows(*executor->GetResults()->GetCurrentResult());
    }

    // Declaration order matters: the settings are read from the server built just above them, and
    // destruction runs in reverse, so the engine goes before the statement, client and logger, and
    // the server outlives them.
    TypedDataScope m_typed;
    QueryServerProcess m_server;
    QNConnectionSettings m_settings;
    CapturingLogger m_logger;
    std::unique_ptr<IQNAvaticaClient> m_client;
    TestDSITree m_tree;
    std::unique_ptr<DSI::IStatement> m_statement;
    std::unique_ptr<QNDataEngine> m_engine;
};

TEST_P(DataEngineDialects, ExecutesPreparesAndDescribesAlike)
{
    Sql("CREATE TABLE D (N INTEGER, T VARCHAR(20), P DECIMAL(10,2))");
    {
        TestParamSetIter sets;
        sets.Add({FixedValue(SQL_INTEGER, std::int32_t{1}), BytesValue(SQL_LONGVARCHAR, "long text"),
                  DecimalValue("12.50")});
        sets.Add({FixedValue(SQL_INTEGER, std::int32_t{2}), BytesValue(SQL_VARCHAR, "two"), DecimalValue("-0.25")});
        auto inserted = Run("UPSERT INTO D VALUES (?, ?, ?)", &sets);
        // One result for each parameter set, not one total.
        EXPECT_EQ(inserted->GetResults()->GetResultCount(), 2u);
    }
    {
        auto executor = m_engine->Prepare(u"UPSERT INTO D VALUES (?, ?, ?)");
        // The text parameter is as long as its column, VARCHAR(20), in every dialect.
        TestParameterDescriptions described(3);
        executor->PopulateParameters(described);
        EXPECT_EQ(described.At(1).described["type"], SQL_INTEGER);
        EXPECT_EQ(described.At(2).described["type"], SQL_VARCHAR);
        EXPECT_EQ(described.At(2).described["length"], 20);
        PushedParameter number(1, SQL_INTEGER);
        PushedParameter text(2, SQL_VARCHAR);
        const std::int32_t n = 3;
        // A fixed-size value is pushed as its raw bytes in a single piece.
        number.piece.assign(reinterpret_cast<const char*>(&n), sizeof n);
        executor->PushParamData(0, number);
        // Pieces for one parameter add up in push order: "pie" and "ces" are read back below as
        // "pieces".
        for (const char* piece : {"pie", "ces"})
        {
            text.piece = piece;
            executor->PushParamData(0, text);
        }
        executor->FinalizePushedParamData();
        TestParamSetIter sets;
        // The first two values are NULL here because they were pushed for set 0; the row read back
        // as 3|pieces|1.00 shows that the pushed data wins.
        sets.Add({NullValue(SQL_INTEGER), NullValue(SQL_VARCHAR), DecimalValue("1")});
        executor->Execute(nullptr, &sets, nullptr, nullptr);
    }
    EXPECT_EQ(Rows("SELECT N, T, P FROM VAZEDEZ#.D ORDER BY N"),
              (std::vector<std::string>{"1|long text|12.50", "2|two|-0.25", "3|pieces|1.00"}));

    // The leading comment hides DELETE from a look at the first word alone. N > 1 matches rows 2
    // and 3, hence the count of 2.
    auto deleted = Run("/* c */ DELETE FROM D WHERE N > 1");
    DSI::IResult& count = *deleted->GetResults()->GetCurrentResult();
    EXPECT_EQ(count.GetResultKind(), DSI::kResultRowCount);
    EXPECT_EQ(count.GetRowCount(), 2);

    auto columns = m_engine->MakeNewMetadataResult(DSI::DSI_COLUMNS_METADATA,
                                                   {Variant(), Variant(), Variant(u"D"), Variant(u"%")}, u"\\",
                                                   u"\"", false);
    std::vector<std::string> described;
    // Qualified because the fixture's own Rows, which takes SQL text, hides the free function.
    for (const std::string& row : OrvaneTest::Rows(*columns))
    {
        described.push_back(row);
    }
    ASSERT_EQ(described.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and later columns stay unchecked.
    EXPECT_EQ(described[1].rfind("VAZEDEZ#|VAZEDEZ#|D|T|12|VARCHAR|20|81|NULL|NULL|", 0), 0u) << described[1];
}

INSTANTIATE_TEST_SUITE_P(EachDialect, DataEngineDialects, testing::Values("protobuf", "json15", "json13"));
} // namespace
