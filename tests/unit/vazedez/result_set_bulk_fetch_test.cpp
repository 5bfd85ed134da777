// Rowsets of bound columns over the driver's result set, fetched once through the bulk path (the
// connection's proven bulk converters) and once through the row path: every (SQL type, C type)
// pair leaves the same values, lengths, indicators, row statuses, return codes and records,
// including the values the result set itself refuses (out of range, of another kind) and those
// the conversion warns of or refuses (01004, 01S07, 22003, 22018); a pair that is not proven
// stays on the row path.
#include "../odbc/OdbcTestSupport.h"
#include "ClientTestSupport.h"
#include "odbc/cursor/ForwardOnlyCursor.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "support/conversion/bulk/ProvenSqlToCBulkConverterFactory.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"
#include "vazedez/wire/QNProtobufAnswer.h"

#include <cmath>
#include <deque>
#include <mutex>
#include <tuple>

using namespace Orvane;
using namespace Orvane::ODBC;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;
using Support::orvane_wstring;

namespace
{
// Answers each fetch with the next of its frames.
class FramesClient : public QNAvaticaProtobufClient
{
public:
    FramesClient(QNConnectionSettings& settings, Support::ILogger& logger)
        : QNAvaticaProtobufClient(settings, logger)
    {
    }

    // Wraps the frame the way a server's answer arrives: a serialized FetchResponse inside a
    // WireMessage whose name tells its kind. The result set therefore runs its real parsing on it.
    // Frames are handed out in the order they were added.
    void Add(const Protobuf::Frame& frame)
    {
        Protobuf::FetchResponse response;
        *response.mutable_frame() = frame;
        Protobuf::WireMessage envelope;
        envelope.set_name(std::string(kResponseNamePrefix) + "FetchResponse");
        response.SerializeToString(envelope.mutable_wrapped_message());
        // Locked because the result set may fetch from a worker thread while the test's thread
        // uses the client.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back(envelope.SerializeAsString());
    }
    // Ignores the request and hands out the oldest answer, so the test depends on the frames being
    // fetched in order. A fetch beyond the last frame throws, which shows up as an error record
    // and not as a silent end of the data.
    void SendRequest(const char*, std::size_t, std::string& answer, const ExchangeControl&) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_answers.empty())
        {
            throw MakeVazedezError("QNAvaticaAPIErr", {orvane_wstring("no frame left")});
        }
        answer = m_answers.front();
        m_answers.pop_front();
    }

private:
    std::mutex m_mutex;
    // Whole serialized envelopes, oldest at the front.
    std::deque<std::string> m_answers;
};

// The connection's factory, counting the converters it made.
class CountingFactory : public Support::ISqlToCBulkConverterFactory
{
public:
    // Asking whether a pair is offered is not counted; only converters really created are.
    bool Offers(const Support::SqlTypeMetadata& source,
                const Support::SqlCTypeMetadata& target) const override
    {
        return m_proven.Offers(source, target);
    }
    std::unique_ptr<Support::ISqlToCBulkConverter>
    CreateConverter(const Support::SqlTypeMetadata& source, const Support::SqlCTypeMetadata& target,
                    Support::IDiagnosticSink* diagnostics) override
    {
        // Counted for each call that reaches the factory, so a total of 0 proves that the cursor
        // never left the row path.
        ++made;
        return m_proven.CreateConverter(source, target, diagnostics);
    }

    int made = 0;

private:
    Support::ProvenSqlToCBulkConverterFactory m_proven;
};

// The representation tag and the value field are set independently, so a test can give a cell a
// tag that does not suit its column, or one outside the enumeration, and still fill in a plausible
// value.
Protobuf::ColumnValue Cell(Protobuf::Rep rep, const std::function<void(Protobuf::TypedValue&)>& fill)
{
    Protobuf::ColumnValue cell;
    Protobuf::TypedValue& value = *cell.mutable_scalar_value();
    value.set_type(rep);
    fill(value);
    return cell;
}
// The representation can be named because small integers carry their own tag, as the first TINYINT
// cell does with REP_BYTE; the other numbers go as REP_LONG.
Protobuf::ColumnValue Number(std::int64_t n, Protobuf::Rep rep = Protobuf::REP_LONG)
{
    return Cell(rep, [n](Protobuf::TypedValue& v) { v.set_number_value(n); });
}
Protobuf::ColumnValue Real(double d)
{
    return Cell(Protobuf::DOUBLE, [d](Protobuf::TypedValue& v) { v.set_double_value(d); });
}
Protobuf::ColumnValue Text(const std::string& s)
{
    return Cell(Protobuf::STRING, [s](Protobuf::TypedValue& v) { v.set_string_value(s); });
}
// Sent as text in the same field as Text uses; only the tag tells the two apart. That is how
// Text("2.5") in the DECIMAL column becomes a value of another kind.
Protobuf::ColumnValue Decimal(const std::string& s)
{
    return Cell(Protobuf::BIG_DECIMAL, [s](Protobuf::TypedValue& v) { v.set_string_value(s); });
}
Protobuf::ColumnValue Flag(bool b)
{
    return Cell(Protobuf::REP_BOOLEAN, [b](Protobuf::TypedValue& v) { v.set_bool_value(b); });
}
Protobuf::ColumnValue Bytes(const std::string& s)
{
    return Cell(Protobuf::BYTE_STRING, [s](Protobuf::TypedValue& v) { v.set_bytes_values(s); });
}
Protobuf::ColumnValue Null()
{
    return Cell(Protobuf::NULL_, [](Protobuf::TypedValue& v) { v.set_null(true); });
}

// A column of the driver's types with values that convert, warn, fail in the conversion, fail in
// the result set, and NULL.
struct ColumnCase
{
    const char* typeName;
    std::uint32_t displaySize;
    // One cell for each row of a result with this single column.
    std::vector<Protobuf::ColumnValue> cells;
};

// The values sit on the edges of their types. TINYINT ends at 127, so 300 is out of range, as
// 70000 is for SMALLINT. The BIGINT -9007199254740993 is one beyond -2^53 and would lose its last
// digit on a detour through a double. Real(3.5e38) exceeds what a C float can hold. NULL stands
// among the values and not only at the end, so that rows after it are checked too.
std::vector<ColumnCase> Columns()
{
    // Text that converts to SQL_C_GUID, while the other VARCHAR cells do not.
    const std::string guid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    return {
        {"TINYINT",
         4,
         {Number(5, Protobuf::REP_BYTE), Number(-128), Null(), Number(300), Number(127), Number(-1)}},
        {"SMALLINT", 6, {Number(-32768), Number(200), Null(), Number(70000), Number(0)}},
        {"INTEGER",
         11,
         {Number(7), Number(-3), Number(300), Null(), Text("x"), Number(2147483647), Number(65536)}},
        {"BIGINT", 20, {Number(-9007199254740993LL), Number(4294967296LL), Null(), Number(12), Number(-1)}},
        {"UNSIGNED_LONG", 20, {Number(-1), Number(5), Null()}},
        {"DOUBLE",
         24,
         {Real(1.5), Real(-2.75), Real(1e20), Null(), Real(std::nan("")), Real(0.1), Real(255.5)}},
        {"FLOAT", 24, {Real(0.5), Real(-1e-3), Real(3.5e38), Null()}},
        {"DECIMAL",
         40,
         {Decimal("12.50"), Decimal("-0.001"), Decimal("1e40"), Null(), Decimal("7"), Real(2.25),
          Decimal("-0.00"), Decimal("007.50"), Decimal("+3"), Decimal("1200"), Decimal("0.05"), Decimal(".5"),
          Decimal("abc"), Text("2.5"), Decimal("12345678901234567890"), Decimal("-123456789012345678.9"),
          Number(42)}},
        {"BOOLEAN", 5, {Flag(true), Flag(false), Null(), Number(1)}},
        {"DATE", 10, {Number(19782), Number(-1), Null(), Number(4000000000LL), Number(0)}},
        {"TIME", 12, {Number(49530250), Number(0), Null(), Number(86399999)}},
        {"TIMESTAMP",
         23,
         {Number(-877), Number(1456704000123LL), Null(), Number(253402300800000LL), Number(951782400000LL)}},
        {"CHAR", 5, {Text("ab"), Text("12"), Null(), Text("abcdefgh"), Text("1")}},
        {"VARCHAR",
         20,
         {Text("12"), Text("5:30"), Text("x"), Null(), Text("2024-02-29"), Text(guid), Text("-1.5e3"),
          Text("")}},
        {"VARBINARY",
         16,
         {Bytes(std::string("\x00\x01\xFF", 3)), Bytes(""), Null(), Bytes(std::string(20, 'Z'))}},
        {"BINARY", 4, {Bytes("ab"), Null(), Bytes(std::string("\x7F\x80\x81\x82", 4))}},
    };
}

// The C types an application may bind: each with the descriptor type, subcode, precision and
// scale it is bound with.
struct CType
{
    // The concise C type. The type and subcode below are the descriptor's split form of it: for
    // dates, times and intervals type is the general class and subcode picks the member; for all
    // the others type equals cType and subcode is 0.
    SQLSMALLINT cType;
    SQLSMALLINT type;
    SQLSMALLINT subcode;
    // For dates, times and intervals this is the number of fractional digits of the seconds, 3 for
    // milliseconds; for SQL_C_NUMERIC it is the total number of digits.
    SQLSMALLINT precision;
    SQLSMALLINT scale;
};

std::vector<CType> CTypes()
{
    std::vector<CType> types;
    for (const SQLSMALLINT plain :
         {SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY, SQL_C_BIT, SQL_C_STINYINT, SQL_C_UTINYINT, SQL_C_TINYINT,
          SQL_C_SSHORT, SQL_C_USHORT, SQL_C_SHORT, SQL_C_SLONG, SQL_C_ULONG, SQL_C_LONG, SQL_C_SBIGINT,
          SQL_C_UBIGINT, SQL_C_FLOAT, SQL_C_DOUBLE, SQL_C_GUID, SQL_C_DEFAULT})
    {
        types.push_back({plain, plain, 0, 0, 0});
    }
    // Bound with an explicit scale of 2, because a numeric binding defaults to scale 0 and would
    // drop the decimals of every value.
    types.push_back({SQL_C_NUMERIC, SQL_C_NUMERIC, 0, 18, 2});
    // Relies on the three type codes being consecutive and in the order of their subcodes. The
    // difference is 90, so SQL_C_TYPE_TIMESTAMP, 93, gets subcode 3, which is SQL_CODE_TIMESTAMP.
    for (SQLSMALLINT c = SQL_C_TYPE_DATE; c <= SQL_C_TYPE_TIMESTAMP; ++c)
    {
        types.push_back(
            {c, SQL_DATETIME, static_cast<SQLSMALLINT>(c - (SQL_C_TYPE_DATE - SQL_CODE_DATE)), 3, 0});
    }
    // The same for the thirteen interval types, here with a difference of 100:
    // SQL_C_INTERVAL_YEAR, 101, gets 1 and SQL_C_INTERVAL_MINUTE_TO_SECOND, 113, gets 13.
    for (SQLSMALLINT c = SQL_C_INTERVAL_YEAR; c <= SQL_C_INTERVAL_MINUTE_TO_SECOND; ++c)
    {
        types.push_back(
            {c, SQL_INTERVAL, static_cast<SQLSMALLINT>(c - (SQL_C_INTERVAL_YEAR - SQL_CODE_YEAR)), 3, 0});
    }
    return types;
}

// What the fetches of a whole result left: per rowset the buffers, statuses, return code and
// records (in the order an application reads them).
struct Outcome
{
    // The whole data area after each rowset, including bytes that no conversion wrote, so a write
    // outside a cell's value counts as a difference.
    std::vector<unsigned char> bytes;
    // For each rowset first the lengths of all columns, then their indicators.
    std::vector<SQLLEN> lengths;
    std::vector<SQLUSMALLINT> statuses;
    // One more than the rowsets read, since the closing SQL_NO_DATA is kept too.
    std::vector<SQLRETURN> returns;
    // SQLSTATE, row number, column number and message text.
    std::vector<std::tuple<std::string, SQLLEN, SQLINTEGER, std::string>> records;
    // Compares every member, so a member added later takes part without further work.
    bool operator==(const Outcome&) const = default;
};

// Used by the test framework when two outcomes differ. It prints only the states with their
// positions and the row statuses: two outcomes that look alike in a failure message can still
// differ in bytes, lengths, return codes or message texts.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    for (const auto& [state, row, column, text] : o.records)
    {
        out << state << "@" << row << "," << column << " ";
    }
    return out << "statuses " << ::testing::PrintToString(o.statuses);
}

// Odd on purpose of the frames of two rows: the first rowset takes one whole frame and half of the
// next.
constexpr SQLULEN kRowset = 3;
// Bytes reserved for one cell. It must stay at least as large as the biggest buffer length used,
// 40, and as the largest fixed C structure bound; the surplus keeps its fill and reveals overruns.
constexpr std::size_t kElement = 64;

class ResultSetBulkFetch : public testing::Test
{
protected:
    // Must run before Result, which dereferences m_context. It replaces the former context, so
    // references to that one's columns end here.
    void Statement(const std::vector<std::pair<std::string, std::uint32_t>>& columns)
    {
        m_context = PreparedContext(m_settings, m_logger, m_client, columns);
    }

    // The rows in frames of at most frameRows rows: the first one given to the result set, the
    // others fetched.
    std::unique_ptr<QNAvaticaProtobufResultSet>
    Result(const std::vector<std::vector<Protobuf::ColumnValue>>& rows, std::size_t frameRows)
    {
        std::vector<Protobuf::Frame> frames;
        // The second condition lets an empty result still produce one empty frame, because
        // frames[0] is needed below. Five rows with frameRows 2 give frames starting at 0, 2 and
        // 4. For a result with rows, frameRows must be at least 1, or the start never advances.
        for (std::size_t start = 0; start < rows.size() || frames.empty(); start += frameRows)
        {
            Protobuf::Frame& frame = frames.emplace_back();
            frame.set_offset(start);
            for (std::size_t r = start; r < std::min(rows.size(), start + frameRows); ++r)
            {
                Protobuf::Row* row = frame.add_rows();
                for (const Protobuf::ColumnValue& cell : rows[r])
                {
                    *row->add_value() = cell;
                }
            }
            // Only the last frame is marked done: of five rows in twos, the one starting at 4,
            // since 4 + 2 reaches 5. With frameRows equal to the number of rows the first frame is
            // already the last and nothing is fetched.
            frame.set_done(start + frameRows >= rows.size());
        }
        // The first frame goes straight into the result set, so only the later ones are queued. A
        // result should be read to its end before the next is made, otherwise its remaining frames
        // would answer the next one's fetches.
        for (std::size_t i = 1; i < frames.size(); ++i)
        {
            m_client.Add(frames[i]);
        }
        return std::make_unique<QNAvaticaProtobufResultSet>(ColumnFrameOf(frames[0], *m_context), *m_context,
                                                            m_client, m_settings, m_logger);
    }

    // Every rowset of the result into the bound columns (column-wise, separate length and
    // indicator buffers), through the bulk path when bulk is set.
    Outcome FetchAll(DSI::IResult& result, const std::vector<CType>& bindings, SQLLEN bufferLength, bool bulk,
                     CountingFactory& factory)
    {
        AppDescriptor ard{10, m_source, nullptr, true, nullptr};
        DiagManager diag{m_source, orvane_wstring(""), orvane_wstring("")};
        const std::size_t columns = bindings.size();
        // A fixed fill, the same for both paths, makes unwritten bytes comparable. It is set once
        // and not renewed between rowsets, so later rowsets are also compared over what earlier
        // ones left.
        std::vector<unsigned char> data(columns * kRowset * kElement, 0xA5);
        // Neither a possible length nor one of the special indicators such as SQL_NULL_DATA, so a
        // slot that was never written can be recognised.
        std::vector<SQLLEN> lengths(columns * kRowset, -77);
        std::vector<SQLLEN> indicators(columns * kRowset, -77);
        for (std::size_t c = 0; c < columns; ++c)
        {
            const CType& b = bindings[c];
            // Record numbers start at 1, as 0 is the bookmark column. Each column gets its own
            // area of 3 * 64 = 192 bytes, and separate pointers for length and indicator, so that
            // the two can be told apart afterwards.
            EXPECT_EQ(ard.SQLSetDescRec(static_cast<SQLSMALLINT>(c + 1), b.type, b.subcode, bufferLength,
                                        b.precision, b.scale, data.data() + c * kRowset * kElement,
                                        lengths.data() + c * kRowset, indicators.data() + c * kRowset),
                      SQL_SUCCESS);
        }
        CursorSettings settings;
        if (bulk)
        {
            // The cursor is given a function that returns the factory, not the factory itself. It
            // holds a reference, so the factory must outlive the cursor; left unset, the cursor
            // has no bulk converters and takes the row path.
            settings.bulkConverters = [&factory]() -> Support::ISqlToCBulkConverterFactory&
            { return factory; };
        }
        ForwardOnlyCursor cursor(result, diag, settings);
        Outcome outcome;
        for (;;)
        {
            // 99 is no row status of ODBC, so a status the cursor fails to write stays visible.
            // The vector is new for each rowset, unlike the data buffers.
            std::vector<SQLUSMALLINT> statuses(kRowset, 99);
            const SQLRETURN rc =
                cursor.FetchRowset(SQL_FETCH_NEXT, 0, kRowset, ard, statuses.data(), nullptr);
            outcome.returns.push_back(rc);
            // The only way out of the loop. A rowset with failed rows, even one that returns
            // SQL_ERROR, is recorded like any other and the fetching goes on behind it.
            if (rc == SQL_NO_DATA)
            {
                return outcome;
            }
            outcome.statuses.insert(outcome.statuses.end(), statuses.begin(), statuses.end());
            outcome.bytes.insert(outcome.bytes.end(), data.begin(), data.end());
            for (std::size_t i = 0; i < lengths.size(); ++i)
            {
                // A NULL row's separate length holds nothing defined: the bulk path writes 0, the
                // row path leaves it.
                outcome.lengths.push_back(indicators[i] == SQL_NULL_DATA ? -78 : lengths[i]);
            }
            outcome.lengths.insert(outcome.lengths.end(), indicators.begin(), indicators.end());
            // Diagnostic records are numbered from 1.
            for (SQLSMALLINT i = 1; i <= diag.GetRecordCount(); ++i)
            {
                // Five characters of SQLSTATE and the terminator.
                SQLWCHAR state[6] = {};
                SQLWCHAR text[256] = {};
                SQLLEN row = 0;
                SQLINTEGER column = 0;
                diag.GetDiagRec(i, state, nullptr, text, 256, nullptr);
                diag.GetDiagField(i, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
                diag.GetDiagField(i, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr);
                outcome.records.emplace_back(
                    orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8(), row, column,
                    orvane_wstring(reinterpret_cast<const char16_t*>(text)).GetAsUTF8());
            }
            // Emptied so that the next rowset's records start at 1 again and none is collected
            // twice.
            diag.Clear();
        }
    }

    // Declared first, so it is set up before the other members and torn down after them.
    TypedDataScope m_typedData;
    std::shared_ptr<RecordingMessageSource> m_source = std::make_shared<RecordingMessageSource>();
    QNConnectionSettings m_settings;
    CapturingLogger m_logger{Support::kLogLevelError};
    // Built from m_settings and m_logger, so it has to be declared after both.
    FramesClient m_client{m_settings, m_logger};
    // Declared last and so destroyed first, before the client, settings and logger it was prepared
    // with.
    std::unique_ptr<QNAvaticaProtobufExecutionContext> m_context;
};

TEST_F(ResultSetBulkFetch, EveryPairLeavesWhatTheRowPathLeavesAndOnlyProvenPairsGoInBulk)
{
    // Counted for the lower bound at the end. Without that, a factory that offered nothing would
    // pass: both runs would take the row path and agree trivially.
    int provenPairs = 0;
    for (const ColumnCase& column : Columns())
    {
        for (const CType& c : CTypes())
        {
            Statement({{column.typeName, column.displaySize}});
            // Refers into the context that Statement has just made, so it is good only until the
            // next pair replaces it.
            const Support::SqlTypeMetadata& metadata = *m_context->GetColumn(0).GetTypeMetadata();
            if (!Support::TypeConversionInfo::CanConvertSqlToC(metadata.GetConciseType(), c.cType))
            {
                continue;
            }
            const auto cMetadata =
                Support::TypedDataGlobals::GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(c.cType);
            // A factory of its own, asked before any fetch, gives the expectation against which
            // the cursor's use of the counting factory is checked.
            Support::ProvenSqlToCBulkConverterFactory proven;
            const bool isProven = proven.Offers(metadata, *cMetadata);
            provenPairs += isProven ? 1 : 0;
            std::vector<std::vector<Protobuf::ColumnValue>> rows;
            for (const Protobuf::ColumnValue& cell : column.cells)
            {
                rows.push_back({cell});
            }
            // As SQL_C_CHAR, 6 bytes hold five characters and the terminator, so the GUID text is
            // cut with a warning; its 36 characters and terminator fit into 40. As wide characters
            // the same text is cut in both.
            for (const SQLLEN bufferLength : {SQLLEN{6}, SQLLEN{40}})
            {
                SCOPED_TRACE(std::string(column.typeName) + " to C type " + std::to_string(c.cType) +
                             ", buffer " + std::to_string(bufferLength));
                CountingFactory rowFactory;
                // The reference run has all rows in one frame and no factory set, so it involves
                // neither frame changes nor bulk converters.
                const Outcome rowPath =
                    FetchAll(*Result(rows, rows.size()), {c}, bufferLength, false, rowFactory);
                CountingFactory bulkFactory;
                // Frames of 2 rows: rowsets of 3 rows span two frames.
                const Outcome bulkPath = FetchAll(*Result(rows, 2), {c}, bufferLength, true, bulkFactory);
                EXPECT_EQ(bulkPath, rowPath);
                // Holds in both directions: a proven pair that quietly stayed on the row path
                // fails here, and so does an unproven one that was given a converter.
                EXPECT_EQ(bulkFactory.made != 0, isProven);
            }
        }
    }
    // Every driver type has proven pairs; the character and binary columns into text of another
    // encoding, hexadecimal text and bytes do not.
    EXPECT_GT(provenPairs, 300);
}

TEST_F(ResultSetBulkFetch, AnUnprovenPairKeepsTheWholeRowsetOnTheRowPath)
{
    Statement({{"INTEGER", 11}, {"VARCHAR", 20}, {"DOUBLE", 24}});
    // NULL appears in each column, and with four rows the second rowset is only partly filled.
    const std::vector<std::vector<Protobuf::ColumnValue>> rows = {{Number(1), Text("1"), Real(1.5)},
                                                                  {Number(2), Null(), Real(-2)},
                                                                  {Null(), Text("three"), Null()},
                                                                  {Number(4), Text("4"), Real(4.25)}};
    const CType slong{SQL_C_SLONG, SQL_C_SLONG, 0, 0, 0};
    const CType text{SQL_C_CHAR, SQL_C_CHAR, 0, 0, 0};
    const CType bytes{SQL_C_BINARY, SQL_C_BINARY, 0, 0, 0};
    // VARCHAR into SQL_C_BINARY is the one pair here that is not proven.
    for (const CType& second : {slong, bytes})
    {
        SCOPED_TRACE(second.cType == SQL_C_BINARY ? "text as bytes" : "text as a number");
        // Only the middle binding changes between the rounds; the first and third columns are
        // bound to proven pairs in both.
        const std::vector<CType> bindings = {slong, second, text};
        CountingFactory rowFactory;
        const Outcome rowPath = FetchAll(*Result(rows, 4), bindings, 8, false, rowFactory);
        CountingFactory bulkFactory;
        const Outcome bulkPath = FetchAll(*Result(rows, 4), bindings, 8, true, bulkFactory);
        EXPECT_EQ(bulkPath, rowPath);
        // One unproven column keeps the other two from getting converters as well: 0 in all, not
        // 2. When all three are proven there is one for each column.
        EXPECT_EQ(bulkFactory.made, second.cType == SQL_C_BINARY ? 0 : 3);
    }
}
} // namespace

TEST_F(ResultSetBulkFetch, RefusedCellsAmongGoodOnesFailOnlyTheirRowsInEveryColumn)
{
    // A representation outside the enumeration, an array and text in an integer column; a number
    // among padded texts; a timestamp's milliseconds beyond its range: each refused cell sits
    // between cells that convert, in rowsets that span frames.
    Protobuf::ColumnValue array;
    // The flag and the element are both set, so the cell is a well-formed array and is refused for
    // its kind alone.
    array.set_has_array_value(true);
    *array.add_array_value() = Number(1).scalar_value();
    // The number 3 would fit the column, so nothing but the unknown tag can be the reason for the
    // refusal.
    const Protobuf::ColumnValue foreign =
        Cell(static_cast<Protobuf::Rep>(77), [](Protobuf::TypedValue& v) { v.set_number_value(3); });
    Statement({{"SMALLINT", 6}, {"CHAR", 4}, {"TIMESTAMP", 23}});
    // Rowsets of three split these into rows 1 to 3, 4 to 6 and 7 to 8. Row 4 is bad in the first
    // and third columns at once, and 40000 in row 6 exceeds a SMALLINT's 32767. Rows such as the
    // first and the last have no refused cell and must keep their values.
    const std::vector<std::vector<Protobuf::ColumnValue>> rows = {
        {Number(1), Text("a"), Number(0)}, {foreign, Number(5), Number(86400000)},
        {Number(-2), Text("bc"), Null()},  {array, Text("defgh"), Number(253402300800000LL)},
        {Text("7"), Null(), Number(-1)},   {Number(40000), Text("ij"), Number(1000)},
        {Null(), Text("k"), Text("x")},    {Number(9), Text("lmno"), Number(7)},
    };
    const CType slong{SQL_C_SLONG, SQL_C_SLONG, 0, 0, 0};
    const CType text{SQL_C_CHAR, SQL_C_CHAR, 0, 0, 0};
    const CType stamp{SQL_C_TYPE_TIMESTAMP, SQL_DATETIME, SQL_CODE_TIMESTAMP, 3, 0};
    // With frames of two, the second rowset, rows 4 to 6, starts in the middle of one frame and
    // ends with the next. With frames of eight the bulk path reads the same single frame as the
    // row path.
    for (const std::size_t frameRows : {std::size_t{2}, std::size_t{8}})
    {
        SCOPED_TRACE("frames of " + std::to_string(frameRows) + " rows");
        CountingFactory rowFactory;
        // A buffer of 4 holds three characters and the terminator, so a text of four such as lmno
        // is cut and truncation warnings mix with the refusals.
        const Outcome rowPath = FetchAll(*Result(rows, 8), {slong, text, stamp}, 4, false, rowFactory);
        CountingFactory bulkFactory;
        const Outcome bulkPath =
            FetchAll(*Result(rows, frameRows), {slong, text, stamp}, 4, true, bulkFactory);
        EXPECT_EQ(bulkPath, rowPath);
        // Three for the whole result and not three for each of its three rowsets: a column's
        // converter is made once and used again.
        EXPECT_EQ(bulkFactory.made, 3);
        // Two outcomes without any records would also be equal, so the refusals must be seen to
        // have happened.
        EXPECT_FALSE(rowPath.records.empty());
        // The text in the integer column is named by its column and its row in the result.
        EXPECT_NE(::testing::PrintToString(rowPath.records).find("QNWrongStmtResultError (5, STRING, 1, C1, 5)"),
                  std::string::npos)
            << ::testing::PrintToString(rowPath.records);
    }
}
