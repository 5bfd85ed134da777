// The query executor against the local query server: prepare at construction, one execute per
// parameter set with its status, a statement without parameters executed once, the catalog name
// taken out before the prepare, pieces pushed with SQLPutData joined to exactly the pushed bytes,
// the refusals of the join, and a row count told from the answer, not the first word.
#include "DataEngineTestSupport.h"

#include <chrono>
#include <sqlext.h>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
// Adds nothing to its base: m_server, m_settings and m_statement, which the tests below use
// directly, are all inherited, and the class only gives the suite its name.
class QueryExecutor : public DataEngineFixture
{
};

TEST_F(QueryExecutor, PreparesAtOnceAndExecutesOncePerParameterSet)
{
    Sql("CREATE TABLE SETS (A INTEGER, B VARCHAR(10))");
    auto executor = Prepare("UPSERT INTO SETS VALUES (?, ?)");
    ASSERT_EQ(executor->GetNumParams(), 2);
    // The prepared statement's columns and no rows, before any execute.
    ASSERT_EQ(executor->GetResults()->GetResultCount(), 1u);
    // Parameter descriptions are numbered from 1, so At(1) below is the marker for column A, the
    // INTEGER one.
    TestParameterDescriptions described(2);
    executor->PopulateParameters(described);
    EXPECT_EQ(described.At(1).described["type"], SQL_INTEGER);

    TestParamSetIter sets;
    for (std::int32_t i = 1; i <= 3; ++i)
    {
        sets.Add({FixedValue(SQL_INTEGER, i), BytesValue(SQL_VARCHAR, "v" + std::to_string(i))});
    }
    TestStatuses statuses;
    // Emptied after the setup and the prepare, so that the count below covers the requests of this
    // one Execute and nothing earlier.
    ClearJournal(m_server);
    executor->Execute(nullptr, &sets, nullptr, &statuses);
    EXPECT_EQ(ReceivedRequests(m_server, "execute").size(), 3u);
    // Each parameter set leaves its own result: three sets give three results, where before the
    // execute there was a single one that carried only the columns.
    EXPECT_EQ(executor->GetResults()->GetResultCount(), 3u);
    // Statuses are keyed by the set's index counted from 0, unlike the parameters, which count
    // from 1.
    EXPECT_EQ(statuses.statuses, (std::map<std::uint64_t, std::int32_t>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(Query("SELECT A, B FROM SETS ORDER BY A"), (std::vector<std::string>{"1|v1", "2|v2", "3|v3"}));
}

TEST_F(QueryExecutor, AStatementWithoutParametersRunsOnceAndItsCatalogNameIsGone)
{
    Sql("CREATE TABLE ONCE (A INTEGER); INSERT INTO ONCE VALUES (7)");
    ClearJournal(m_server);
    auto executor = Prepare("SELECT A FROM VAZEDEZ#.ONCE");
    // The catalog name and its dot give way to one space. Together with the space already after
    // FROM that makes two, which is why the expected text has a double space.
    EXPECT_EQ(executor->GetSql().GetAsUTF8(), "SELECT A FROM  ONCE");
    EXPECT_EQ(executor->GetNumParams(), 0);
    // The two sets are bait: if the number of sets decided the number of runs, the journal would
    // show two executes. With no markers in the statement it must show one.
    TestParamSetIter sets;
    sets.Add({FixedValue(SQL_INTEGER, 1)});
    sets.Add({FixedValue(SQL_INTEGER, 2)});
    executor->Execute(nullptr, &sets, nullptr, nullptr);
    EXPECT_EQ(ReceivedRequests(m_server, "execute").size(), 1u);
    EXPECT_EQ(FirstResultRows(*executor), (std::vector<std::string>{"7"}));
    // The journal was cleared before Prepare, so exactly one prepare may be in it, and its text
    // must be the one without the catalog name that GetSql reports.
    const std::vector<ReceivedRequest> prepares = ReceivedRequests(m_server, "prepare");
    ASSERT_EQ(prepares.size(), 1u);
    EXPECT_EQ(std::string((*prepares[0].body)["sql"].GetString()), "SELECT A FROM  ONCE");
}

TEST_F(QueryExecutor, ARowCountIsToldFromTheAnswer)
{
    Sql("CREATE TABLE COUNTED (A INTEGER); INSERT INTO COUNTED VALUES (1); INSERT INTO COUNTED VALUES (2)");
    // A leading comment hides the first word: the answer still says it is a count.
    auto executor = Prepare("/* c */ DELETE FROM COUNTED WHERE A = 1");
    executor->Execute(nullptr, nullptr, nullptr, nullptr);
    DSI::IResult& result = *executor->GetResults()->GetCurrentResult();
    EXPECT_EQ(result.GetResultKind(), DSI::kResultRowCount);
    // Of the two rows inserted only one has A = 1, so the count is 1 and the row with 2 is left
    // for the query below.
    EXPECT_EQ(result.GetRowCount(), 1);
    // The opposite direction: a SELECT behind the same comment must still come back as rows and
    // not as a count.
    EXPECT_EQ(Query("/* c */ SELECT A FROM COUNTED"), (std::vector<std::string>{"2"}));
}

TEST_F(QueryExecutor, PushedPiecesJoinToExactlyTheBytesPushed)
{
    Sql("CREATE TABLE PIECES (N INTEGER, T VARCHAR(20), W VARCHAR(20), B VARBINARY(20))");
    auto executor = Prepare("UPSERT INTO PIECES VALUES (?, ?, ?, ?)");
    // The first argument is the parameter number counted from 1, while the pieces read back
    // further down are indexed from 0: parameter 1 is found at set.at(0).
    PushedParameter number(1, SQL_INTEGER);
    PushedParameter text(2, SQL_LONGVARCHAR); // as an application binds a long text
    PushedParameter wide(3, SQL_WVARCHAR);
    PushedParameter bytes(4, SQL_VARBINARY);
    const std::int32_t n = 5;
    // A fixed-length value is pushed as its raw four bytes in a single piece. Splitting it is
    // refused, as the next test shows.
    number.piece.assign(reinterpret_cast<const char*>(&n), sizeof n);
    executor->PushParamData(0, number);
    for (const char* piece : {"ab", "cd", "e"})
    {
        text.piece = piece;
        executor->PushParamData(0, text);
    }
    // Each piece is one UTF-16 code unit, low byte first. The explicit length of 2 keeps the zero
    // byte, at which a string built from the bare literal would end. Two pieces make 4 bytes and a
    // text of length 2.
    for (const std::string& piece : {std::string("x\0", 2), std::string("y\0", 2)})
    {
        wide.piece = piece;
        executor->PushParamData(0, wide);
    }
    // Pieces of unequal size with a zero byte inside: 01 00 and FF must join to the three bytes 01
    // 00 FF, without a terminator between them.
    for (const std::string& piece : {std::string("\x01\x00", 2), std::string("\xFF", 1)})
    {
        bytes.piece = piece;
        executor->PushParamData(0, bytes);
    }
    // Joins the pieces of each parameter into one. It comes after the last push and before
    // Execute, which sends the joined values.
    executor->FinalizePushedParamData();
    {
        // The outer index is the parameter set and the next one the parameter; after the join each
        // parameter holds exactly one piece.
        const QNPushedDataMapHandle pushed = executor->GetContext().GetPushedParameterData();
        const auto& set = pushed.GetPieces().at(0);
        EXPECT_EQ(set.at(0).size(), 1u);
        // Pushed as SQL_LONGVARCHAR, the joined piece has become SQL_VARCHAR.
        EXPECT_EQ(set.at(1).at(0).sqlType, SQL_VARCHAR);
        EXPECT_EQ(std::string(set.at(1).at(0).buffer.begin(), set.at(1).at(0).buffer.end()), "abcde");
        EXPECT_EQ(set.at(2).at(0).buffer.size(), 4u);
        EXPECT_EQ(set.at(3).at(0).buffer.size(), 3u);
    }
    TestParamSetIter sets;
    // The set's own values are all NULL, so whatever the table holds afterwards can only have come
    // from the pushed data.
    sets.Add({NullValue(SQL_INTEGER), NullValue(SQL_VARCHAR), NullValue(SQL_WVARCHAR), NullValue(SQL_VARBINARY)});
    executor->Execute(nullptr, &sets, nullptr, nullptr);
    EXPECT_EQ(Query("SELECT N, T, LENGTH(T), W, LENGTH(W), HEX(B) FROM PIECES"),
              (std::vector<std::string>{"5|abcde|5|xy|2|0100FF"}));
}

TEST_F(QueryExecutor, PiecesThatCannotJoinAreRefused)
{
    Sql("CREATE TABLE REFUSED (N INTEGER, T VARCHAR(20))");
    const struct
    {
        std::int16_t first;
        std::int16_t second;
        const char* key;
    } cases[] = {
        {SQL_INTEGER, SQL_INTEGER, "CantPushFixedLengthDataInParts"},
        {SQL_VARCHAR, SQL_VARBINARY, "InvalidPushedParamConversion"},
    };
    // Both pieces of a case go to parameter 1. Two four-byte integers cannot be parts of one
    // value, and character data cannot be continued with binary data.
    for (const auto& c : cases)
    {
        // A fresh executor for each case, so that the two pieces counted at the end are those of
        // this case alone.
        auto executor = Prepare("UPSERT INTO REFUSED VALUES (?, ?)");
        PushedParameter first(1, c.first);
        PushedParameter second(1, c.second);
        first.piece = second.piece = "abcd";
        executor->PushParamData(0, first);
        executor->PushParamData(0, second);
        const Failure failure = FailureOf([&] { executor->FinalizePushedParamData(); });
        EXPECT_EQ(failure.key, c.key);
        EXPECT_EQ(failure.component, 4);
        // The refused pieces stay as they were pushed.
        EXPECT_EQ(executor->GetContext().GetPushedParameterData().GetPieces().at(0).at(0).size(), 2u);
    }
    auto executor = Prepare("UPSERT INTO REFUSED VALUES (?, ?)");
    PushedParameter defaulted(2, SQL_VARCHAR);
    defaulted.isDefault = true;
    // Without this flag a push that throws nothing would let the test pass, since the checks on
    // the error sit inside the handler. The handler is written out because the row and column
    // numbers are read from the exception itself.
    bool caught = false;
    try
    {
        // A defaulted parameter is refused at the push, without waiting for the join. The error's
        // row is the set index as given, 3, and its column is the parameter number, 2.
        executor->PushParamData(3, defaulted);
    }
    catch (const Support::ErrorException& e)
    {
        caught = true;
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DefaultParamNotAllowed");
        EXPECT_EQ(e.GetRowNumber(), 3);
        EXPECT_EQ(e.GetColumnNumber(), 2);
    }
    EXPECT_TRUE(caught);
}

TEST_F(QueryExecutor, JoinedLengthsAreSummedIn64BitsAndCapped)
{
    EXPECT_NO_THROW(CheckJoinedPushedLength(kMaxJoinedPushedBytes));
    // Cut to 32 bits, the last two totals would become 0 and 3 and pass under the cap. They are
    // refused only if the sum and the comparison both keep 64 bits.
    for (const std::uint64_t total : {kMaxJoinedPushedBytes + 1, std::uint64_t{1} << 32, (std::uint64_t{1} << 32) + 3})
    {
        EXPECT_EQ(FailureOf([&] { CheckJoinedPushedLength(total); }).key, "PushedParamDataTooLarge") << total;
    }
}
TEST_F(QueryExecutor, ACanceledStatementDoesNotRunUntilTheCancelIsCleared)
{
    Sql("CREATE TABLE CANCELED (A INTEGER); INSERT INTO CANCELED VALUES (3)");
    auto executor = Prepare("SELECT A FROM CANCELED");
    // The cancel comes before any execute and is remembered: the next Execute fails with HY008
    // until ClearCancel. After that the same executor runs without being prepared again.
    executor->CancelExecute();
    EXPECT_EQ(FailureOf([&] { executor->Execute(nullptr, nullptr, nullptr, nullptr); }).sqlState, "HY008");
    executor->ClearCancel();
    executor->Execute(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(FirstResultRows(*executor), std::vector<std::string>{"3"});
}
TEST_F(QueryExecutor, TheStatementsQueryTimeoutBoundsTheExecutionAndTheFetches)
{
    // With five rows at two per block, one answer cannot carry the whole result, so the delayed
    // fetch is really reached.
    m_settings.RowsFetchPerBlock = 2;
    Sql("CREATE TABLE SLOW (A INTEGER); INSERT INTO SLOW VALUES (1), (2), (3), (4), (5)");
    m_statement->SetProperty(DSI::kStmtQueryTimeout, Support::MakeNewUIntNativeAttributeData(1));
    for (const char* request : {"execute", "fetch"})
    {
        SCOPED_TRACE(request);
        auto executor = Prepare("SELECT A FROM SLOW");
        AddFault(m_server, std::string("delay=6,request=") + request);
        const auto start = std::chrono::steady_clock::now();
        // The rows are read inside the lambda as well, because a delayed fetch may only show its
        // failure while the rows are being read.
        const Failure failure = FailureOf([&] {
            executor->Execute(nullptr, nullptr, nullptr, nullptr);
            FirstResultRows(*executor);
        });
        // The bound of 4 seconds lies between the timeout of 1 and the delay of 6, so the test
        // fails if the call waits for the delayed answer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        EXPECT_EQ(failure.sqlState, "HYT00") << failure.key;
    }
}

TEST_F(QueryExecutor, AnExecutorDeletedWhileItsResultReadsAheadGoesCleanly)
{
    // Small frames keep the double-buffer worker fetching when the executor goes.
    m_settings.RowsFetchPerBlock = 2;
    Sql("CREATE TABLE AHEAD (A INTEGER)");
    for (int i = 0; i < 5; ++i)
    {
        Sql("INSERT INTO AHEAD VALUES (1), (2), (3), (4)");
    }
    for (int round = 0; round < 3; ++round)
    {
        auto executor = Prepare("SELECT A FROM AHEAD");
        executor->Execute(nullptr, nullptr, nullptr, nullptr);
        DSI::IResult& result = *executor->GetResults()->GetCurrentResult();
        // One move only: 20 rows at two per block leave most of the result unread when the
        // executor is deleted.
        ASSERT_TRUE(result.Move(DSI::kMoveNext, 0));
        // The reference result belongs to this executor, so nothing may use it after the reset.
        executor.reset();
    }
    // The connection must still answer after three such deletions; five inserts of four rows make
    // 20.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM AHEAD"), std::vector<std::string>{"20"});
}
} // namespace
