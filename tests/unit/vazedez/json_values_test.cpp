// Reading a JSON answer's values: each number as a 64-bit integer or as the exact text the server
// wrote (wherever it stands in the answer), texts validated as UTF-8, nesting bounded, the parse's
// failures named, and answers parsed one after another in kept memory.
#include "VazedezTestSupport.h"
#include "vazedez/wire/QNJsonValues.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
struct NumberCase
{
    const char* json;
    const char* text; // JsonNumberText
    std::optional<std::int64_t> int64;
    std::optional<std::uint64_t> uint64;
    std::optional<double> number; // JsonDouble
};

// The value of each place a number can stand in: the root, an array's first and later element,
// an object's member, with and without white space before it.
const QNJsonValue& ValueIn(const rapidjson::Document& document, int place)
{
    switch (place)
    {
    case 0:
        return document;
    case 1:
        return document[0];
    case 2:
        return document[2];
    default:
        return document["k"];
    }
}

std::string InPlace(const std::string& number, int place)
{
    switch (place)
    {
    case 0:
        return " \n" + number + " ";
    case 1:
        return "[" + number + "]";
    case 2:
        return "[true,\"1e5\",\t" + number + "]";
    default:
        return "{\"k\":" + number + "}";
    }
}

TEST(JsonAnswerParse, NumbersAreIntegersOf64BitsOrTheirExactText)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::uint64_t kUMax = std::numeric_limits<std::uint64_t>::max();
    const NumberCase cases[] = {
        {"0", "0", 0, 0u, 0.0},
        {"-0", "0", 0, 0u, 0.0},
        {"-0.0", "-0.0", {}, {}, -0.0},
        {"-2147483649", "-2147483649", -2147483649LL, {}, -2147483649.0},
        {"4294967296", "4294967296", 4294967296LL, 4294967296ULL, 4294967296.0},
        {"9223372036854775807", "9223372036854775807", kMax, static_cast<std::uint64_t>(kMax),
         9223372036854775807.0},
        {"-9223372036854775808", "-9223372036854775808", kMin, {}, -9223372036854775808.0},
        {"9223372036854775808", "9223372036854775808", {}, 9223372036854775808ULL, 9223372036854775808.0},
        {"18446744073709551615", "18446744073709551615", {}, kUMax, 18446744073709551615.0},
        {"18446744073709551616", "18446744073709551616", {}, {}, 18446744073709551616.0},
        {"-9223372036854775809", "-9223372036854775809", {}, {}, -9223372036854775809.0},
        {"123456789012345678901234567890.123456789012345678901234567890",
         "123456789012345678901234567890.123456789012345678901234567890",
         {},
         {},
         1.2345678901234568e29},
        {"0.1", "0.1", {}, {}, 0.1},
        {"12.50", "12.50", {}, {}, 12.5},
        {"-1.5E+3", "-1.5E+3", {}, {}, -1500.0},
        {"2e-5", "2e-5", {}, {}, 2e-5},
        {"1.7976931348623157e308", "1.7976931348623157e308", {}, {}, 1.7976931348623157e308},
        // Below the smallest double: the text stays, there is no double.
        {"1e-400", "1e-400", {}, {}, {}},
    };
    for (const NumberCase& c : cases)
    {
        for (int place = 0; place < 4; ++place)
        {
            SCOPED_TRACE(InPlace(c.json, place));
            rapidjson::Document document;
            ParseJsonAnswer(InPlace(c.json, place), document);
            const QNJsonValue& value = ValueIn(document, place);
            EXPECT_EQ(JsonKind(value), kJsonNumber);
            EXPECT_TRUE(IsJsonNumber(value));
            EXPECT_FALSE(IsJsonText(value));
            EXPECT_EQ(JsonNumberText(value), c.text);
            std::int64_t int64 = 0;
            EXPECT_EQ(JsonInt64(value, int64), c.int64.has_value());
            EXPECT_EQ(int64, c.int64.value_or(0));
            std::uint64_t uint64 = 0;
            EXPECT_EQ(JsonUInt64(value, uint64), c.uint64.has_value());
            EXPECT_EQ(uint64, c.uint64.value_or(0));
            double number = 0;
            EXPECT_EQ(JsonDouble(value, number), c.number.has_value());
            if (c.number)
            {
                EXPECT_EQ(number, *c.number);
                EXPECT_EQ(std::signbit(number), std::signbit(*c.number));
            }
        }
    }
}

TEST(JsonAnswerParse, TextsAreValidUtf8AndDuplicateMembersFindTheFirst)
{
    rapidjson::Document document;
    ParseJsonAnswer(
        "{\"t\":\"\xC3\xA9\\u00e9\\ud83d\\ude00\xF0\x9F\x98\x80\",\"e\":\"\",\"n\":\"12.5\",\"a\":1,\"a\":2}",
        document);
    EXPECT_EQ(JsonText(document["t"]), "\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    EXPECT_TRUE(IsJsonText(document["e"]));
    EXPECT_EQ(JsonKind(document["e"]), kJsonString);
    // A number written as a text stays a text.
    EXPECT_TRUE(IsJsonText(document["n"]));
    EXPECT_FALSE(IsJsonNumber(document["n"]));
    EXPECT_EQ(OptionalJsonInt64(document, "a"), 1);
}

TEST(JsonAnswerParse, AnswersThatAreNoJsonNameWhatIsWrong)
{
    const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    rapidjson::Document document;
    EXPECT_NO_THROW(ParseJsonAnswer(deepest, document));
    const struct
    {
        std::string answer;
        const char* reason;
    } cases[] = {
        {"1e400", "Number too big to be stored in double."},
        {"[1" + std::string(310, '0') + "]", "Number too big to be stored in double."},
        {"[1.]", "Miss fraction part in number."},
        {"[1e+]", "Miss exponent in number."},
        {"[-]", "Invalid value."},
        {"[01]", "Missing a comma or ']' after an array element."},
        {"}", "Invalid value."},
        {"", "The document is empty."},
        {"[1] 2", "The document root must not be followed by other values."},
        {"[\"\xC3\"]", "Invalid encoding in string."},
        {"[\"\xC0\x80\"]", "Invalid encoding in string."},
        {"[\"\xED\xA0\x80\"]", "Invalid encoding in string."},
        {"[\"\xF4\x90\x80\x80\"]", "Invalid encoding in string."},
        {"{\"\xFF\":1}", "Invalid encoding in string."},
        {"[\"\\ud800\"]", "The surrogate pair in string is invalid."},
        {"[\"a\nb\"]", "Invalid escape character in string."},
        {"[" + deepest + "]", "The answer nests deeper than 64 levels."},
        {"{\"k\":" + deepest + "}", "The answer nests deeper than 64 levels."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer.substr(0, 40));
        const Failure failure = FailureOf([&] { ParseJsonAnswer(c.answer, document); });
        EXPECT_EQ(failure.key, "RapidJSONParseError");
        ASSERT_FALSE(failure.parameters.empty());
        EXPECT_EQ(failure.parameters[0], c.reason);
    }
}

TEST(JsonAnswerParse, AnswersParsedOneAfterAnotherInKeptMemoryReadTheirOwnValues)
{
    // A large answer outgrows the kept memory, the next large one fits in it.
    const auto large = [](int first)
    {
        std::string text = "[";
        for (int i = 0; i < 50000; ++i)
        {
            text += (i ? "," : "") + std::to_string(first + i) + ".25,\"r" + std::to_string(i) + "\"";
        }
        return text + "]";
    };
    QNJsonAnswerSpace space;
    EXPECT_EQ(JsonNumberText(space.Parse("[1.5]")[0]), "1.5");
    for (const int first : {0, 7, 100})
    {
        const rapidjson::Document& document = space.Parse(large(first));
        ASSERT_EQ(document.Size(), 100000u);
        EXPECT_EQ(JsonNumberText(document[0]), std::to_string(first) + ".25");
        EXPECT_EQ(JsonNumberText(document[99998]), std::to_string(first + 49999) + ".25");
        EXPECT_EQ(JsonText(document[99999]), "r49999");
    }
    EXPECT_EQ(FailureOf([&] { space.Parse("[1,"); }).key, "RapidJSONParseError");
    EXPECT_EQ(OptionalJsonInt64(space.Parse("{\"n\":3}"), "n"), 3);
}
} // namespace
