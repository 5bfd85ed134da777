// The parts of the clients that need no server: the row-count rule, the catalog column names,
// server errors, a failed exchange's error, what the server's error answers within a connect
// mean, the rendering of undecoded answer bytes, Base64,
// connection identifiers, the typed values of parameters, result columns and parameter
// descriptions built from a signature, one execute per parameter set, and the row-count result.
#include "ClientTestSupport.h"
#include "VazedezTestSupport.h"
#include "WireSchemaTestSupport.h"
#include "dsi/results/DSIResults.h"
#include "vazedez/base/QNBase64.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNMetadataColumnNames.h"
#include "vazedez/base/QNPushedDataMap.h"
#include "vazedez/base/QNServerError.h"
#include "vazedez/client/QNAvaticaClient.h"
#include "vazedez/client/QNAvaticaColumn.h"
#include "vazedez/client/QNAvaticaProtobufClient.h"
#include "vazedez/client/QNAvaticaProtobufRowCountResult.h"
#include "vazedez/client/QNConnectAnswers.h"
#include "vazedez/client/QNConnectionId.h"
#include "vazedez/client/QNConnectionSyncThread.h"
#include "vazedez/client/QNParameterDescription.h"
#include "vazedez/client/QNParameterSetExecution.h"
#include "vazedez/wire/QNProtobufParameterValues.h"
#include "vazedez/wire/QNTypeMapping.h"

#include <algorithm>
#include <iterator>
#include <set>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
// The rule skips leading white space, ignores letter case and asks whether the text then starts
// with CREATE, UPSERT, DELETE, DROP or ALTER. It reads no further, so a DELETE behind a WITH
// clause or a parenthesis does not count.
TEST(ClientParts, RowCountStatementsAreKnownByTheirFirstWord)
{
    // Texts shorter than the word looked for are covered too: "DRO", blanks and the empty string
    // must give false without a read past their end.
    const std::pair<const char*, bool> cases[] = {
        {" \t\r\n\v\fCREATE TABLE t (a INTEGER)", true},
        {"upsert into t values (1)", true},
        {"Delete from t", true},
        {"DROPX", true}, // no word boundary is asked for
        {"alter table t", true},
        {"WITH x AS (SELECT 1) DELETE FROM t", false},
        {"(DELETE FROM t)", false},
        {"/* c */ DELETE FROM t", false}, // comments are not skipped
        {"SELECT 1", false},
        {"   ", false},
        {"", false},
        {"DROP", true},
        {"DRO", false},
    };
    for (const auto& [sql, expected] : cases)
    {
        EXPECT_EQ(QNAvaticaClient::HasRowCount(sql), expected) << sql;
    }
}

TEST(ClientParts, CatalogColumnNamesByTag)
{
    // The set finds duplicates: insert reports false in its second member when the tag was there
    // already, so two rows with one tag fail the test and name that tag.
    std::set<std::uint32_t> tags;
    for (const MetadataColumnName& entry : MetadataColumnNameTable())
    {
        EXPECT_TRUE(tags.insert(entry.tag).second) << entry.tag;
        EXPECT_FALSE(entry.name.empty());
    }
    // Pins the size of the table, so a row added or dropped has to be matched here. The tags have
    // gaps: they run at least to 72 with 20 entries.
    EXPECT_EQ(tags.size(), 20u);
    EXPECT_EQ(GetMetadataColumnName(0), "TABLE_CAT");
    EXPECT_EQ(GetMetadataColumnName(10), "COLUMN_NAME");
    EXPECT_EQ(GetMetadataColumnName(72), "SOURCE_DATA_TYPE");
    // A tag that lies in a gap of the table gives an empty name instead of an exception, so
    // callers can test the result with empty().
    EXPECT_TRUE(GetMetadataColumnName(5).empty());
}

// A state is taken over when it has the five-character form of an SQLSTATE and is not the success
// state "00000"; otherwise the error gets HY000. The server's code becomes the native code in
// either case.
TEST(ClientParts, ServerErrorsTakeOnlyRealStatesAndKeepTheServersCode)
{
    struct Case
    {
        const char* state;
        std::int64_t code;
        const char* key;
        const char* sqlState;
        std::int32_t native;
    };
    // The code 1 is the one that turns the error into QNConnectionLost with 08S01. A code of
    // 4294967295 is the unsigned form of a 32-bit -1 and comes out as -1. "4200" is too short for
    // a state and "42x00" holds a lower-case letter, so both fall back to HY000.
    const Case cases[] = {
        {"00000", -1, "QNServerError", "HY000", -1},
        {"42000", -1, "QNServerError", "42000", -1},
        {"23000", -1299, "QNServerError", "23000", -1299},
        {"", 0, "QNServerError", "HY000", 0},
        {"4200", 5, "QNServerError", "HY000", 5},
        {"42x00", 5, "QNServerError", "HY000", 5},
        {"00000", 1, "QNConnectionLost", "08S01", 1},
        {"00000", 4294967295LL, "QNServerError", "HY000", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.code));
        // MakeServerError returns the exception without throwing it, so the lambda throws it for
        // FailureOf to catch and take apart into key, state, native code and parameters.
        const Failure failure = FailureOf([&] { throw MakeServerError("text", c.state, c.code); });
        EXPECT_EQ(failure.key, c.key);
        EXPECT_EQ(failure.sqlState, c.sqlState);
        EXPECT_EQ(failure.nativeCode, c.native);
        EXPECT_EQ(failure.component, kVazedezComponent);
        EXPECT_EQ(failure.parameters, (std::vector<std::string>{"text"}));
    }
    // A long message is cut at a character boundary.
    const std::string longText = std::string(kMaxAnswerTextInMessage - 1, 'a') + "\xC3\xBC" + "tail";
    const Failure cut = FailureOf([&] { throw MakeServerError(longText, "", -1); });
    // The limit falls inside the two-byte character: the letters fill kMaxAnswerTextInMessage - 1
    // bytes and C3 BC would end one byte past the limit. The whole character is dropped, since
    // keeping C3 alone would leave text that is no valid UTF-8.
    EXPECT_EQ(cut.parameters[0], std::string(kMaxAnswerTextInMessage - 1, 'a') + "...");
}

// The cases fix an order of precedence. A time limit wins over whatever the server said, then
// comes the server's own error, then a transport error that says enough by itself, and last the
// undecoded text of the answer.
TEST(ClientParts, AFailedExchangeIsTheServersErrorUnlessATimeLimitEndedItAndOnlyALostConnectionMarksIt)
{
    const Support::ErrorException statementError = MakeServerError("table T is locked", "40001", 7);
    // This error has an empty text and the success state, so the code alone has to make it a lost
    // connection.
    const Support::ErrorException unknownConnection = MakeServerError("", "00000", kConnectionLostErrorCode);
    const Support::ErrorException httpError = MakeVazedezError("QNHttpErr", {Support::orvane_wstring("500")});
    const Support::ErrorException linkFailure = MakeVazedezError(
        "QNCommunicationLinkFailure", {Support::orvane_wstring("reset")}, Support::DIAG_COMM_LINK_FAILURE);
    const Support::ErrorException unreachable =
        MakeVazedezError("QNAvaticaAPIErr", {Support::orvane_wstring("refused")}, Support::DIAG_UNABLE_TO_CONNECT);
    // Both time limits share one key and differ in the state: HYT00 for the query's limit, HYT01
    // for the connection's. A test of the key alone could not tell them apart.
    const auto timedOut = [](Support::DiagState state)
    { return MakeVazedezError("QNRequestTimedOut", {Support::orvane_wstring("late")}, state); };
    // The server member is empty where the answer held no error that could be decoded. The lost
    // member is what IsConnectionLost must report afterwards; an unreachable server with 08001
    // leaves it false, while a broken link with 08S01 sets it.
    const struct
    {
        const char* name;
        Support::ErrorException transport;
        std::optional<Support::ErrorException> server;
        const char* key;
        const char* sqlState;
        bool lost;
    } cases[] = {
        {"query timeout", timedOut(Support::DIAG_TIMEOUT_EXPIRED), statementError, "QNRequestTimedOut", "HYT00", false},
        {"connection timeout", timedOut(Support::DIAG_CONN_TIMEOUT_EXPIRED), statementError, "QNRequestTimedOut",
         "HYT01", false},
        {"statement error", httpError, statementError, "QNServerError", "40001", false},
        {"unknown connection", httpError, unknownConnection, "QNConnectionLost", "08S01", true},
        // A time limit that ended the exchange says nothing of what the partial answer held.
        {"timeout over an unknown connection", timedOut(Support::DIAG_TIMEOUT_EXPIRED), unknownConnection,
         "QNRequestTimedOut", "HYT00", false},
        {"link failure", linkFailure, std::nullopt, "QNCommunicationLinkFailure", "08S01", true},
        {"no server within the connect", unreachable, std::nullopt, "QNAvaticaAPIErr", "08001", false},
        {"undecodable error body", httpError, std::nullopt, "partial", "HY000", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Settings, logger and client are made anew for each case because FailureOfExchange can
        // mark the client as lost. With a shared client, the mark set by "unknown connection"
        // would still be there in the cases after it.
        QNConnectionSettings settings;
        CapturingLogger logger;
        QNAvaticaProtobufClient client(settings, logger);
        // FailureOfExchange returns the error to throw and sets the lost mark as it does so, which
        // is why IsConnectionLost is asked after this call. With an HTTP error and no decoded
        // server error, "partial" comes back as the key.
        const Failure failure =
            FailureOf([&] { throw client.FailureOfExchange(c.transport, c.server, "partial", "partial"); });
        EXPECT_EQ(failure.key, c.key);
        EXPECT_EQ(failure.sqlState, c.sqlState);
        EXPECT_EQ(client.IsConnectionLost(), c.lost);
    }
}

TEST(ClientParts, TheServersErrorToTheOpeningRequestRefusesTheConnectionUnlessItSpeaksAnotherDialect)
{
    // The first exception of the server's message tells a request it could not read from a
    // connection it could not open; "no such connection" comes from a server of another dialect.
    QNConnectionSettings settings;
    // Host and port are set to recognizable values because the refusal and dialect errors carry
    // them as their first two parameters, checked below.
    settings.Host = "db.example";
    settings.Port = "8765";
    // The name at the start of the text decides, with or without its Java package:
    // JsonMappingException is found behind "com.fasterxml.jackson.databind." as well.
    // "RuntimeException: JsonParseException" starts with another exception and so counts as a
    // refusal. The state the server sent is replaced: 28000 for a failed password becomes 08004.
    const struct
    {
        Support::ErrorException failure;
        const char* key;
        const char* sqlState;
    } cases[] = {
        {MakeServerError("RuntimeException: java.sql.SQLException: Database does not exist: SALES -> SQLException: "
                         "Database does not exist: SALES",
                         "00000", -1),
         "QNServerRefusedConnection", "08004"},
        {MakeServerError("password authentication failed for user \"sales\"", "28000", 4), "QNServerRefusedConnection", "08004"},
        // A failure of reading wrapped in the backend's is the backend's.
        {MakeServerError("RuntimeException: JsonParseException: bad", "00000", -1), "QNServerRefusedConnection",
         "08004"},
        {MakeServerError("InvalidTypeIdException: Could not resolve type id 'openConnection'", "00000", -1),
         "QNDialectNotSpoken", "08001"},
        {MakeServerError("com.fasterxml.jackson.databind.JsonMappingException: Could not resolve type id", "00000", -1),
         "QNDialectNotSpoken", "08001"},
        {MakeServerError("InvalidProtocolBufferException: While parsing a protocol message", "00000", -1),
         "QNDialectNotSpoken", "08001"},
        {MakeServerError("Connection not found: invalid id, closed, or expired: c1", "00000", kConnectionLostErrorCode),
         "QNDialectNotSpoken", "08001"},
        {MakeVazedezError("QNHttpErr", {Support::orvane_wstring("500")}), "QNHttpErr", "HY000"},
    };
    for (const auto& c : cases)
    {
        // The last argument names the dialect that was tried. The parameters in between are left
        // unchecked, so the test looks at the first two and the last one.
        const Failure failure = FailureOf([&] { throw FailureToOpen(settings, c.failure, "JSON 1.5"); });
        EXPECT_EQ(failure.key, c.key) << c.failure.GetMessageParameters().front().GetAsUTF8();
        EXPECT_EQ(failure.sqlState, c.sqlState) << failure.key;
        // A failure that did not come from the server's error message passes through unchanged, so
        // it has neither host nor port among its parameters.
        if (failure.key != "QNHttpErr")
        {
            // ASSERT and not EXPECT, because the lines below index the parameters and would read
            // outside the vector if there were fewer.
            ASSERT_GE(failure.parameters.size(), 3u);
            EXPECT_EQ(failure.parameters[0], "db.example");
            EXPECT_EQ(failure.parameters[1], "8765");
            // The server's own text is kept as the last parameter, so the user still sees the
            // cause behind the more general key.
            EXPECT_EQ(failure.parameters.back(), c.failure.GetMessageParameters().front().GetAsUTF8());
        }
    }
    // After the opening request only "no such connection" changes: the server did not keep it.
    const Support::ErrorException lost = MakeServerError("Connection not found", "00000", kConnectionLostErrorCode);
    // The same code 1 that means another dialect during the opening request means here that the
    // connection was opened but is unknown to the next request.
    EXPECT_EQ(FailureOf([&] { throw FailureAfterOpening(settings, lost); }).key, "QNConnectionNotKept");
    const Support::ErrorException other = MakeServerError("no such table: T", "42000", -1);
    EXPECT_EQ(FailureOf([&] { throw FailureAfterOpening(settings, other); }).key, "QNServerError");
}

TEST(ClientParts, UndecodedBytesAreDescribedPrintablyAndBounded)
{
    EXPECT_EQ(DescribeAnswerBytes(""), "");
    EXPECT_EQ(DescribeAnswerBytes("plain text"), "plain text");
    // The length 5 is given because the text starts with a NUL, at which a plain C string would
    // end. NUL, DEL, FF and the newline become \x and two upper-case hex digits; the backslash is
    // doubled so that it can't be taken for the start of an escape.
    EXPECT_EQ(DescribeAnswerBytes(std::string("\x00\x7F\xFF\\\n", 5)), "\\x00\\x7F\\xFF\\\\\\x0A");
    // Every byte here needs an escape of four characters, so 100000 bytes would grow to 400000
    // characters if the limit were applied to the input and not to the text made from it.
    const std::string large(100000, '\x01');
    const std::string described = DescribeAnswerBytes(large);
    // The 40 characters beyond the limit leave room for the note at the end: "... (100000 bytes)"
    // takes 18. The note gives the size of the whole answer, not of the part shown.
    EXPECT_LE(described.size(), kMaxAnswerTextInMessage + 40);
    EXPECT_NE(described.find("... (100000 bytes)"), std::string::npos);
}

// The lengths cover the remainders 0, 1 and 2 of a division by three, which give no padding, "=="
// and "=". The last two cases reach the digits 62 and 63: FB FF splits into 111110, 111111 and
// 1111 filled up with 00, which are 62, 63 and 60, or "+/8=".
TEST(ClientParts, Base64OfEveryRemainder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {std::string("\x00\xFF\xFE", 3), "AP/+"},
        {std::string("\xFB\xFF", 2), "+/8="},
    };
    for (const auto& [bytes, text] : cases)
    {
        EXPECT_EQ(EncodeBase64(bytes.data(), bytes.size()), text);
    }
}

// Groups of 8-4-4-4-12 lower-case hex digits.
bool HasIdentifierShape(const std::string& id)
{
    // Offsets of the dashes in the text: 8 digits come before the first, and each further group of
    // 4 adds 5 with its dash, giving 13, 18 and 23. With the last 12 digits the length is 36.
    constexpr std::size_t kDashes[] = {8, 13, 18, 23};
    // The length has to be checked by itself: the loop looks at the characters that are there, so
    // an empty or shortened identifier would pass it.
    if (id.size() != 36)
    {
        return false;
    }
    for (std::size_t i = 0; i < id.size(); ++i)
    {
        const bool dash = std::find(std::begin(kDashes), std::end(kDashes), i) != std::end(kDashes);
        const char c = id[i];
        // At a dash offset nothing but a dash will do, and elsewhere a dash is refused. Upper-case
        // hex digits fail as well.
        const bool ok = dash ? c == '-' : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        if (!ok)
        {
            return false;
        }
    }
    return true;
}

TEST(ClientParts, ConnectionIdentifiersAreFreshLowerCaseGroups)
{
    const std::string first = GenerateConnectionId();
    const std::string second = GenerateConnectionId();
    EXPECT_TRUE(HasIdentifierShape(first)) << first;
    EXPECT_TRUE(HasIdentifierShape(second)) << second;
    // Two calls in a row must differ, or two connections of one process would share an identifier
    // on the server.
    EXPECT_NE(first, second);
}

class ClientTypedValues : public testing::Test
{
protected:
    // Turns a test value into the protobuf message the client would send. A null pointer for value
    // is passed on as null data, the form of a parameter without a value. The 1 is the parameter's
    // number and comes back in the parameters of the failures.
    static Protobuf::TypedValue Built(const std::shared_ptr<TypedValue>& value, std::int16_t sqlType = 0)
    {
        Protobuf::TypedValue out;
        BuildTypedValue(sqlType, value ? value->data.get() : nullptr, 1, out);
        return out;
    }

    TypedDataScope m_typedData;
};

TEST_F(ClientTypedValues, EachTypeTravelsInItsRepresentation)
{
    using Protobuf::TypedValue;
    struct Case
    {
        const char* what;
        // Qualified because the using declaration above makes the bare name TypedValue mean the
        // protobuf message within this test.
        std::shared_ptr<OrvaneTest::TypedValue> value;
        Protobuf::Rep rep;
        // A function per case, since the representations fill different fields of the message:
        // numbers, dates and times go to number_value, doubles to double_value, and decimals,
        // texts and Base64 to string_value.
        std::function<bool(const TypedValue&)> check;
    };
    const std::u16string wide = u"Gr\u00FC\u00DFe";
    // The raw bytes of the UTF-16 units, two for each, as a wide character parameter holds them: 5
    // units are 10 bytes here and must become 7 bytes of UTF-8, because the two letters beyond
    // ASCII take two bytes apiece.
    const std::string wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    // The numbers sit where a shortcut would show. 4000000000 does not fit a signed 32-bit
    // integer, and -9007199254740993 is one past what a double holds exactly. Dates are days from
    // 1970-01-01, so the day before is -1. Times are milliseconds: 1 s and 1500000 ns are 1001.5
    // ms, cut to 1001.
    const Case cases[] = {
        {"INTEGER -1", FixedValue(SQL_INTEGER, std::int32_t{-1}), Protobuf::INTEGER,
         [](const TypedValue& v) { return v.number_value() == -1; }},
        {"UNSIGNED INT", FixedValue(SQL_INTEGER, std::uint32_t{4000000000u}, true), Protobuf::INTEGER,
         [](const TypedValue& v) { return v.number_value() == 4000000000LL; }},
        {"BIGINT", FixedValue(SQL_BIGINT, std::int64_t{-9007199254740993}), Protobuf::REP_LONG,
         [](const TypedValue& v) { return v.number_value() == -9007199254740993LL; }},
        {"SMALLINT", FixedValue(SQL_SMALLINT, std::int16_t{-2}), Protobuf::REP_SHORT,
         [](const TypedValue& v) { return v.number_value() == -2; }},
        {"TINYINT", FixedValue(SQL_TINYINT, std::int8_t{-3}), Protobuf::REP_BYTE,
         [](const TypedValue& v) { return v.number_value() == -3; }},
        {"BIT", FixedValue(SQL_BIT, std::uint8_t{1}), Protobuf::REP_BOOLEAN,
         [](const TypedValue& v) { return v.bool_value(); }},
        {"DECIMAL keeps its digits", DecimalValue("12345678901234567890.50"), Protobuf::BIG_DECIMAL,
         [](const TypedValue& v) { return v.string_value() == "12345678901234567890.50"; }},
        {"DOUBLE", FixedValue(SQL_DOUBLE, 2.5), Protobuf::DOUBLE,
         [](const TypedValue& v) { return v.double_value() == 2.5; }},
        {"FLOAT", FixedValue(SQL_FLOAT, -0.25), Protobuf::DOUBLE,
         [](const TypedValue& v) { return v.double_value() == -0.25; }},
        {"VARCHAR", BytesValue(SQL_VARCHAR, "\xC3\xA9t\xC3\xA9"), Protobuf::STRING,
         [](const TypedValue& v) { return v.string_value() == "\xC3\xA9t\xC3\xA9"; }},
        {"WVARCHAR as UTF-8", BytesValue(SQL_WVARCHAR, wideBytes), Protobuf::STRING,
         [](const TypedValue& v) { return v.string_value() == "Gr\xC3\xBC\xC3\x9F" "e"; }},
        {"DATE", FixedValue(SQL_TYPE_DATE, Date(1970, 1, 2)), Protobuf::JAVA_SQL_DATE,
         [](const TypedValue& v) { return v.number_value() == 1; }},
        {"DATE before 1970", FixedValue(SQL_TYPE_DATE, Date(1969, 12, 31)), Protobuf::JAVA_SQL_DATE,
         [](const TypedValue& v) { return v.number_value() == -1; }},
        {"TIME", FixedValue(SQL_TYPE_TIME, Support::TDWTime(0, 0, 1, 500000000)), Protobuf::JAVA_SQL_TIME,
         [](const TypedValue& v) { return v.number_value() == 1500; }},
        {"TIMESTAMP cut to milliseconds", FixedValue(SQL_TYPE_TIMESTAMP, Timestamp(1970, 1, 1, 0, 0, 1, 1500000)),
         Protobuf::JAVA_SQL_TIMESTAMP, [](const TypedValue& v) { return v.number_value() == 1001; }},
        {"VARBINARY", BytesValue(SQL_VARBINARY, "abc"), Protobuf::BYTE_STRING,
         [](const TypedValue& v) { return v.string_value() == "YWJj" && v.bytes_values().empty(); }},
        {"empty VARBINARY", BytesValue(SQL_VARBINARY, ""), Protobuf::BYTE_STRING,
         [](const TypedValue& v) { return v.string_value().empty(); }},
        {"null", NullValue(SQL_GUID), Protobuf::OBJECT, [](const TypedValue& v) { return v.null(); }},
        {"no value", nullptr, Protobuf::OBJECT, [](const TypedValue& v) { return v.null(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // SQL_INTEGER is passed for every case, also for texts and dates, so a passing test shows
        // that the representation follows the value's own type and not this argument. A null goes
        // as OBJECT even so.
        const TypedValue built = Built(c.value, SQL_INTEGER);
        EXPECT_EQ(built.type(), c.rep);
        EXPECT_TRUE(c.check(built)) << DebugText(built);
    }
}

// Errors are raised while the value is built, before a request exists, and they carry the
// parameter's number so that the application can find the value at fault.
TEST_F(ClientTypedValues, ValuesTheServerCannotTakeFailClearly)
{
    const Failure negativeYear = FailureOf([] { Built(FixedValue(SQL_TYPE_DATE, Date(-1, 1, 1))); });
    EXPECT_EQ(negativeYear.key, "QNDatetimeParameterOutOfRange");
    EXPECT_EQ(negativeYear.sqlState, "22008");
    EXPECT_EQ(negativeYear.parameters, (std::vector<std::string>{"DATE", "1"}));
    EXPECT_EQ(FailureOf([] { Built(FixedValue(SQL_TYPE_TIMESTAMP, Timestamp(-5, 1, 1, 0, 0, 0, 0))); }).sqlState,
              "22008");
    // These types have no representation to travel in. A null of type SQL_GUID is accepted in the
    // test above, so the null is looked at before the type is.
    for (const std::int16_t type : {SQL_REAL, SQL_GUID})
    {
        // The value is left without content: the refusal has to come from the type, before the
        // data is read.
        auto value = std::make_shared<OrvaneTest::TypedValue>(type);
        const Failure failure = FailureOf([&] { Built(value); });
        EXPECT_EQ(failure.key, "QNUnknownType") << type;
        EXPECT_EQ(failure.parameters, (std::vector<std::string>{"Vazedez", "UNKNOWN_TYPE"}));
    }
    // Character text that is no UTF-8 is refused before any message carries it.
    for (const char* text : {"a\xFF" "b", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\x80"})
    {
        // The texts fail in different ways: a byte that UTF-8 does not use, a sequence cut short,
        // an overlong form of "/", a surrogate (U+D800), a code point past U+10FFFF, and a
        // continuation byte without a lead. The first literal is split because "\xFFb" would be
        // read as one escape.
        for (const std::int16_t type : {SQL_VARCHAR, SQL_LONGVARCHAR})
        {
            const Failure failure = FailureOf([&] { Built(BytesValue(type, text)); });
            EXPECT_EQ(failure.key, "QNParameterTextNotUtf8") << text;
            EXPECT_EQ(failure.sqlState, "22018") << text;
            // The parameter's number is the sole detail of this error. The text itself is left
            // out, since it could not be shown as UTF-8 either.
            EXPECT_EQ(failure.parameters, std::vector<std::string>{"1"}) << text;
        }
    }
}

TEST_F(ClientTypedValues, NumericAndLongValuesTravelAsTheirServerTypes)
{
    // As applications bind decimals and long texts or bytes.
    auto numeric = std::make_shared<OrvaneTest::TypedValue>(SQL_NUMERIC);
    // The trailing zero must survive: a decimal travels as its digits, so "12.50" may not turn
    // into "12.5" by way of a number.
    numeric->SetDecimal("12.50");
    const Protobuf::TypedValue decimal = Built(numeric);
    EXPECT_EQ(decimal.type(), Protobuf::BIG_DECIMAL);
    EXPECT_EQ(decimal.string_value(), "12.50");
    const struct
    {
        std::int16_t type;
        Protobuf::Rep rep;
    } cases[] = {{SQL_LONGVARCHAR, Protobuf::STRING},
                 {SQL_WLONGVARCHAR, Protobuf::STRING},
                 {SQL_LONGVARBINARY, Protobuf::BYTE_STRING}};
    for (const auto& c : cases)
    {
        // A wide text needs two bytes for a character, so "x" is given here with its zero high
        // byte and an explicit length, which keeps that zero in the string.
        const std::string bytes = c.type == SQL_WLONGVARCHAR ? std::string("x\0", 2) : std::string("x");
        const Protobuf::TypedValue built = Built(BytesValue(c.type, bytes));
        EXPECT_EQ(built.type(), c.rep) << c.type;
        // Accepts the content in either field, as this test is about the long types being taken at
        // all; the exact form of binary data is checked with VARBINARY above.
        EXPECT_FALSE(built.string_value().empty() && built.bytes_values().empty()) << c.type;
    }
}

// The values of two sets are bound and a piece is pushed for one parameter of the second set. The
// test reads what each request carries, to show that neither the other set's values nor its pushed
// data slip in.
TEST_F(ClientTypedValues, OnlyTheCurrentSetsValuesGoAndAPushedPieceTakesItsParametersPlace)
{
    TestParamSetIter sets;
    sets.Add({FixedValue(SQL_INTEGER, std::int32_t{1}), BytesValue(SQL_VARCHAR, "bound one")});
    sets.Add({FixedValue(SQL_INTEGER, std::int32_t{2}), BytesValue(SQL_VARCHAR, "bound two")});
    QNPushedDataMap pushed;
    const QNPushedDataMapHandle handle = pushed.Acquire();
    const std::string piece = "pushed";
    // Set and parameter are both counted from 0, so 1, 1 is the second parameter of the second
    // set. It must replace "bound two" and leave "bound one" alone.
    handle.Append(1, 1, QNPushedDataChunk{SQL_VARCHAR, std::vector<std::uint8_t>(piece.begin(), piece.end())});

    std::vector<std::string> seen;
    // The iterator starts before the first set, so it has to be moved once before values are read
    // from it.
    while (sets.MoveToNextSet())
    {
        // A new request for each set: the values are added to a repeated field, and the size of 2
        // checked below holds only if no earlier set's values are in it.
        Protobuf::ExecuteRequest request;
        BuildParamValuesList(sets, handle, request);
        ASSERT_EQ(request.parameter_values_size(), 2);
        seen.push_back(std::to_string(request.parameter_values(0).number_value()) + ":" +
                       request.parameter_values(1).string_value());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:bound one", "2:pushed"}));
}

class ClientColumns : public testing::Test
{
protected:
    // Builds a column as the client does from a signature of the server. The type id is left at
    // its default, so these tests look at the type name alone; sizes of 0 stand for a server that
    // tells nothing.
    std::unique_ptr<QNAvaticaColumn> Column(const std::string& typeName, std::int64_t displaySize = 0,
                                            std::int64_t precision = 0, std::int64_t scale = 0)
    {
        QNColumnDescription description;
        description.name = "c";
        description.typeName = typeName;
        description.displaySize = displaySize;
        description.precision = precision;
        description.scale = scale;
        return MakeAvaticaColumn(description, m_settings);
    }

    TypedDataScope m_typedData;
    // Passed to each column and parameter as it is built, so a test that needs another character
    // setting or length changes it before it calls Column or DescribeParameter.
    QNConnectionSettings m_settings;
};

TEST_F(ClientColumns, TypesLengthsPrecisionAndScaleComeFromTheSignature)
{
    struct Case
    {
        const char* typeName;
        std::int64_t displaySize, precision, scale;
        std::int16_t sqlType;
        std::uint32_t columnSize;
        std::int16_t expectedScale;
    };
    // INTEGER keeps the size 10 of its type, whatever the server says. A decimal takes the
    // server's precision and scale within 0 to 38. Character and binary columns take the display
    // size, where 4294967295 is held at 0x7FFFFFFF. For TIMESTAMP the scale stays 0, since a
    // column gives its fraction digits as the precision.
    const Case cases[] = {
        {"INTEGER", 11, 32, 0, SQL_INTEGER, 10, 0},
        {"DECIMAL", 14, 12, 2, SQL_DECIMAL, 12, 2},
        {"DECIMAL", 40, 50, 60, SQL_DECIMAL, 38, 38}, // kept to what the type can hold
        {"DECIMAL", 40, 10, -3, SQL_DECIMAL, 10, 0},
        {"VARCHAR", 20, 20, 0, SQL_VARCHAR, 20, 0},
        {"VARCHAR", 4294967295LL, 0, 0, SQL_VARCHAR, 0x7FFFFFFF, 0}, // clamped, not wrapped
        {"CHAR", 5, 5, 0, SQL_CHAR, 5, 0},
        {"TIMESTAMP", 23, 26, 6, SQL_TYPE_TIMESTAMP, 23, 0},
        {"DATE", 10, 10, 0, SQL_TYPE_DATE, 10, 0},
        {"VARBINARY", 16, 16, 0, SQL_VARBINARY, 16, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typeName) + " " + std::to_string(c.displaySize));
        const std::unique_ptr<QNAvaticaColumn> column = Column(c.typeName, c.displaySize, c.precision, c.scale);
        EXPECT_EQ(column->GetTypeMetadata()->GetConciseType(), c.sqlType);
        EXPECT_EQ(column->GetColumnSize(), c.columnSize);
        EXPECT_EQ(column->GetTypeMetadata()->GetScale(), c.expectedScale);
        EXPECT_FALSE(column->IsArray());
    }
    // With no sizes from the server, times and timestamps have the three digits of milliseconds.
    EXPECT_EQ(Column("TIMESTAMP")->GetTypeMetadata()->GetPrecision(), 3);
    EXPECT_EQ(Column("TIME")->GetTypeMetadata()->GetPrecision(), 3);
    // No display size keeps the type's own length.
    EXPECT_GT(Column("VARCHAR", 0)->GetColumnSize(), 0u);
    // A name the driver's table lacks, with no type id, is text.
    EXPECT_EQ(Column("NO_SUCH_TYPE")->GetTypeMetadata()->GetConciseType(), SQL_VARCHAR);
}

// A column whose type name the driver's table lacks is described by the standard type id of its
// signature, as text where that id names no type, as binary data where its values travel as bytes.
TEST_F(ClientColumns, ColumnsOfTypeNamesTheTableLacksTakeTheirTypeId)
{
    // UUID and BSON arrive with the same type id 1111, so bytesRep alone makes one text and the
    // other binary. TIMESTAMP WITH TIME ZONE has an id without a type of its own in the driver and
    // is read as text.
    const struct
    {
        const char* typeName;
        std::int32_t typeId;
        bool bytesRep;
        std::int64_t displaySize;
        std::int16_t sqlType;
        std::uint32_t columnSize; // of the character and binary columns
    } cases[] = {
        {"NUMERIC", 2, false, 0, SQL_DECIMAL, 0},     {"CLOB", 2005, false, 70000, SQL_VARCHAR, 70000},
        {"BLOB", 2004, true, 16, SQL_VARBINARY, 16},   {"UUID", 1111, false, 36, SQL_VARCHAR, 36},
        {"BSON", 1111, true, 100, SQL_VARBINARY, 100}, {"TIMESTAMP WITH TIME ZONE", 2014, false, 35, SQL_VARCHAR, 35},
        {"CHARACTER", 1, false, 5, SQL_CHAR, 5},
    };
    for (const auto& c : cases)
    {
        QNColumnDescription description;
        description.name = "c";
        description.typeName = c.typeName;
        description.typeId = c.typeId;
        description.bytesRep = c.bytesRep;
        description.displaySize = c.displaySize;
        description.precision = 10;
        const std::unique_ptr<QNAvaticaColumn> column = MakeAvaticaColumn(description, m_settings);
        EXPECT_EQ(column->GetTypeMetadata()->GetConciseType(), c.sqlType) << c.typeName;
        // A columnSize of 0 in the table marks the decimal case. Its length comes from the
        // precision, so that is checked instead, against the 10 set above.
        if (c.columnSize != 0)
        {
            EXPECT_EQ(column->GetColumnSize(), c.columnSize) << c.typeName;
        }
        else
        {
            EXPECT_EQ(column->GetTypeMetadata()->GetPrecision(), 10) << c.typeName;
        }
        EXPECT_FALSE(column->IsArray()) << c.typeName;
    }
}

// A time's or timestamp's fraction digits are the most the server's scale, precision and display
// size tell, at most the milliseconds values carry; 3 where it tells nothing. A parameter has the
// digits its scale and precision tell. The column size follows the digits.
TEST_F(ClientColumns, TimesHaveTheFractionDigitsTheServerGivesThem)
{
    // The column and the parameter have separate expectations because a parameter has no display
    // size. In the case TIME 12, 8, 0 the display size 12 tells the column of three digits, while
    // the parameter sees precision 8 and scale 0 and has none.
    struct Case
    {
        const char* typeName;
        std::int64_t displaySize, precision, scale;
        std::int16_t digits;
        std::uint32_t columnSize;
        std::int16_t parameterDigits;
    };
    // A time without a fraction takes 8 characters and a timestamp 19; a fraction adds the point
    // and its digits. So TIME of length 10 has 10 - 8 - 1 = 1 digit, and three digits give 12 and
    // 23. A precision of 26 would tell six digits, which are held at 3.
    const Case cases[] = {
        {"TIME", 8, 8, 0, 0, 8, 0},                 // TIME(0)
        {"TIME", 12, 12, 3, 3, 12, 3},              // TIME(3)
        {"TIME", 12, 8, 0, 3, 12, 0},               // a text with milliseconds, a precision without
        {"TIME", 0, 0, 0, 3, 12, 3},                // nothing told
        {"TIME", 0, 0, 6, 3, 12, 3},                // microseconds: the milliseconds values carry
        {"TIME", 10, 10, 1, 1, 10, 1},
        {"UNSIGNED_TIME", 8, 8, 0, 0, 8, 0},
        {"TIMESTAMP", 19, 19, 0, 0, 19, 0},         // TIMESTAMP(0)
        {"TIMESTAMP", 23, 23, 3, 3, 23, 3},         // TIMESTAMP(3)
        {"TIMESTAMP", 23, 26, 6, 3, 23, 3},         // TIMESTAMP(6)
        {"TIMESTAMP", 0, 23, 0, 3, 23, 3},          // the length tells what the scale does not
        {"TIMESTAMP", 0, 0, 0, 3, 23, 3},
        {"TIMESTAMP", 0, 2147483647, -1, 3, 23, 3}, // out of range: kept to the milliseconds
        {"UNSIGNED_TIMESTAMP", 19, 19, 0, 0, 19, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typeName) + " " + std::to_string(c.displaySize) + " " +
                     std::to_string(c.precision) + " " + std::to_string(c.scale));
        const std::unique_ptr<QNAvaticaColumn> column = Column(c.typeName, c.displaySize, c.precision, c.scale);
        EXPECT_EQ(column->GetTypeMetadata()->GetPrecision(), c.digits);
        EXPECT_EQ(column->GetColumnSize(), c.columnSize);
        TestParameterDescriptions parameters(1);
        DescribeParameter(parameters.At(1), c.typeName, static_cast<std::uint32_t>(c.precision),
                          static_cast<std::int32_t>(c.scale), m_settings);
        // A parameter states its digits as precision and as scale alike, unlike a column, where
        // the precision holds them.
        EXPECT_EQ(parameters.At(1).described["precision"], c.parameterDigits);
        EXPECT_EQ(parameters.At(1).described["scale"], c.parameterDigits);
    }
}

// A column's type name (SQL_DESC_TYPE_NAME, SQL_DESC_LOCAL_TYPE_NAME) is the TYPE_NAME of its row in
// SQLGetTypeInfo, under either character setting; a type whose name the driver's table does not
// hold keeps the server's name, as SQLColumns lists it, whatever type reads its values. A
// parameter is named so too: the server's name, or none for the driver to name its SQL type.
TEST_F(ClientColumns, TypeNamesAreThoseOfTheTypeInformationOrTheServers)
{
    // The last row shows that the table is searched with regard to case: "integer" is not found,
    // so the server's spelling stays as the name although the type id 4 still gives the type.
    const struct
    {
        const char* serverType;
        std::int32_t typeId;
        bool wide;
        const char* name;
        bool serversName; // the server's name, not the driver's of the type
    } cases[] = {
        {"INTEGER", 4, false, "INTEGER", false},
        {"VARCHAR", 12, false, "VARCHAR", false},
        {"VARCHAR", 12, true, "WVARCHAR", false},
        {"WCHAR", 1, true, "WCHAR", false},
        {"UNSIGNED_INT", 4, false, "UNSIGNED_INT", false},
        {"UNSIGNED_TIMESTAMP", 93, false, "UNSIGNED_TIMESTAMP", false},
        {"DECIMAL", 3, false, "DECIMAL", false},
        {"BOOLEAN", 16, false, "BOOLEAN", false},
        {"DATE", 91, false, "DATE", false},
        {"INTEGER ARRAY", 2003, false, "ARRAY", false},
        {"VARCHAR ARRAY", 2003, true, "ARRAY", false},
        {"", 4, false, "INTEGER", false}, // no name: the type's
        {"NUMERIC", 2, false, "NUMERIC", true},
        {"CHARACTER", 1, false, "CHARACTER", true},
        {"CHARACTER", 1, true, "CHARACTER", true},
        {"CLOB", 2005, true, "CLOB", true},
        {"TIMESTAMP WITH TIME ZONE", 2014, false, "TIMESTAMP WITH TIME ZONE", true},
        {"integer", 4, false, "integer", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.serverType) + (c.wide ? " wide" : ""));
        // Set for every row, so a wide row does not change the rows after it. It turns the VARCHAR
        // of the table into WVARCHAR, but leaves a name that came from the server, such as
        // CHARACTER, as it is.
        m_settings.UseUnicodeSqlCharacterTypes = c.wide;
        QNColumnDescription description;
        description.typeName = c.serverType;
        description.typeId = c.typeId;
        description.displaySize = 10;
        const std::unique_ptr<QNAvaticaColumn> column = MakeAvaticaColumn(description, m_settings);
        EXPECT_EQ(column->GetTypeMetadata()->GetTypeName().GetAsUTF8(), c.name);
        EXPECT_EQ(column->GetTypeMetadata()->GetLocalTypeName().GetAsUTF8(), c.name);

        TestParameterDescriptions parameters(1);
        DescribeParameter(parameters.At(1), c.serverType, 10, 0, m_settings, c.typeId);
        const Support::orvane_wstring& named = parameters.At(1).typeName;
        // A null name means that DescribeParameter left the naming to the driver. The replacement
        // text makes this visible in a failure message and keeps GetAsUTF8 from being called on a
        // null string.
        EXPECT_EQ(named.IsNull() ? std::string("(the driver's)") : named.GetAsUTF8(),
                  c.serversName ? c.name : "(the driver's)");
    }
}

TEST_F(ClientColumns, ArraysUnsignedTypesAndTheDescriptiveAttributes)
{
    // An array column is delivered as text, while its element type, here 4 for INTEGER, is kept
    // beside it. The size is 32768 although the server gave 65536.
    const std::unique_ptr<QNAvaticaColumn> array = Column("INTEGER ARRAY", 65536);
    EXPECT_TRUE(array->IsArray());
    EXPECT_EQ(array->GetArrayElementType(), 4);
    EXPECT_EQ(array->GetTypeMetadata()->GetConciseType(), SQL_VARCHAR);
    EXPECT_EQ(array->GetColumnSize(), 32768u);
    // Affects the columns built from here on; the array made above keeps its type. An array's text
    // becomes wide with this setting, just like a plain VARCHAR.
    m_settings.UseUnicodeSqlCharacterTypes = true;
    EXPECT_EQ(Column("VARCHAR ARRAY")->GetTypeMetadata()->GetConciseType(), SQL_WVARCHAR);

    const std::unique_ptr<QNAvaticaColumn> unsignedInt = Column("UNSIGNED_INT", 10);
    EXPECT_EQ(unsignedInt->GetTypeMetadata()->GetConciseType(), SQL_INTEGER);
    // SQL has one INTEGER type for both kinds, so the sign is told by IsUnsigned and the server's
    // own type by the source type.
    EXPECT_TRUE(unsignedInt->GetTypeMetadata()->IsUnsigned());
    EXPECT_EQ(unsignedInt->GetTypeMetadata()->GetSourceType(), 9);

    // 0, 1 and 2 are ODBC's no nulls, nullable and unknown and pass through. A value outside that
    // range, such as -1 or 7, is reported as unknown and not handed to the application.
    const std::pair<std::int64_t, std::int32_t> nullables[] = {{0, 0}, {1, 1}, {2, 2}, {-1, 2}, {7, 2}};
    for (const auto& [given, expected] : nullables)
    {
        QNColumnDescription description;
        description.typeName = "INTEGER";
        description.nullable = given;
        EXPECT_EQ(MakeAvaticaColumn(description, m_settings)->GetNullable(), expected) << given;
    }
    QNColumnDescription description;
    description.typeName = "INTEGER";
    description.label = "L";
    description.name = "N";
    description.searchable = false;
    description.writable = false;
    description.caseSensitive = true;
    const std::unique_ptr<QNAvaticaColumn> column = MakeAvaticaColumn(description, m_settings);
    EXPECT_EQ(column->GetSearchable(), 0);
    // A column that is not writable gives 2, which is ODBC's SQL_ATTR_READWRITE_UNKNOWN, and not 0
    // for read-only. Searchable false does give the definite 0.
    EXPECT_EQ(column->GetUpdatable(), 2);
    EXPECT_TRUE(column->IsCaseSensitive());
    EXPECT_FALSE(column->IsUnnamed());
    // Label and name differ on purpose, so a mix-up of the two would show here.
    EXPECT_EQ(column->GetLabel().GetAsUTF8(), "L");
    EXPECT_EQ(column->GetName().GetAsUTF8(), "N");
}

TEST_F(ClientColumns, ParametersAreDescribedByTheSettingsOfTheirKind)
{
    // Parameters are counted from 1, as in ODBC, so At(1) to At(4) are the four made here.
    TestParameterDescriptions parameters(4);
    DescribeParameter(parameters.At(1), "VARCHAR", 0, 0, m_settings);
    DescribeParameter(parameters.At(2), "DECIMAL", 10, 0, m_settings);
    DescribeParameter(parameters.At(3), "TIMESTAMP", 26, 0, m_settings);
    DescribeParameter(parameters.At(4), "INTEGER", 32, 0, m_settings);
    EXPECT_EQ(parameters.At(1).described["type"], SQL_VARCHAR);
    // The server gave precision 0, so the length comes from BinaryParameterLength, whose default
    // is 1024.
    EXPECT_EQ(parameters.At(1).described["length"], 1024);
    EXPECT_EQ(parameters.At(1).described["parameterType"], DSI::kParameterTypeInput);
    EXPECT_EQ(parameters.At(1).described["unnamed"], DSI::kParameterUnnamed);
    // The server's precision 10 and scale 0 are not used for a decimal parameter. It is described
    // as 38 and 15, wide enough for a value the application binds with more digits or a fraction.
    EXPECT_EQ(parameters.At(2).described["precision"], 38);
    EXPECT_EQ(parameters.At(2).described["scale"], 15);
    EXPECT_EQ(parameters.At(3).described["type"], SQL_TYPE_TIMESTAMP);
    // The precision 26 tells of 26 - 19 - 1 = 6 fraction digits, held at the three that a
    // millisecond value can carry.
    EXPECT_EQ(parameters.At(3).described["scale"], 3);
    EXPECT_EQ(parameters.At(4).described["type"], SQL_INTEGER);
    EXPECT_EQ(parameters.At(4).described["unsigned"], 0);
    // A type name the table lacks is described by its type id, as text where that names none.
    DescribeParameter(parameters.At(1), "NOPE", 0, 0, m_settings);
    // The same four descriptions are filled a second time from here on, so the values checked
    // below must have replaced those of the first round: the third goes from a timestamp to binary
    // data.
    EXPECT_EQ(parameters.At(1).described["type"], SQL_VARCHAR);
    DescribeParameter(parameters.At(2), "NUMERIC", 12, 0, m_settings, 2);
    EXPECT_EQ(parameters.At(2).described["type"], SQL_DECIMAL);
    DescribeParameter(parameters.At(3), "BLOB", 0, 0, m_settings, 2004);
    EXPECT_EQ(parameters.At(3).described["type"], SQL_VARBINARY);
    DescribeParameter(parameters.At(4), "UUID", 36, 0, m_settings, 1111);
    EXPECT_EQ(parameters.At(4).described["type"], SQL_VARCHAR);
    EXPECT_EQ(parameters.At(4).described["length"], 36);
}

// A character or binary parameter is as long as the server's precision, BinaryParameterLength
// where the server gives none.
TEST_F(ClientColumns, CharacterAndBinaryParametersTakeTheServersPrecision)
{
    // A value unlike the default 1024, so that a length of 77 can have come from this setting
    // alone. Despite its name it serves character parameters too.
    m_settings.BinaryParameterLength = 77;
    const struct
    {
        const char* type;
        std::uint32_t precision;
        std::int64_t length;
    } cases[] = {{"VARCHAR", 2000, 2000},   {"VARCHAR", 0, 77},
                 {"CHAR", 40, 40},          {"WVARCHAR", 1500, 1500},
                 {"VARBINARY", 16, 16},     {"BINARY", 0, 77},
                 {"VARCHAR", 65536, 65536}, {"VARCHAR", 4294967295u, 4294967295}};
    // Other than with columns, 4294967295 is passed on in full and not held at 0x7FFFFFFF, so the
    // length has to be kept in more than 32 signed bits.
    for (const auto& c : cases)
    {
        TestParameterDescriptions parameters(1);
        DescribeParameter(parameters.At(1), c.type, c.precision, 0, m_settings);
        EXPECT_EQ(parameters.At(1).described["length"], c.length) << c.type << " " << c.precision;
    }
}

// A client whose execute reports the set it ran as its row count, and fails for one set.
class CountingClient : public IQNAvaticaClient
{
public:
    CountingClient(QNConnectionSettings& settings, Support::ILogger& logger) : IQNAvaticaClient(settings, logger) {}

    void CloseConnection() override {}
    void CloseStatement(QNAvaticaExecutionContext&) override {}
    void ConnectionSync(const ExchangeControl&) override {}
    // This and the other overrides that return nothing exist to make the class complete. A test
    // that came to use their results would have to give them real ones first.
    std::unique_ptr<QNAvaticaExecutionContext> CreateExecutionContext() override { return nullptr; }
    void SetConnectionTimeout(std::uint32_t) override {}
    std::unique_ptr<DSI::IResult> Execute(QNAvaticaExecutionContext&, DSI::IInputParamSetIter* sets) override
    {
        ++executes;
        // The set number becomes the row count, which lets a test read from a result which set
        // made it. 99 marks a call without sets and equals no set number used here.
        const std::uint64_t set = sets != nullptr ? sets->GetCurrentSetNumber() : 99;
        // The failure comes after the call was counted and before a result is made, so a failed
        // set adds to executes but leaves no result.
        if (set == failingSet)
        {
            throw MakeVazedezError("QNServerError", {Support::orvane_wstring("failed")});
        }
        return std::make_unique<QNAvaticaProtobufRowCountResult>(set);
    }
    void Fetch(QNAvaticaExecutionContext&, std::uint64_t, QNFetchBuffer&, const std::function<bool()>&) noexcept override
    {
    }
    std::unique_ptr<DSI::IResult> GetColumnsMetadata(const QNRestrictions&) override { return nullptr; }
    std::uint16_t GetColumnsMetadataResultColumnIndex(DSI::IResult&, std::uint32_t) override { return 0; }
    std::unique_ptr<DSI::IResult> GetSchemasMetadata() override { return nullptr; }
    std::unique_ptr<DSI::IResult> GetTablesMetadata(const QNRestrictions&) override { return nullptr; }
    std::unique_ptr<DSI::IResult> Prepare(const std::string&, QNAvaticaExecutionContext&) override { return nullptr; }

    int executes = 0;
    // Far beyond the sets 0 to 2 that the fixture binds, so no set fails unless a test changes it.
    std::uint64_t failingSet = 1000;
};

// A statement whose number of parameters the test chooses. GetNumParams and HasParameters both
// follow that number, not the text, which holds a "?" even when the number is 0.
class StatementContext : public QNAvaticaExecutionContext
{
public:
    StatementContext(const QNConnectionSettings& settings, Support::ILogger& logger, IQNAvaticaClient& client,
                     std::uint16_t parameters)
        : QNAvaticaExecutionContext(settings, logger, client), m_parameters(parameters)
    {
    }
    std::uint16_t GetNumParams() override { return m_parameters; }
    bool HasParameters() override { return m_parameters != 0; }
    const std::string& GetSql() override { return m_sql; }
    void PopulateParameters(DSI::IParameterSources&) override {}

private:
    std::uint16_t m_parameters;
    // A member and not a local text because GetSql returns a reference to it.
    std::string m_sql = "UPSERT INTO t VALUES (?)";
};

class ParameterSets : public testing::Test
{
protected:
    // Binds three sets of one integer, numbered 0, 1 and 2. The constructor runs for each test
    // anew, so no test sees an iterator that another has moved on.
    ParameterSets()
    {
        for (int i = 0; i < 3; ++i)
        {
            m_sets.Add({FixedValue(SQL_INTEGER, std::int32_t{i})});
        }
    }

    TypedDataScope m_typedData;
    QNConnectionSettings m_settings;
    CapturingLogger m_logger;
    // Built from m_settings and m_logger, so these two have to be declared before it.
    CountingClient m_client{m_settings, m_logger};
    TestParamSetIter m_sets;
    TestStatuses m_statuses;
    DSI::DSIResults m_results;
};

TEST_F(ParameterSets, EachSetIsOneExecuteWithItsStatus)
{
    StatementContext context(m_settings, m_logger, m_client, 1);
    ExecuteParameterSets(m_client, context, &m_sets, &m_statuses, m_results);
    EXPECT_EQ(m_client.executes, 3);
    // The map goes from set number to status. All three sets are there with 0, so a success is
    // written down as well and not just a failure.
    EXPECT_EQ(m_statuses.statuses, (std::map<std::uint64_t, std::int32_t>{{0, 0}, {1, 0}, {2, 0}}));
    // ASSERT, because the loop below reads the current result and could not do so if one were
    // missing.
    ASSERT_EQ(m_results.GetResultCount(), 3u);
    for (std::int64_t set = 0; set < 3; ++set)
    {
        // The results stand at the first one after the execution, so it is read before the move.
        // Row counts of 0, 1, 2 show that the results are in the order of the sets.
        EXPECT_EQ(m_results.GetCurrentResult()->GetRowCount(), set);
        m_results.MoveToNextResult();
    }
}

TEST_F(ParameterSets, AFailedSetIsMarkedAndEndsTheExecutionKeepingEarlierResults)
{
    StatementContext context(m_settings, m_logger, m_client, 1);
    // The middle set fails, so the test can tell what came before it from what would have come
    // after.
    m_client.failingSet = 1;
    EXPECT_EQ(FailureOf([&] { ExecuteParameterSets(m_client, context, &m_sets, &m_statuses, m_results); }).key,
              "QNServerError");
    // Set 2 has no entry at all: the sets behind the failed one are not run, and they are not
    // marked as failed either. The status of set 1 is written before the exception leaves
    // ExecuteParameterSets.
    EXPECT_EQ(m_statuses.statuses, (std::map<std::uint64_t, std::int32_t>{{0, 0}, {1, DSI::kParameterSetFailed}}));
    // The one result is that of set 0, which the exception does not take away.
    EXPECT_EQ(m_results.GetResultCount(), 1u);
}

TEST_F(ParameterSets, AStatementWithoutParametersRunsOnceWhateverIsBound)
{
    // The number 0 is what makes the difference to the tests above, as the same three sets are
    // still bound.
    StatementContext context(m_settings, m_logger, m_client, 0);
    ExecuteParameterSets(m_client, context, &m_sets, &m_statuses, m_results);
    EXPECT_EQ(m_client.executes, 1);
    // No status is written, since the one run belongs to no parameter set.
    EXPECT_TRUE(m_statuses.statuses.empty());
    EXPECT_EQ(m_results.GetResultCount(), 1u);
}

// An interval of 0 is raised to 1 second, and one over 86400 (24 * 60 * 60) is cut to it. The
// largest 32-bit value must give a day too; read as a signed number it would be -1 and end up at
// the lower limit.
TEST(ClientParts, SyncIntervalsAreKeptBetweenASecondAndADay)
{
    QNConnectionSettings settings;
    CapturingLogger logger;
    CountingClient client(settings, logger);
    QNConnectionSyncThread thread(client, 0, logger);
    const std::pair<std::uint32_t, std::int64_t> cases[] = {
        {0, 1}, {1, 1}, {300, 300}, {86400, 86400}, {4294967, 86400}, {4294967295u, 86400}};
    for (const auto& [seconds, kept] : cases)
    {
        thread.SetInterval(seconds);
        EXPECT_EQ(thread.GetInterval().count(), kept) << seconds;
    }
}

TEST(ClientParts, RowCountsKeepAll64Bits)
{
    // 2 to the power of 40 shows that the count is not cut to 32 bits. A value with all 64 bits
    // set reads as -1 when signed, which means that there is no row count, whereas 0 is a count
    // like others.
    const std::pair<std::uint64_t, std::int64_t> cases[] = {
        {3, 3}, {0, 0}, {std::uint64_t{1} << 40, std::int64_t{1} << 40}, {~std::uint64_t{0}, -1}};
    for (const auto& [sent, reported] : cases)
    {
        QNAvaticaProtobufRowCountResult result(sent);
        EXPECT_EQ(result.GetRowCount(), reported);
        EXPECT_EQ(result.HasRowCount(), reported != -1);
        // A row-count result has no columns and no rows, so it gives a null column list and the
        // first move already fails.
        EXPECT_EQ(result.GetSelectColumns(), nullptr);
        EXPECT_FALSE(result.Move(DSI::kMoveNext, 0));
        EXPECT_EQ(result.GetResultKind(), DSI::kResultRowCount);
    }
}
} // namespace
