/*
 * Pins the predefined conversion results and the way they are reported. A result joins a message
 * key or finished text with a component and either a numeric code or a custom SQL state, and
 * Report turns it into a record on a sink or, when the last argument asks for it, into an
 * exception for an error. The recording sink flattens the arguments of each overload into one line
 * of text, so a series of reports can be compared with a plain list. Shared static results are
 * used in place, while the Create functions hand out separate objects, some of which go through
 * ReportAndRelease.
 */
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SupportException.h"
#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/IDiagnosticSink.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Orvane::Support;

namespace
{
// Records each posted record as one line of text.
class RecordingSink : public IDiagnosticSink
{
public:
    // Kept in the order of posting, which the comparison with the expected list relies on.
    std::vector<std::string> records;

    // The overloads taking a DiagState and those taking a SqlState both write the state's text, so
    // a recorded line doesn't tell which of the two was called.
    void PostError(DiagState state, std::int32_t component, const orvane_wstring& key, std::int32_t row,
                   std::int32_t column) override
    {
        Add("error", std::string(GetSqlState(state)), component, key, {}, row, column);
    }
    void PostError(DiagState state, std::int32_t component, const orvane_wstring& key,
                   const MessageParameters& p, std::int32_t row, std::int32_t column) override
    {
        Add("error", std::string(GetSqlState(state)), component, key, p, row, column);
    }
    void PostError(const SqlState& state, std::int32_t component, const orvane_wstring& key, std::int32_t row,
                   std::int32_t column) override
    {
        Add("error", std::string(state.GetState()), component, key, {}, row, column);
    }
    void PostError(const SqlState& state, std::int32_t component, const orvane_wstring& key,
                   const MessageParameters& p, std::int32_t row, std::int32_t column) override
    {
        Add("error", std::string(state.GetState()), component, key, p, row, column);
    }
    // The number here is a native error code, not a component, and the text is already finished,
    // so there are no parameters to record.
    void PostErrorText(const SqlState& state, std::int32_t native, const orvane_wstring& text,
                       std::int32_t row, std::int32_t column) override
    {
        Add("error-text", std::string(state.GetState()), native, text, {}, row, column);
    }
    void PostErrorText(DiagState state, std::int32_t native, const orvane_wstring& text, std::int32_t row,
                       std::int32_t column) override
    {
        Add("error-text", std::string(GetSqlState(state)), native, text, {}, row, column);
    }
    void PostWarningText(DiagState state, std::int32_t native, const orvane_wstring& text, std::int32_t row,
                         std::int32_t column) override
    {
        Add("warning-text", std::string(GetSqlState(state)), native, text, {}, row, column);
    }
    void PostWarning(DiagState state, std::int32_t component, const orvane_wstring& key, std::int32_t row,
                     std::int32_t column) override
    {
        Add("warning", std::string(GetSqlState(state)), component, key, {}, row, column);
    }

private:
    // Builds the line from kind, state, number, key or text, bracketed parameters and position,
    // for example "error 22003 3 NumericValOutOfRange [Unknown] [7] row=7 col=0". The number is a
    // component for keyed records and a native code for text records.
    void Add(const char* kind, const std::string& state, std::int32_t number, const orvane_wstring& key,
             const MessageParameters& p, std::int32_t row, std::int32_t column)
    {
        std::string line =
            std::string(kind) + " " + state + " " + std::to_string(number) + " " + key.GetAsUTF8();
        for (const auto& parameter : p)
        {
            line += " [" + parameter.GetAsUTF8() + "]";
        }
        records.push_back(line + " row=" + std::to_string(row) + " col=" + std::to_string(column));
    }
};
} // namespace

TEST(ConversionResult, StaticResults)
{
    struct Case
    {
        // Held by reference, so the checks read the shared object itself and not a copy.
        const ConversionResult& result;
        const char* key;
        std::int32_t code;
        std::int32_t component;
    };
    for (const Case& c :
         {Case{ConversionResult::CONV_LOGIC_ERROR(), "ConvLogicError", 0, 3},
          Case{ConversionResult::INVALID_DATETIME_FORMAT(), "InvalidDatetimeFormat", 1, 3},
          Case{ConversionResult::STRING_RIGHT_TRUNCATION(), "StrRightTrunc", 7, 3},
          Case{ConversionResult::INVALID_LEADING_PRECISION(), "InvalidLeadingPrecision", 10, 3},
          Case{ConversionResult::NULL_IND_PTR_NOT_SUPPLIED(), "NullIndPtrNotSupplied", 13, 1},
          Case{ConversionResult::DSI_INVALID_MULTI_FIELD_INTERVAL_CONVERSION(),
               "InvalidMultiFieldIntervalConversion", 14, 2}})
    {
        EXPECT_EQ(c.result.GetMessageKey().GetAsUTF8(), c.key);
        EXPECT_EQ(c.result.GetResultCode(), c.code);
        EXPECT_EQ(c.result.GetComponentId(), c.component);
    }
    // A built message counts as finished text, which is why the sink test below expects this
    // result as an "error-text" record.
    EXPECT_TRUE(ConversionResult::NULL_IND_PTR_NOT_SUPPLIED().IsMessageBuilt());
    // The infos accept 0 to 2. A result made for one of them answers 2 for the other, as the
    // numeric and truncation checks show.
    for (std::int32_t info = 0; info < 3; ++info)
    {
        EXPECT_EQ(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(info).GetOverflowInfo(), info);
        EXPECT_EQ(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(info).GetFractionalTruncationInfo(), 2);
        EXPECT_EQ(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(info).GetOverflowInfo(), info);
        EXPECT_EQ(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(info).GetFractionalTruncationInfo(), info);
        EXPECT_EQ(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(info).GetOverflowInfo(), 2);
    }
    try
    {
        // 3 is the first value above the range, and the exception names the offending parameter.
        ConversionResult::MAKE_FRACTIONAL_TRUNCATION(3);
        FAIL();
    }
    catch (const InvalidArgumentException& e)
    {
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "in_fractionalTruncationInfo");
    }
    EXPECT_THROW(ConversionResult::CreateNumericOutOfRange(-1), InvalidArgumentException);

    const auto copy = ConversionResult::CreateInvalidCharValForCast();
    EXPECT_TRUE(*copy == ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
    // Equal content at a different address: the created object owns its own key.
    EXPECT_NE(&copy->GetMessageKey(), &ConversionResult::INVALID_CHAR_VAL_FOR_CAST().GetMessageKey());
    EXPECT_EQ(ConversionResult::CreateIntervalFieldOverflow(1)->GetOverflowInfo(), 1);
    EXPECT_EQ(ConversionResult::NUMERIC_VAL_OUT_OF_RANGE_KEY().GetAsUTF8(), "NumericValOutOfRange");
}

TEST(ConversionResult, StatesOfTheCodes)
{
    // Starts as invalid, so the first check can pass only if the call has written a state.
    DiagState state = DIAG_INVALID;
    // The return value tells an error from a warning: false for the 01 states, true for the
    // others.
    EXPECT_FALSE(ConversionResult::GetDiagState(7, state));
    EXPECT_EQ(GetSqlState(state), "01004");
    EXPECT_FALSE(ConversionResult::GetDiagState(9, state));
    EXPECT_EQ(GetSqlState(state), "01S07");
    EXPECT_TRUE(ConversionResult::GetDiagState(13, state));
    EXPECT_EQ(GetSqlState(state), "22002");
    EXPECT_TRUE(ConversionResult::GetDiagState(10, state));
    EXPECT_EQ(GetSqlState(state), "22015");
    EXPECT_TRUE(ConversionResult::GetDiagState(14, state));
    EXPECT_EQ(GetSqlState(state), "07006");
    // Code 5 throws although 1 and 7 on either side of it belong to results, so a number within
    // the range of used codes is not enough.
    for (const std::int32_t code : {5, 15, 16, -1})
    {
        EXPECT_THROW(ConversionResult::GetDiagState(code, state), SupportException) << code;
    }
}

TEST(ConversionResult, ReportsToTheSink)
{
    RecordingSink sink;
    // Report takes the column before the row, the reverse of the sink's order. This result is a
    // warning, so it is posted and false comes back even though throwing was asked for.
    EXPECT_FALSE(ConversionResult::STRING_RIGHT_TRUNCATION().Report(sink, 2, 3, true));
    // An out-of-range number gets its column and row as message parameters, and column 0 is
    // written as "Unknown".
    EXPECT_TRUE(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(0).Report(sink, 0, 7, false));
    EXPECT_TRUE(ConversionResult::INVALID_CHAR_VAL_FOR_CAST().Report(sink, 1, 1, false));
    EXPECT_TRUE(ConversionResult::NULL_IND_PTR_NOT_SUPPLIED().Report(sink, 4, 0, false));
    // The position parameters depend on the message key: this custom result gets [5] and [6],
    // while the one with "SomeKey" below gets none.
    const ConversionResult customPosition(SqlState("HY999"), orvane_wstring("NumericValOutOfRange"), 101);
    EXPECT_TRUE(customPosition.Report(sink, 5, 6, false));
    // The final true marks the message as built, so it is posted as text with native code -1 and
    // the component is not passed on.
    const ConversionResult customText(SqlState("HY998"), orvane_wstring("finished text"), 0, true);
    EXPECT_TRUE(customText.Report(sink, 1, 2, false));
    const ConversionResult customKey(SqlState("HY997"), orvane_wstring("SomeKey"), 110);
    EXPECT_TRUE(customKey.Report(sink, 1, 2, false));
    // The reserved length of a bulk row is posted for its row, never thrown.
    EXPECT_TRUE(ConversionResult::DSI_INVALID_MULTI_FIELD_INTERVAL_CONVERSION().Report(sink, 1, 8, false));
    const std::vector<std::string> expected = {
        "warning 01004 3 StrRightTrunc row=3 col=2",
        "error 22003 3 NumericValOutOfRange [Unknown] [7] row=7 col=0",
        "error 22018 3 InvalidCharValForCast row=1 col=1",
        "error-text 22002 -1 NullIndPtrNotSupplied row=0 col=4",
        "error HY999 101 NumericValOutOfRange [5] [6] row=6 col=5",
        "error-text HY998 -1 finished text row=2 col=1",
        "error HY997 110 SomeKey row=2 col=1",
        "error 07006 2 InvalidMultiFieldIntervalConversion row=8 col=1",
    };
    EXPECT_EQ(sink.records, expected);
}

TEST(ConversionResult, ThrowsErrorsWhenAsked)
{
    RecordingSink sink;
    try
    {
        // An error reported this way is thrown. Column -2 appears as "-2" in the parameters,
        // unlike column 0.
        ConversionResult::ReportAndRelease(sink, ConversionResult::CreateNumericOutOfRange(1), -2, 9);
        FAIL();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(e.GetRowNumber(), 9);
        EXPECT_EQ(e.GetColumnNumber(), -2);
        EXPECT_EQ(GetSqlState(e.GetDiagState()), "22003");
        ASSERT_EQ(e.GetMessageParameters().size(), 2u);
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "-2");
        EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), "9");
    }
    try
    {
        ConversionResult::DATETIME_FIELD_OVERFLOW().Report(sink, 3, 4, true);
        FAIL();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(GetSqlState(e.GetDiagState()), "22008");
        EXPECT_EQ(e.GetComponentId(), 3);
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DatetimeFieldOverflow");
    }
    try
    {
        ConversionResult(SqlState("HY996"), orvane_wstring("NumericValOutOfRange"), 3)
            .Report(sink, 0, 0, true);
        FAIL();
    }
    catch (const ErrorException& e)
    {
        // A custom state travels in its own field of the exception, not as a DiagState.
        EXPECT_EQ(e.GetCustomState().GetState(), "HY996");
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "Unknown");
    }
    // Fractional truncation is a warning, so the same route posts it and returns.
    ConversionResult::ReportAndRelease(sink, ConversionResult::CreateFractionalTruncation(1), 1, 1);
    // The single record is that warning: the three thrown errors above left nothing in the sink.
    EXPECT_EQ(sink.records.size(), 1u);
}
