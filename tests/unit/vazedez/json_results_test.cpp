// The JSON dialects' answers without a server: values read from each JSON kind into each column
// type (decimals from their exact digits, 64-bit and unsigned integers, Base64, arrays), the
// values, rows and answers that do not fit failing with the driver's result errors, 64-bit row
// counts, and the parameter values written typed and bare.
#include "ClientTestSupport.h"
#include "VazedezTestSupport.h"
#include "vazedez/client/QNAvatica15JSONClient.h"
#include "vazedez/client/QNAvaticaJSONExecutionContext.h"
#include "vazedez/client/QNAvaticaJSONResultSet.h"
#include "vazedez/base/QNBase64.h"
#include "vazedez/wire/QNJsonParameterValues.h"
#include "vazedez/base/QNPushedDataMap.h"

#include <cmath>
#include <limits>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
// Describes one result column for PrepareAnswer. Tests that do not deal with decimals leave
// precision and scale at zero.
struct Column
{
    const char* name;  // Vazedez type name
    const char* kind;  // "scalar" or "array"
    int precision = 0; // of decimals
    int scale = 0;
};

// Writes a prepare answer by hand, naming the columns C0, C1 and so on, which is what the error
// parameters below refer to. The sql text matters too: the row count tests pass an UPSERT or a
// DELETE to get a count in place of rows. The default id is the one ResultAnswer uses.
std::string PrepareAnswer(const std::vector<Column>& columns, const char* sql = "SELECT", std::uint32_t id = 7)
{
    std::string text = "{\"response\":\"prepare\",\"statement\":{\"id\":" + std::to_string(id) +
                       ",\"signature\":{\"sql\":\"" + sql + "\",\"parameters\":[],\"columns\":[";
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        // The separator is made a std::string first, so that the following + joins text and does
        // not add to a pointer. The first column gets none.
        text += std::string(i ? "," : "") + "{\"columnName\":\"C" + std::to_string(i) +
                "\",\"displaySize\":40,\"nullable\":1,\"precision\":" + std::to_string(columns[i].precision) +
                ",\"scale\":" + std::to_string(columns[i].scale) + ",\"type\":{\"type\":\"" + columns[i].kind +
                "\",\"name\":\"" + columns[i].name + "\"}}";
    }
    // Closes the columns, the signature, the statement and the answer, in that order.
    return text + "]}}}";
}

// The rows are inserted as raw JSON, so a test can also pass null, {} or 0 where an array belongs.
// The frame is marked done, so reading the result asks for no further rows and needs no server.
std::string ResultAnswer(const std::string& rows, std::uint32_t id = 7)
{
    return "{\"response\":\"executeResults\",\"missingStatement\":false,\"results\":[{\"response\":\"resultSet\","
           "\"statementId\":" +
           std::to_string(id) + ",\"firstFrame\":{\"offset\":0,\"done\":true,\"rows\":" + rows + "}}]}";
}

// An execute answer whose first frame (one row) starts at the offset's JSON text.
std::string ExecuteAnswerAt(const std::string& offset)
{
    // Replaces the offset in the finished text, which depends on ResultAnswer writing it exactly
    // as searched for. Taking it as text allows values that are no row position, such as -7 or
    // 0.5.
    std::string answer = ResultAnswer("[[1]]");
    const std::string zero = "\"offset\":0,";
    return answer.replace(answer.find(zero), zero.size(), "\"offset\":" + offset + ",");
}

// Runs the client's own reading code on answers written by hand. The client is never connected; it
// is there because contexts and results are made with one.
class JsonResults : public testing::Test
{
protected:
    // The rows of an execute answer over a statement of the columns, each value as text.
    std::vector<std::string> Rows(const std::vector<Column>& columns, const std::string& answer,
                                  const char* sql = "SELECT")
    {
        // The statement comes first, since its columns and id decide how the answer is read.
        // Failures can arise while the outcome is read or while the rows are, and both happen
        // inside this method, so a test only has to wrap the call.
        QNAvaticaJSONExecutionContext context(m_settings, m_logger, m_client);
        Parse(PrepareAnswer(columns, sql));
        context.InitializeFromResponse(m_document, "");
        // Reuses m_document, so by now the context must have taken what it needs from the prepare
        // answer.
        Parse(answer);
        std::unique_ptr<DSI::IResult> result =
            JsonExecuteResult(ReadJsonExecuteOutcome(m_document, ColumnRulesOf(context),
                                                     context.GetStatementId(), QNJsonStreamedRows{}, nullptr),
                              context, m_client, m_settings, m_logger);
        // A statement that yields a count has no rows to read, so the count is returned as text
        // that cannot be mistaken for a row.
        if (result->GetResultKind() == DSI::kResultRowCount)
        {
            return {"count " + std::to_string(result->GetRowCount())};
        }
        return ReadRows(*result);
    }

    void Parse(const std::string& answer) { ParseJsonAnswer(answer, m_document); }

    TypedDataScope m_typedData;
    QNConnectionSettings m_settings;
    CapturingLogger m_logger;
    // Declared after the settings and the logger because it is constructed from them.
    QNAvatica15JSONClient m_client{m_settings, m_logger};
    rapidjson::Document m_document;
};

TEST_F(JsonResults, EachColumnTypeReadsItsJsonKindExactly)
{
    // The order of the columns has to match the values of the row below, one for one.
    const std::vector<Column> columns{{"INTEGER", "scalar"},  {"BIGINT", "scalar"},   {"DECIMAL", "scalar", 30, 2},
                                      {"DOUBLE", "scalar"},   {"VARCHAR", "scalar"},  {"BOOLEAN", "scalar"},
                                      {"VARBINARY", "scalar"}, {"DATE", "scalar"},    {"TIMESTAMP", "scalar"},
                                      {"UNSIGNED_LONG", "scalar"}, {"INTEGER ARRAY", "array"}, {"DOUBLE ARRAY", "array"}};
    // Covers the limits: the smallest 32-bit integer, the largest signed and unsigned 64-bit ones,
    // and a decimal with more digits than a double keeps. The date is a number of days, 19000
    // after 1970-01-01 being 2022-01-08, and the timestamp a number of milliseconds, 1999 being
    // 1.999 seconds.
    const std::string row = "[-2147483648,9223372036854775807,123456789012345678901.25,1.5,\"x\\n\",true,\"AQID\","
                            "19000,1999,18446744073709551615,[1,null,-1],[1.5,\"Infinity\"]]";
    const std::vector<std::string> rows = Rows(columns, ResultAnswer("[" + row + "," + row + "]"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "-2147483648|9223372036854775807|123456789012345678901.25|1.5|x\n|1|010203|2022-01-08|"
                       "1970-01-01 00:00:01.999000000|18446744073709551615|[1,null,-1]|[1.5,INFINITY]");
    // A decimal written as an integer or as a text reads the same way.
    EXPECT_EQ(Rows({{"DECIMAL", "scalar", 30, 2}}, ResultAnswer("[[7],[\"0.10\"],[null]]")),
              (std::vector<std::string>{"7", "0.10", "NULL"}));
}

// One malformed result: the columns the statement declares, the rows the server sends against
// them, and the error that has to follow.
struct BadResult
{
    const char* name;
    std::vector<Column> columns;
    std::string rows;
    const char* key;
    // For a wrong value these are the SQL type code, the JSON kind found, the column's number, its
    // name and the row's number, both numbers counted from one. A bad VARBINARY in the second
    // column of the third row gives -3, string, 2, C1, 3. Arrays are reported under 12, the code
    // of VARCHAR.
    std::vector<std::string> parameters; // checked when given
};

TEST_F(JsonResults, ValuesAndRowsThatDoNotFitTheColumnsFail)
{
    // The two range cases sit one above the limit: 2147483648 is 2 to the 31st and
    // 9223372036854775808 is 2 to the 63rd. They are numbers of the right kind, hence an error of
    // their own and not the one for a wrong kind.
    const std::vector<BadResult> cases{
        {"text in an integer", {{"INTEGER", "scalar"}}, "[[\"1\"]]", "QNWrongStmtResultError", {"4", "string", "1", "C0", "1"}},
        {"fraction in an integer", {{"INTEGER", "scalar"}}, "[[1.5]]", "QNWrongStmtResultError", {"4", "number", "1", "C0", "1"}},
        {"beyond 32 bits", {{"INTEGER", "scalar"}}, "[[2147483648]]", "QNResultValueOutOfRange", {}},
        {"beyond 64 bits", {{"BIGINT", "scalar"}}, "[[9223372036854775808]]", "QNResultValueOutOfRange", {}},
        {"number in a text", {{"VARCHAR", "scalar"}}, "[[1]]", "QNWrongStmtResultError", {"12", "number", "1", "C0", "1"}},
        {"array in a scalar", {{"VARCHAR", "scalar"}}, "[[[\"a\"]]]", "QNWrongStmtResultError", {"12", "array", "1", "C0", "1"}},
        {"scalar in an array", {{"INTEGER ARRAY", "array"}}, "[[5]]", "QNWrongStmtResultError", {"12", "number", "1", "C0", "1"}},
        {"text element of an integer array", {{"INTEGER ARRAY", "array"}}, "[[[1]],[[2,\"a\"]]]", "QNWrongStmtResultError",
         {"12", "string", "1", "C0", "2"}},
        {"number in a boolean", {{"BOOLEAN", "scalar"}}, "[[1]]", "QNWrongStmtResultError", {"-7", "number", "1", "C0", "1"}},
        // A text in a binary column, in the third row and second column.
        {"not Base64", {{"INTEGER", "scalar"}, {"VARBINARY", "scalar"}}, "[[1,\"AAE=\"],[2,null],[3,\"A?==\"]]",
         "QNWrongStmtResultError", {"-3", "string", "2", "C1", "3"}},
        {"empty decimal", {{"DECIMAL", "scalar", 10, 2}}, "[[\"\"]]", "QNWrongStmtResultError", {}},
        {"object in a double", {{"DOUBLE", "scalar"}}, "[[{}]]", "QNWrongStmtResultError", {"8", "object", "1", "C0", "1"}},
        {"row too wide", {{"INTEGER", "scalar"}}, "[[1],[1,2]]", "QNAvaticaWrongNumberOfResultColumnsError", {}},
        {"row too narrow", {{"INTEGER", "scalar"}, {"INTEGER", "scalar"}}, "[[1]]",
         "QNAvaticaWrongNumberOfResultColumnsError", {}},
        {"row that is no array", {{"INTEGER", "scalar"}}, "[1]", "QNAvaticaWrongNumberOfResultColumnsError", {}},
        // A done frame without its rows would otherwise end the result as if it were empty.
        {"rows that are null", {{"INTEGER", "scalar"}}, "null", "QNJsonFrameWithoutRows", {}},
        {"rows that are an object", {{"INTEGER", "scalar"}}, "{}", "QNJsonFrameWithoutRows", {}},
        {"rows that are a number", {{"INTEGER", "scalar"}}, "0", "QNJsonFrameWithoutRows", {}},
    };
    for (const BadResult& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rows parses and reads within the lambda, so it makes no difference whether a case fails
        // at the frame, at the row or at the value.
        const Failure failure = FailureOf([&] { Rows(c.columns, ResultAnswer(c.rows)); });
        EXPECT_EQ(failure.key, c.key);
        if (!c.parameters.empty())
        {
            EXPECT_EQ(failure.parameters, c.parameters);
        }
    }
}

TEST_F(JsonResults, AnswersThatAreNoResultOfTheStatementFail)
{
    // A hundred arrays inside each other are valid JSON, so only the limit on depth can refuse
    // them.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // The order matters in one place: the error answer is taken as cases[5] below, so a new case
    // must not be put before it. The cases go from text that does not parse, over answers of
    // another kind or statement, to frames without rows or at a wrong offset.
    const struct
    {
        const char* name;
        std::string answer;
        const char* key;
    } cases[] = {
        {"no JSON", "<html>", "RapidJSONParseError"},
        {"text after the value", "{\"response\":\"fetch\"} {}", "RapidJSONParseError"},
        {"nested too deep", deep, "RapidJSONParseError"},
        {"not UTF-8", "{\"response\":\"fetch\xFF\"}", "RapidJSONParseError"},
        {"no object", "[]", "GetMemberElementValueRequiredError"},
        {"an error answer", "{\"response\":\"error\",\"errorMessage\":\"boom\",\"sqlState\":\"42000\",\"errorCode\":7}",
         "QNServerError"},
        {"another kind", "{\"response\":\"prepare\"}", "QNAvaticaResponseMismatchError"},
        {"statement missing", "{\"response\":\"executeResults\",\"missingStatement\":true,\"results\":null}",
         "QNStatementNotFound"},
        {"no result", "{\"response\":\"executeResults\",\"results\":[]}", "QNNoExecuteResult"},
        {"two results", "{\"response\":\"executeResults\",\"results\":[{},{}]}", "ParseCurrentFrameError"},
        {"another statement", ResultAnswer("[]", 8), "QNWrongStmtIDError"},
        {"fetch of no rows", "{\"response\":\"fetch\",\"frame\":null,\"missingResults\":true}", "QNNoResultsToFetch"},
        // The answer of a JSON 1.3 execution by fetch.
        {"fetch frame with null rows", "{\"response\":\"fetch\",\"frame\":{\"offset\":0,\"done\":true,\"rows\":null}}",
         "QNJsonFrameWithoutRows"},
        {"fetch frame without rows", "{\"response\":\"fetch\",\"frame\":{\"offset\":0,\"done\":true}}",
         "QNJsonFrameWithoutRows"},
        // A result's first rows are at offset 0, as executed and as JSON 1.3's first fetch brings them.
        {"first frame further on", ExecuteAnswerAt("1000"), "QNFirstFrameOffset"},
        {"first frame before the start", ExecuteAnswerAt("-7"), "QNFrameOffsetNotARow"},
        {"first frame at a fraction", ExecuteAnswerAt("0.5"), "QNFrameOffsetNotARow"},
        {"first fetch further on", "{\"response\":\"fetch\",\"frame\":{\"offset\":1000,\"done\":true,\"rows\":[[1]]}}",
         "QNFirstFrameOffset"},
        {"first fetch before the start", "{\"response\":\"fetch\",\"frame\":{\"offset\":-7,\"done\":true,\"rows\":[[1]]}}",
         "QNFrameOffsetNotARow"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The prepared statement has id 7, so the answers that carry this id and one integer per
        // row fail only for the reason their name gives.
        EXPECT_EQ(FailureOf([&] { Rows({{"INTEGER", "scalar"}}, c.answer); }).key, c.key);
    }
    // Without a state from the server the driver's own errors use HY000, the general error.
    EXPECT_EQ(FailureOf([&] { Rows({{"INTEGER", "scalar"}}, ResultAnswer("null")); }).sqlState, "HY000");
    // For an error answer the state and the code are the server's own and have to pass through
    // unchanged.
    const Failure server = FailureOf([&] { Rows({{"INTEGER", "scalar"}}, cases[5].answer); });
    EXPECT_EQ(server.sqlState, "42000");
    EXPECT_EQ(server.nativeCode, 7);
    // The expected id comes first, the one received second.
    EXPECT_EQ(FailureOf([&] { Rows({{"INTEGER", "scalar"}}, ResultAnswer("[]", 8)); }).parameters,
              (std::vector<std::string>{"7", "8"}));
    // The refused offset is reported, so the message can show where the frame claimed to start.
    EXPECT_EQ(FailureOf([&] { Rows({{"INTEGER", "scalar"}}, ExecuteAnswerAt("1000")); }).parameters,
              std::vector<std::string>{"1000"});
    EXPECT_EQ(FailureOf([&] { Rows({{"INTEGER", "scalar"}}, ExecuteAnswerAt("-7")); }).parameters,
              std::vector<std::string>{"-7"});
    // The counterpart to the failures above: the same answer at offset 0 is read, so it was the
    // offset alone that was refused.
    EXPECT_EQ(Rows({{"INTEGER", "scalar"}}, ExecuteAnswerAt("0")), std::vector<std::string>{"1"});
}

// An answer with updateCount and no frame is a row count. 5000000000 is above 4294967295, so a
// count cut to 32 bits would show as another number.
TEST_F(JsonResults, RowCountsKeepAll64Bits)
{
    const std::string counted =
        "{\"response\":\"executeResults\",\"results\":[{\"response\":\"resultSet\",\"statementId\":7,"
        "\"updateCount\":5000000000}]}";
    EXPECT_EQ(Rows({}, counted, "UPSERT INTO T VALUES (1)"), (std::vector<std::string>{"count 5000000000"}));
    // With no updateCount in the answer the count is -1, meaning unknown, and not 0, which would
    // claim that nothing was changed.
    EXPECT_EQ(Rows({}, "{\"response\":\"executeResults\",\"results\":[{\"statementId\":7}]}", "DELETE FROM T"),
              (std::vector<std::string>{"count -1"}));
}

TEST_F(JsonResults, ContextsTakeTheKindInAnyCaseAndDescribeParameters)
{
    QNAvaticaJSONExecutionContext context(m_settings, m_logger, m_client);
    // Each parameter describes itself in another way: by name, by type code alone, not at all, by
    // name with a precision, and by name with a precision that cannot be used.
    Parse("{\"response\":\"Prepare\",\"statement\":{\"id\":3,\"signature\":{\"sql\":\"S\",\"columns\":[],"
          "\"parameters\":[{\"typeName\":\"TIMESTAMP\"},{\"parameterType\":3},{},"
          "{\"typeName\":\"VARCHAR\",\"precision\":40},{\"typeName\":\"VARCHAR\",\"precision\":-1}]}}}");
    context.InitializeFromResponse(m_document, "");
    EXPECT_EQ(context.GetStatementId(), 3u);
    EXPECT_EQ(context.GetSql(), "S");
    ASSERT_EQ(context.GetNumParams(), 5);
    TestParameterDescriptions descriptions(5);
    // The descriptions are numbered from one, so At(1) is the TIMESTAMP and At(3) the parameter
    // that came as an empty object.
    context.PopulateParameters(descriptions);
    EXPECT_EQ(descriptions.At(1).described["type"], SQL_TYPE_TIMESTAMP);
    // Three digits of a second, matching the milliseconds in which timestamps travel.
    EXPECT_EQ(descriptions.At(1).described["scale"], 3);
    EXPECT_EQ(descriptions.At(2).described["type"], SQL_DECIMAL); // from the type code alone
    // A parameter the server says nothing about is described as text.
    EXPECT_EQ(descriptions.At(3).described["type"], SQL_VARCHAR);
    // Text as long as the server's precision, BinaryParameterLength without a usable one.
    EXPECT_EQ(descriptions.At(3).described["length"], 1024);
    EXPECT_EQ(descriptions.At(4).described["length"], 40);
    EXPECT_EQ(descriptions.At(5).described["length"], 1024);

    // A second context, because the first is already initialized. The kind may differ in case but
    // not in spelling: Prepare is accepted above, prepared is refused here.
    QNAvaticaJSONExecutionContext other(m_settings, m_logger, m_client);
    Parse("{\"response\":\"prepared\"}");
    EXPECT_EQ(FailureOf([&] { other.InitializeFromResponse(m_document, "x"); }).key, "QNInitializeMetadataError");
}

// Writes the values through the same request writer the clients use and looks only at the
// resulting list.
class JsonParameterValues : public testing::Test
{
protected:
    // Writes one set into a request with the single member p and cuts the list out of the text.
    // From {"request":"r","p":[42]} the result is [42].
    std::string Written(std::vector<std::shared_ptr<TypedValue>> values, bool untyped)
    {
        TestParamSetIter sets;
        sets.Add(std::move(values));
        // The iterator starts before its first set, so it has to be moved onto the one just added
        // before values can be read.
        sets.MoveToNextSet();
        // Nothing is put into the map, so the values come from the set itself and not from data
        // pushed for them.
        QNPushedDataMap map;
        const QNPushedDataMapHandle pushed = map.Acquire();
        QNJsonRequest request("r");
        WriteJsonParameterValues(request.Member("p"), &sets, &pushed, untyped);
        const std::string text(request.Finish());
        const std::string prefix = "{\"request\":\"r\",\"p\":";
        // The final 1 removes the brace that closes the request.
        return text.substr(prefix.size(), text.size() - prefix.size() - 1);
    }

    TypedDataScope m_typedData;
};

// Each value is written both ways, so a case shows that the bare form is the typed form's value
// alone, with the type left out.
TEST_F(JsonParameterValues, EachValueIsWrittenTypedOrBare)
{
    // Some inputs are chosen for their edge. The binary value needs its length given because it
    // starts with a zero byte. The fraction of 999999000 nanoseconds is cut and not rounded,
    // giving 1999 and not 2000 milliseconds. A bit of 2 is still true.
    const struct
    {
        std::shared_ptr<TypedValue> value;
        const char* typed;
        const char* bare;
    } cases[] = {
        {FixedValue(SQL_INTEGER, std::int32_t{42}), R"({"type":"INTEGER","value":42})", "42"},
        {FixedValue(SQL_TINYINT, std::int8_t{-1}), R"({"type":"BYTE","value":-1})", "-1"},
        {DecimalValue("12345678901234567890.125"), R"({"type":"NUMBER","value":12345678901234567890.125})",
         "12345678901234567890.125"},
        {DecimalValue("-0.5"), R"({"type":"NUMBER","value":-0.5})", "-0.5"},
        {BytesValue(SQL_VARBINARY, std::string("\x00\x01", 2)), R"({"type":"BYTE_STRING","value":"AAE="})",
         R"("AAE=")"},
        {BytesValue(SQL_VARCHAR, "a\r\nX: y"), R"({"type":"STRING","value":"a\r\nX: y"})", R"("a\r\nX: y")"},
        {FixedValue(SQL_TYPE_TIMESTAMP, Timestamp(1970, 1, 1, 0, 0, 1, 999999000)),
         R"({"type":"JAVA_SQL_TIMESTAMP","value":1999})", "1999"},
        {FixedValue(SQL_TYPE_DATE, Date(1970, 1, 1)), R"({"type":"JAVA_SQL_DATE","value":0})", "0"},
        {FixedValue(SQL_BIT, std::uint8_t{2}), R"({"type":"BOOLEAN","value":true})", "true"},
        {NullValue(SQL_VARCHAR), R"({"type":"STRING","value":null})", "null"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Written({c.value}, false), std::string("[") + c.typed + "]");
        EXPECT_EQ(Written({c.value}, true), std::string("[") + c.bare + "]");
    }
    // A statement without parameters gets an empty list, not null.
    EXPECT_EQ(Written({}, false), "[]");
}

TEST_F(JsonParameterValues, ValuesJsonCannotCarryFailClearly)
{
    // JSON has no notation for NaN or infinity, so the driver has to refuse them before a request
    // is sent. One is tried typed and the other bare, as both forms write the same number.
    EXPECT_EQ(FailureOf([&] { Written({FixedValue(SQL_DOUBLE, std::nan(""))}, false); }).key, "QNParameterNotFinite");
    EXPECT_EQ(FailureOf([&] { Written({FixedValue(SQL_DOUBLE, std::numeric_limits<double>::infinity())}, true); }).key,
              "QNParameterNotFinite");
    // The value is null, yet it still fails: a typed null has to name its type, and there is none
    // for a GUID.
    EXPECT_EQ(FailureOf([&] { Written({NullValue(SQL_GUID)}, false); }).parameters,
              (std::vector<std::string>{"Vazedez", "UNKNOWN_TYPE"}));
    // These follow JSON's number grammar, in which a sign may only be a minus and an exponent may
    // be written with either case of e.
    for (const char* text : {"0", "-0.5", "1e5", "12.50", "1E-3"})
    {
        EXPECT_TRUE(IsJsonNumberText(text)) << text;
    }
    // JSON wants digits on both sides of the point and after the exponent, no leading zero and no
    // plus in front. Text around the number is refused as well, here a trailing space.
    for (const char* text : {"", "-", ".5", "5.", "01", "+1", "1e", "0x1", "1 ", "NaN"})
    {
        EXPECT_FALSE(IsJsonNumberText(text)) << text;
    }
}

// Four characters carry 24 bits, or three bytes. A last group of three characters gives two bytes
// and one of two characters gives one.
TEST(JsonBase64, DecodesPaddedAndShortGroupsAndRefusesOtherText)
{
    EXPECT_EQ(DecodeBase64("AQID"), std::string("\x01\x02\x03"));
    EXPECT_EQ(DecodeBase64("AQ=="), std::string("\x01"));
    EXPECT_EQ(DecodeBase64("AQI="), std::string("\x01\x02"));
    // The padding may be left out altogether, and the result is the same as for the padded form
    // above.
    EXPECT_EQ(DecodeBase64("AQ"), std::string("\x01"));
    // Empty text is a valid value of no bytes, which is why a refusal is reported by an empty
    // optional and not by an empty string.
    EXPECT_EQ(DecodeBase64(""), std::string());
    // A single character holds only 6 bits and so no whole byte. Padding has to complete the group
    // of four and end the text, and a line break is refused like other foreign characters.
    for (const char* bad : {"A?==", "A===", "AQ=A", "A", "AQ=", "AQID\n"})
    {
        EXPECT_FALSE(DecodeBase64(bad).has_value()) << bad;
    }
}
} // namespace
