// The protobuf result set over scripted answers (a client whose exchanges return bytes the test
// builds): row widths and value kinds checked against the columns, the reading rule of each
// type, arrays as text, pieces of long values, empty frames that do not end the result, 64-bit
// fetch offsets with and without prefetch, a frame from another offset than asked refused, fetch
// failures raised where the rows are read, the frame after a small first one fetched on the
// reading thread (read ahead from the next one on), and the execute answers the client refuses.
#include "ClientTestSupport.h"
#include "VazedezTestSupport.h"
#include "WireSchemaTestSupport.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"
#include "vazedez/wire/QNProtobufAnswer.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;
using Protobuf::Rep;

namespace
{
std::string Answer(const google::protobuf::MessageLite& response)
{
    Protobuf::WireMessage envelope;
    envelope.set_name(std::string(kResponseNamePrefix) + MessageTypeName(response));
    response.SerializeToString(envelope.mutable_wrapped_message());
    return envelope.SerializeAsString();
}

// A client whose exchanges answer from a script, in order; it records the fetch offsets. A frame
// replied to a fetch carries the offset asked for, as the server echoes it, unless the script
// gives one. While fetches are held, a fetch request waits until they are released.
class ScriptedClient : public QNAvaticaProtobufClient
{
public:
    ScriptedClient(QNConnectionSettings& settings, Support::ILogger& logger)
        : QNAvaticaProtobufClient(settings, logger)
    {
    }

    void Reply(std::string bytes, bool httpFailure = false)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_replies.push_back({std::move(bytes), httpFailure, std::nullopt});
    }
    void ReplyFrame(const Protobuf::Frame& frame)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_replies.push_back({std::string(), false, frame});
    }
    void ReplyFrameAt(const Protobuf::Frame& frame)
    {
        Protobuf::FetchResponse response;
        *response.mutable_frame() = frame;
        Reply(Answer(response));
    }
    void HoldFetches(bool held)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_fetchesHeld = held;
        }
        m_fetchesReleased.notify_all();
    }
    void SendRequest(const char* data, std::size_t size, std::string& answer, const ExchangeControl&) override
    {
        Protobuf::WireMessage envelope;
        envelope.ParseFromArray(data, static_cast<int>(size));
        std::unique_lock<std::mutex> lock(m_mutex);
        Protobuf::FetchRequest fetch;
        if (envelope.name() == std::string(kRequestNamePrefix) + "FetchRequest")
        {
            fetch.ParseFromString(envelope.wrapped_message());
            offsets.push_back(fetch.offset());
            m_fetchesReleased.wait(lock, [this] { return !m_fetchesHeld; });
        }
        if (m_replies.empty())
        {
            answer.clear();
            throw MakeVazedezError("QNAvaticaAPIErr", {Support::orvane_wstring("no answer scripted")});
        }
        const auto [bytes, httpFailure, frame] = m_replies.front();
        m_replies.pop_front();
        answer = bytes;
        if (frame)
        {
            Protobuf::FetchResponse response;
            *response.mutable_frame() = *frame;
            response.mutable_frame()->set_offset(fetch.offset());
            answer = Answer(response);
        }
        if (httpFailure)
        {
            throw MakeVazedezError("QNHttpErr", {Support::orvane_wstring("500")});
        }
    }
    std::vector<std::uint64_t> Offsets()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return offsets;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_fetchesReleased;
    bool m_fetchesHeld = false;
    struct Scripted
    {
        std::string bytes;
        bool httpFailure = false;
        std::optional<Protobuf::Frame> frame; // answered with the offset asked for
    };
    std::deque<Scripted> m_replies;
    std::vector<std::uint64_t> offsets;
};

// Holds the client's fetches while it lives. Declared after a result set, it releases them before
// the result set goes and waits for its prefetch worker.
class HeldFetches
{
public:
    explicit HeldFetches(ScriptedClient& client) : m_client(client) { m_client.HoldFetches(true); }
    ~HeldFetches() { m_client.HoldFetches(false); }
    HeldFetches(const HeldFetches&) = delete;
    HeldFetches& operator=(const HeldFetches&) = delete;

private:
    ScriptedClient& m_client;
};

Protobuf::TypedValue Text(const std::string& text)
{
    Protobuf::TypedValue value;
    value.set_type(Protobuf::STRING);
    value.set_string_value(text);
    return value;
}

Protobuf::TypedValue Number(std::int64_t number, Rep rep = Protobuf::INTEGER)
{
    Protobuf::TypedValue value;
    value.set_type(rep);
    value.set_number_value(number);
    return value;
}

Protobuf::TypedValue Real(double number)
{
    Protobuf::TypedValue value;
    value.set_type(Protobuf::DOUBLE);
    value.set_double_value(number);
    return value;
}

Protobuf::TypedValue Flag(bool on)
{
    Protobuf::TypedValue value;
    value.set_type(Protobuf::REP_BOOLEAN);
    value.set_bool_value(on);
    return value;
}

Protobuf::TypedValue Bytes(const std::string& bytes)
{
    Protobuf::TypedValue value;
    value.set_type(Protobuf::BYTE_STRING);
    value.set_bytes_values(bytes);
    return value;
}

Protobuf::TypedValue Decimal(const std::string& text, double number = 0)
{
    Protobuf::TypedValue value;
    value.set_type(Protobuf::BIG_DECIMAL);
    value.set_string_value(text);
    value.set_double_value(number);
    return value;
}

Protobuf::TypedValue Null()
{
    Protobuf::TypedValue value;
    value.set_type(Protobuf::NULL_);
    value.set_null(true);
    return value;
}

// A cell as current servers send it: the value in scalar_value and in the value list.
Protobuf::ColumnValue Cell(const Protobuf::TypedValue& value)
{
    Protobuf::ColumnValue cell;
    *cell.mutable_scalar_value() = value;
    *cell.add_value() = value;
    return cell;
}

Protobuf::ColumnValue ArrayCell(const std::vector<Protobuf::TypedValue>& elements)
{
    Protobuf::ColumnValue cell;
    cell.set_has_array_value(true);
    for (const Protobuf::TypedValue& element : elements)
    {
        *cell.add_array_value() = element;
    }
    return cell;
}

Protobuf::Frame FrameOf(const std::vector<std::vector<Protobuf::ColumnValue>>& rows, bool done,
                        std::uint64_t offset = 0)
{
    Protobuf::Frame frame;
    frame.set_done(done);
    frame.set_offset(offset);
    for (const auto& cells : rows)
    {
        Protobuf::Row* row = frame.add_rows();
        for (const Protobuf::ColumnValue& cell : cells)
        {
            *row->add_value() = cell;
        }
    }
    return frame;
}

// Rows of one INTEGER column numbered from first.
Protobuf::Frame Numbered(std::int64_t first, int count, bool done, std::uint64_t offset = 0)
{
    std::vector<std::vector<Protobuf::ColumnValue>> rows;
    for (int i = 0; i < count; ++i)
    {
        rows.push_back({Cell(Number(first + i))});
    }
    return FrameOf(rows, done, offset);
}

class ProtobufResultSet : public testing::Test
{
protected:
    // A prepared statement whose columns have these type names (and display sizes).
    QNAvaticaProtobufExecutionContext&
    Statement(const std::vector<std::pair<std::string, std::uint32_t>>& columns)
    {
        m_context = PreparedContext(m_settings, m_logger, m_client, columns);
        return *m_context;
    }

    std::unique_ptr<QNAvaticaProtobufResultSet> Result(const Protobuf::Frame& first)
    {
        return std::make_unique<QNAvaticaProtobufResultSet>(ColumnFrameOf(first, *m_context), *m_context,
                                                            m_client, m_settings, m_logger);
    }

    // The one value of a one-column, one-row answer, as text.
    std::string ReadOne(const std::string& typeName, std::uint32_t displaySize,
                        const Protobuf::ColumnValue& cell)
    {
        Statement({{typeName, displaySize}});
        const std::unique_ptr<QNAvaticaProtobufResultSet> result = Result(FrameOf({{cell}}, true));
        const std::vector<std::string> rows = ReadRows(*result);
        return rows.size() == 1 ? rows[0] : "(no row)";
    }

    TypedDataScope m_typedData;
    QNConnectionSettings m_settings;
    CapturingLogger m_logger;
    ScriptedClient m_client{m_settings, m_logger};
    std::unique_ptr<QNAvaticaProtobufExecutionContext> m_context;
};

TEST_F(ProtobufResultSet, EachTypeIsReadByItsRule)
{
    struct Case
    {
        const char* typeName;
        std::uint32_t displaySize;
        Protobuf::ColumnValue cell;
        const char* text;
    };
    Protobuf::ColumnValue legacy; // an older server's cell: the value list alone
    *legacy.add_value() = Number(42);
    Protobuf::TypedValue typedNull = Number(5);
    typedNull.set_type(Protobuf::NULL_);
    const Case cases[] = {
        {"INTEGER", 11, Cell(Number(-7)), "-7"},
        {"INTEGER", 11, legacy, "42"},
        {"INTEGER", 11, Cell(typedNull), "NULL"},
        {"INTEGER", 11, Protobuf::ColumnValue(), "NULL"},
        {"BIGINT", 20, Cell(Number(-9007199254740993LL, Protobuf::REP_LONG)), "-9007199254740993"},
        {"UNSIGNED_INT", 10, Cell(Number(4294967295LL)), "4294967295"},
        {"UNSIGNED_LONG", 20, Cell(Number(-1, Protobuf::REP_LONG)), "18446744073709551615"},
        {"SMALLINT", 6, Cell(Number(-32768, Protobuf::REP_SHORT)), "-32768"},
        {"DOUBLE", 24, Cell(Real(0.5)), "0.5"},
        {"BOOLEAN", 5, Cell(Flag(true)), "1"},
        {"DECIMAL", 40, Cell(Decimal("12.50")), "12.50"},
        {"DECIMAL", 40, Cell(Decimal("", 2.25)), "2.25"},
        {"VARCHAR", 20, Cell(Text("caf\xC3\xA9")), "caf\xC3\xA9"},
        {"CHAR", 5, Cell(Text("ab")), "ab   "},
        {"CHAR", 3, Cell(Text("\xC3\xBC")), "\xC3\xBC  "}, // padded in characters, not bytes
        {"CHAR", 3, Cell(Text("abcdef")), "abcdef"},       // an over-long value as it came
        {"DATE", 10, Cell(Number(19782)), "2024-02-29"},
        {"DATE", 10, Cell(Number(-1)), "1969-12-31"},
        {"TIME", 12, Cell(Number(49530250)), "13:45:30.250000000"},
        {"TIMESTAMP", 23, Cell(Number(-877, Protobuf::REP_LONG)), "1969-12-31 23:59:59.123000000"},
        {"VARBINARY", 16, Cell(Bytes(std::string("\x00\x01\xFF", 3))), "0001FF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typeName) + " " + ShortDebugText(c.cell));
        EXPECT_EQ(ReadOne(c.typeName, c.displaySize, c.cell), c.text);
    }
}

TEST_F(ProtobufResultSet, ArraysReadAsTextInOneFormat)
{
    struct Case
    {
        const char* typeName;
        std::vector<Protobuf::TypedValue> elements;
        const char* text;
    };
    const Case cases[] = {
        {"INTEGER ARRAY", {Number(1), Null(), Number(3)}, "[1,null,3]"},
        {"VARCHAR ARRAY", {Text("a"), Text("b")}, "[\"a\",\"b\"]"},
        {"BINARY ARRAY", {Bytes("\x0A\xFF")}, "[0x0AFF]"},
        {"INTEGER ARRAY", {}, "[]"},
        {"DECIMAL ARRAY", {Decimal("", 1.5), Decimal("2.25")}, "[1.5,2.25]"},
        {"BOOLEAN ARRAY", {Flag(true), Flag(false)}, "[1,0]"},
        {"UNSIGNED_LONG ARRAY", {Number(-1, Protobuf::REP_LONG)}, "[18446744073709551615]"},
        {"DOUBLE ARRAY", {Real(0.25)}, "[0.25]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typeName);
        EXPECT_EQ(ReadOne(c.typeName, 0, ArrayCell(c.elements)), c.text);
    }
}

TEST_F(ProtobufResultSet, RowsOfAnotherWidthOrValuesOfAnotherKindFail)
{
    struct Case
    {
        const char* typeName;
        Protobuf::ColumnValue cell;
        const char* key;
        const char* sqlState;
    };
    const Case cases[] = {
        {"INTEGER", Cell(Text("1")), "QNWrongStmtResultError", "HY000"},
        {"VARCHAR", Cell(Number(1)), "QNWrongStmtResultError", "HY000"},
        {"BOOLEAN", Cell(Text("true")), "QNWrongStmtResultError", "HY000"},
        {"DATE", Cell(Real(1.0)), "QNWrongStmtResultError", "HY000"},
        {"VARBINARY", Cell(Text("AAE=")), "QNWrongStmtResultError", "HY000"},
        {"INTEGER", ArrayCell({Number(1)}), "QNWrongStmtResultError", "HY000"},
        {"INTEGER ARRAY", Cell(Number(1)), "QNWrongStmtResultError", "HY000"},
        {"INTEGER", Cell(Number(2147483648LL)), "QNResultValueOutOfRange", "22003"},
        {"SMALLINT", Cell(Number(40000)), "QNResultValueOutOfRange", "22003"},
        {"TINYINT", Cell(Number(128)), "QNResultValueOutOfRange", "22003"},
        {"UNSIGNED_INT", Cell(Number(-1)), "QNResultValueOutOfRange", "22003"},
        {"DATE", Cell(Number(1000000000000LL)), "QNResultValueOutOfRange", "22008"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typeName) + " " + ShortDebugText(c.cell));
        const Failure failure = FailureOf([&] { ReadOne(c.typeName, 10, c.cell); });
        EXPECT_EQ(failure.key, c.key);
        EXPECT_EQ(failure.sqlState, c.sqlState);
    }
    const Failure kind = FailureOf([&] { ReadOne("INTEGER", 10, Cell(Text("1"))); });
    EXPECT_EQ(kind.parameters, (std::vector<std::string>{"4", "STRING", "1", "C1", "1"}));

    Statement({{"INTEGER", 10}, {"VARCHAR", 10}});
    const std::unique_ptr<QNAvaticaProtobufResultSet> narrow = Result(FrameOf({{Cell(Number(1))}}, true));
    EXPECT_EQ(FailureOf([&] { narrow->Move(DSI::kMoveNext, 0); }).key,
              "QNAvaticaWrongNumberOfResultColumnsError");
}

TEST_F(ProtobufResultSet, AValueOfAnotherKindIsNamedByItsColumnAndItsRowInTheResult)
{
    // A text in a BINARY column, in the first row of the second frame: the result's third row.
    Statement({{"INTEGER", 10}, {"BINARY", 4}});
    const auto row = [](std::int64_t number, const Protobuf::TypedValue& value)
    { return std::vector<Protobuf::ColumnValue>{Cell(Number(number)), Cell(value)}; };
    m_client.ReplyFrame(FrameOf({row(3, Text("AAE=")), row(4, Bytes("ab"))}, true));
    const std::unique_ptr<QNAvaticaProtobufResultSet> result =
        Result(FrameOf({row(1, Bytes("ab")), row(2, Null())}, false));
    const Failure failure = FailureOf([&] { ReadRows(*result); });
    EXPECT_EQ(failure.key, "QNWrongStmtResultError");
    EXPECT_EQ(failure.parameters, (std::vector<std::string>{"-2", "STRING", "2", "C2", "3"}));
}

TEST_F(ProtobufResultSet, LongTextsAndBytesArriveInPieces)
{
    Statement({{"VARCHAR", 20}, {"VARBINARY", 20}});
    const std::unique_ptr<QNAvaticaProtobufResultSet> result =
        Result(FrameOf({{Cell(Text("hello")), Cell(Bytes("abcde"))}}, true));
    ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
    for (std::uint16_t column = 0; column < 2; ++column)
    {
        auto target = Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(
            m_context->GetColumn(column).GetTypeMetadata());
        std::vector<std::pair<std::string, bool>> pieces;
        for (std::int64_t offset = 0; offset < 6; offset += 2)
        {
            const bool more = result->RetrieveData(column, *target, offset, 2);
            pieces.emplace_back(std::string(static_cast<const char*>(target->GetBuffer()),
                                            static_cast<std::size_t>(target->GetLength())),
                                more);
        }
        const std::string first = column == 0 ? "he" : "ab";
        EXPECT_EQ(pieces[0], std::make_pair(first, true));
        EXPECT_FALSE(pieces[2].second);
    }
}

TEST_F(ProtobufResultSet, WideColumnsReceiveTheirOwnEncoding)
{
    m_settings.UseUnicodeSqlCharacterTypes = true;
    Statement({{"VARCHAR", 20}});
    const std::unique_ptr<QNAvaticaProtobufResultSet> result =
        Result(FrameOf({{Cell(Text("Gr\xC3\xBC\xC3\x9F"))}}, true));
    ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
    auto target = Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(
        m_context->GetColumn(0).GetTypeMetadata());
    result->RetrieveData(0, *target, 0, DSI::kRetrieveAll);
    const std::u16string expected = u"Gr\u00FC\u00DF";
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(target->GetBuffer()),
                             static_cast<std::size_t>(target->GetLength()) / 2),
              expected);
}

TEST_F(ProtobufResultSet, EmptyFramesThatDoNotEndTheResultAreFetchedAgainAFewTimes)
{
    m_settings.EnableDoubleBuffer = false;
    Statement({{"INTEGER", 11}});
    m_client.ReplyFrame(Numbered(0, 0, false));
    m_client.ReplyFrame(Numbered(0, 0, false));
    m_client.ReplyFrame(Numbered(1, 2, true));
    const std::unique_ptr<QNAvaticaProtobufResultSet> result = Result(Numbered(0, 1, false));
    EXPECT_EQ(ReadRows(*result), (std::vector<std::string>{"0", "1", "2"}));

    Statement({{"INTEGER", 11}});
    for (int i = 0; i < kMaxEmptyFramesInARow; ++i)
    {
        m_client.ReplyFrame(Numbered(0, 0, false));
    }
    const std::unique_ptr<QNAvaticaProtobufResultSet> stuck = Result(Numbered(0, 1, false));
    ASSERT_TRUE(stuck->Move(DSI::kMoveNext, 0));
    EXPECT_EQ(FailureOf([&] { stuck->Move(DSI::kMoveNext, 0); }).key, "QNEmptyFrames");
    // The failure stays: the rows after it are unknown.
    EXPECT_EQ(FailureOf([&] { stuck->Move(DSI::kMoveNext, 0); }).key, "QNEmptyFrames");
}

TEST_F(ProtobufResultSet, AFrameFromAnotherOffsetThanAskedIsRefused)
{
    m_settings.EnableDoubleBuffer = false;
    // The next fetch asks for offset 2: a replayed answer of the first fetch (0), one from further
    // on (a fetch answered twice) and one from before are refused, their rows never delivered.
    for (const std::uint64_t answered : {0ULL, 4ULL, 1ULL})
    {
        SCOPED_TRACE(answered);
        Statement({{"INTEGER", 11}});
        m_client.ReplyFrameAt(Numbered(0, 2, false, answered));
        const std::unique_ptr<QNAvaticaProtobufResultSet> result = Result(Numbered(0, 2, false));
        ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
        ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
        const Failure failure = FailureOf([&] { result->Move(DSI::kMoveNext, 0); });
        EXPECT_EQ(failure.key, "QNFrameOffsetMismatch");
        EXPECT_EQ(failure.sqlState, "HY000");
        EXPECT_EQ(failure.parameters, (std::vector<std::string>{"2", std::to_string(answered)}));
    }
}

// A fetch asks for two rows: the first frames here are not small, so the worker reads ahead from
// the first move on.
class ProtobufPrefetch : public ProtobufResultSet, public testing::WithParamInterface<bool>
{
protected:
    ProtobufPrefetch() { m_settings.RowsFetchPerBlock = 2; }
};

// The fetches follow the rows received from the first frame, which starts at offset 0: a first
// frame from anywhere else (beyond 32 bits too) is refused before any of its rows is delivered,
// and nothing is fetched after it.
TEST_P(ProtobufPrefetch, OffsetsFollowTheRowsReceivedFromTheFirstFrameAtZero)
{
    m_settings.EnableDoubleBuffer = GetParam();
    Statement({{"INTEGER", 11}});
    m_client.ReplyFrame(Numbered(2, 3, false));
    m_client.ReplyFrame(Numbered(5, 3, true));
    const std::unique_ptr<QNAvaticaProtobufResultSet> result = Result(Numbered(0, 2, false));
    EXPECT_EQ(ReadRows(*result), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(m_client.Offsets(), (std::vector<std::uint64_t>{2, 5}));

    for (const std::uint64_t start : {1000ULL, 5000000000ULL})
    {
        SCOPED_TRACE(start);
        Statement({{"INTEGER", 11}});
        const Failure failure = FailureOf([&] { Result(Numbered(0, 2, false, start)); });
        EXPECT_EQ(failure.key, "QNFirstFrameOffset");
        EXPECT_EQ(failure.sqlState, "HY000");
        EXPECT_EQ(failure.parameters, std::vector<std::string>{std::to_string(start)});
    }
    EXPECT_EQ(m_client.Offsets(), (std::vector<std::uint64_t>{2, 5}));
}

TEST_P(ProtobufPrefetch, FetchFailuresAreRaisedWhereTheRowsAreRead)
{
    m_settings.EnableDoubleBuffer = GetParam();
    Protobuf::ErrorResponse lost;
    lost.set_error_code(1);
    lost.set_sql_state("00000");
    Protobuf::FetchResponse missingStatement;
    missingStatement.set_missing_statement(true);
    missingStatement.set_missing_results(true);
    Protobuf::FetchResponse missingResults;
    missingResults.set_missing_results(true);
    const std::pair<std::pair<std::string, bool>, const char*> cases[] = {
        {{Answer(lost), true}, "QNConnectionLost"},
        {{"\x0A\xFF garbage", false}, "QNAvaticaProtobufResponseError"},
        {{"", true}, "QNAvaticaFetchError"},
        {{Answer(missingStatement), false}, "QNStatementNotFound"},
        {{Answer(missingResults), false}, "QNNoResultsToFetch"},
        {{Answer(Protobuf::PrepareResponse()), false}, "QNAvaticaProtobufResponseError"},
    };
    // The failing fetch runs on the worker, or after a small first frame on the reading thread.
    for (const std::uint32_t rowsPerFetch : {2u, 10000u})
    {
        m_settings.RowsFetchPerBlock = rowsPerFetch;
        for (const auto& [reply, key] : cases)
        {
            SCOPED_TRACE(std::string(key) + ", rows per fetch " + std::to_string(rowsPerFetch));
            Statement({{"INTEGER", 11}});
            m_client.Reply(reply.first, reply.second);
            const std::unique_ptr<QNAvaticaProtobufResultSet> result = Result(Numbered(0, 1, false));
            ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
            const Failure failure = FailureOf([&] { result->Move(DSI::kMoveNext, 0); });
            EXPECT_EQ(failure.key, key);
            for (const std::string& parameter : failure.parameters)
            {
                for (const char c : parameter)
                {
                    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
                }
            }
        }
    }
}

TEST_P(ProtobufPrefetch, NoPrefetchForALastFirstFrameOrACatalogAnswer)
{
    m_settings.EnableDoubleBuffer = GetParam();
    Statement({{"INTEGER", 11}});
    const std::unique_ptr<QNAvaticaProtobufResultSet> whole = Result(Numbered(0, 0, true));
    EXPECT_FALSE(whole->Move(DSI::kMoveNext, 0));
    EXPECT_FALSE(whole->IsPrefetching());
    EXPECT_TRUE(m_client.Offsets().empty());

    // The worker's one fetch (the last frame) waits until the check is made, so the worker is
    // still running then.
    const std::unique_ptr<QNAvaticaProtobufResultSet> open = Result(Numbered(0, 1, false));
    m_client.ReplyFrame(Numbered(1, 1, true));
    const HeldFetches held(m_client);
    ASSERT_TRUE(open->Move(DSI::kMoveNext, 0));
    EXPECT_EQ(open->IsPrefetching(), GetParam());
}

TEST_P(ProtobufPrefetch, ASmallFrameIsReadBeforeTheNextIsFetchedOnTheReadingThread)
{
    m_settings.EnableDoubleBuffer = GetParam();
    // A frame of one row is small beside the sixteen a fetch asks for; one of two is not.
    m_settings.RowsFetchPerBlock = 16;
    {
        Statement({{"INTEGER", 11}});
        m_client.ReplyFrame(Numbered(1, 2, false));
        m_client.ReplyFrame(Numbered(3, 2, false));
        m_client.ReplyFrame(Numbered(5, 2, true));
        const std::unique_ptr<QNAvaticaProtobufResultSet> result = Result(Numbered(0, 1, false));
        ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
        EXPECT_FALSE(result->IsPrefetching());
        EXPECT_TRUE(m_client.Offsets().empty());
        // The second frame comes on this thread; with double buffering the worker then reads the
        // third one ahead, before it is needed, and no more while the second is read: the frames
        // held stay the one read and the one ahead.
        ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
        if (GetParam())
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (m_client.Offsets().size() < 2 && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(m_client.Offsets(), (std::vector<std::uint64_t>{1, 3}));
        }
        else
        {
            EXPECT_EQ(m_client.Offsets(), (std::vector<std::uint64_t>{1}));
        }
        EXPECT_EQ(ReadRows(*result), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
        EXPECT_EQ(m_client.Offsets(), (std::vector<std::uint64_t>{1, 3, 5}));
    }

    // Closed while its small first frame is read: nothing more is fetched, and no row follows.
    Statement({{"INTEGER", 11}});
    m_client.ReplyFrame(Numbered(1, 2, true));
    const std::unique_ptr<QNAvaticaProtobufResultSet> closed = Result(Numbered(0, 1, false));
    ASSERT_TRUE(closed->Move(DSI::kMoveNext, 0));
    closed->CloseCursor();
    EXPECT_FALSE(closed->Move(DSI::kMoveNext, 0));
    EXPECT_EQ(m_client.Offsets(), (std::vector<std::uint64_t>{1, 3, 5}));
}

INSTANTIATE_TEST_SUITE_P(DoubleBuffer, ProtobufPrefetch, testing::Bool());

TEST_F(ProtobufResultSet, ExecuteAnswersWithoutAResultOrOfAnotherKindAreRefused)
{
    QNAvaticaProtobufExecutionContext& statement = Statement({{"INTEGER", 11}});
    Protobuf::ExecuteResponse empty;
    Protobuf::ErrorResponse error;
    error.set_error_message("RuntimeException: boom");
    error.set_error_code(4294967295u);
    error.set_sql_state("00000");
    const std::pair<std::string, const char*> cases[] = {
        {Answer(empty), "QNNoExecuteResult"},
        {Answer(error), "QNServerError"},
        {Answer(Protobuf::FetchResponse()), "QNAvaticaProtobufResponseError"},
        {"", "QNAvaticaProtobufResponseError"},
    };
    for (const auto& [answer, key] : cases)
    {
        m_client.Reply(answer);
        EXPECT_EQ(FailureOf([&] { m_client.Execute(statement, nullptr); }).key, key);
    }

    // A statement without rows (no first frame) reports its count; all ones is unknown.
    Protobuf::ExecuteResponse count;
    count.add_results()->set_update_count(~std::uint64_t{0});
    m_client.Reply(Answer(count));
    const std::unique_ptr<DSI::IResult> result = m_client.Execute(statement, nullptr);
    EXPECT_EQ(result->GetResultKind(), DSI::kResultRowCount);
    EXPECT_EQ(result->GetRowCount(), -1);
}
} // namespace
