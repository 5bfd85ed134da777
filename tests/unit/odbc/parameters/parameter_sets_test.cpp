// Parameter sets of one execution: the status array and the operation array, column-wise and
// row-wise parameter arrays with SQLLEN-wide indicators, SQL_NTS, the default marker, NULL,
// pushed values, and character input too long for its parameter.
#include "../descriptor/DescriptorTestSupport.h"

#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/parameters/InputParamSetIter.h"
#include "odbc/parameters/OutputParamSetIter.h"
#include "odbc/parameters/ParameterSetStatusSet.h"
#include "odbc/parameters/ParameterSources.h"

#include "dsi/DSIException.h"

#include "support/exceptions/ErrorException.h"
#include "support/typed_data/SqlData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;
using OrvaneTest::Carried;

// Checks how rows of bound parameter arrays become parameter sets and how results get back to
// them. A ParameterSetStatusSet first picks the rows to run from the operation array and keeps
// their outcomes. InputParamSetIter then walks those sets, reading each value through the
// application descriptor and converting it to the type in the implementation descriptor, while
// OutputParamSetIter goes the other way and writes a set's outputs when the next one is asked for.
// Tests therefore describe and bind first, then build the status set, then the iterator.
TEST(ParameterSetStatusSetTest, IgnoredRowsAreSkippedAndAnErrorStays)
{
    // Rows 1 and 2 are ignored, so the three sets 0, 1 and 2 stand for rows 0, 3 and 4.
    SQLUSMALLINT operations[5] = {SQL_PARAM_PROCEED, SQL_PARAM_IGNORE, SQL_PARAM_IGNORE, SQL_PARAM_PROCEED,
                                  SQL_PARAM_PROCEED};
    // Stale errors and the value 99 show whether each element is really overwritten, including
    // those of ignored rows.
    SQLUSMALLINT statuses[5] = {SQL_PARAM_ERROR, SQL_PARAM_ERROR, 99, 99, 99};
    ParameterSetStatusSet set(5, statuses, operations);
    ASSERT_EQ(set.GetCount(), 3u);
    EXPECT_EQ(set.GetRow(0), 0u);
    EXPECT_EQ(set.GetRow(1), 3u);
    EXPECT_EQ(set.GetRow(2), 4u);
    // Asking for an earlier set after a later one must still work, so the lookup may not depend on
    // moving forward.
    EXPECT_EQ(set.GetRow(0), 0u);
    // An earlier execution's outcomes do not carry over.
    EXPECT_EQ(statuses[0], SQL_PARAM_UNUSED);

    set.SetStatus(0, 0);
    // Set 1 is row 3. Its 4 is stored as SQL_PARAM_ERROR, and the 1 that follows does not replace
    // it.
    set.SetStatus(1, 4);
    set.SetStatus(1, 1);
    // Set 2 is row 4. The 1 becomes SQL_PARAM_SUCCESS_WITH_INFO, and the later 0 does not turn it
    // back into plain success.
    set.SetStatus(2, 1);
    set.SetStatus(2, 0);
    const SQLUSMALLINT expected[5] = {SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED, SQL_PARAM_ERROR,
                                      SQL_PARAM_SUCCESS_WITH_INFO};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(statuses[i], expected[i]) << i;
    }
    EXPECT_EQ(set.GetStatus(1), 4);
    EXPECT_EQ(set.GetStatus(2), 1);
    // A status outside the known codes is refused with an exception instead of being stored.
    EXPECT_THROW(set.SetStatus(0, 9), Orvane::DSI::CallbackException);

    // Without an operation array each row runs, and without a status array the outcomes are kept
    // inside the object.
    ParameterSetStatusSet none(3, nullptr, nullptr);
    EXPECT_EQ(none.GetCount(), 3u);
    // A set that has no outcome yet reads as 4, the same code that stood for the error above.
    EXPECT_EQ(none.GetStatus(1), 4);
    // Must not write through the null status pointer.
    none.SetStatus(1, 0);
}

// Holds one application descriptor for the bindings and one implementation descriptor for the SQL
// side. The statement is declared before m_ipd because m_ipd keeps its address: members are built
// in this order and destroyed in reverse.
class ParameterSetsTest : public OrvaneTest::DescriptorTest
{
protected:
    DiagManager m_diag{m_source, orvane_wstring(""), orvane_wstring("")};
    OrvaneTest::FakeDescriptorStatement m_statement;
    AppDescriptor m_apd{11, m_source, nullptr, false, nullptr};
    ImplParamDescriptor m_ipd{12, m_source, nullptr, &m_statement, nullptr};

    // Sets the SQL side of a parameter. The parameter type needs its own call because
    // SQLSetDescRec has no argument for it. A length of 0 skips the SQL_DESC_LENGTH call. The
    // ASSERT macros leave just this helper when they fail, not the calling test.
    void Describe(SQLSMALLINT number, SQLSMALLINT sqlType, SQLLEN length, SQLSMALLINT parameterType = SQL_PARAM_INPUT)
    {
        ASSERT_EQ(m_ipd.SQLSetDescRec(number, sqlType, 0, length, 0, 0, nullptr, nullptr, nullptr), SQL_SUCCESS);
        ASSERT_EQ(m_ipd.SQLSetDescFieldW(number, SQL_DESC_PARAMETER_TYPE, Carried(parameterType), 0), SQL_SUCCESS);
        if (length > 0)
        {
            ASSERT_EQ(m_ipd.SQLSetDescFieldW(number, SQL_DESC_LENGTH, Carried(length), 0), SQL_SUCCESS);
        }
    }

    // Sets the application side. One pointer serves as both length and indicator, as with
    // SQLBindParameter. The length is the size of one element, which is also the step between the
    // elements of a column-wise character array.
    void Bind(SQLSMALLINT number, SQLSMALLINT cType, void* data, SQLLEN length, SQLLEN* indicator)
    {
        ASSERT_EQ(m_apd.SQLSetDescRec(number, cType, 0, length, 0, 0, data, indicator, indicator), SQL_SUCCESS);
    }

    // Takes a position from 0, while Describe and Bind count parameters from 1. The text is built
    // from the stored length, so it does not depend on a terminator.
    static std::string Text(Orvane::DSI::IInputParameterSet& set, std::uint16_t position)
    {
        SqlData* value = set.GetParameter(position).GetInputSqlData();
        return std::string(static_cast<const char*>(value->GetBuffer()), static_cast<std::size_t>(value->GetLength()));
    }
    // Copies the bytes out, which avoids any assumption about the alignment of the value's buffer.
    static std::int32_t Int(Orvane::DSI::IInputParameterSet& set, std::uint16_t position)
    {
        std::int32_t out = 0;
        std::memcpy(&out, set.GetParameter(position).GetInputSqlData()->GetBuffer(), sizeof(out));
        return out;
    }
};

TEST_F(ParameterSetsTest, ColumnWiseArraysReadEachRowsValueAndIndicator)
{
    Describe(1, SQL_INTEGER, 0);
    Describe(2, SQL_VARCHAR, 10);
    std::int32_t numbers[5] = {1, 2, 3, 4, 5};
    // Row 3's indicator is 16 bytes after row 1's.
    SQLLEN numberInd[5] = {4, 4, SQL_NULL_DATA, 4, 4};
    // Elements are 8 bytes apart, the length given to Bind, so "three" is read from byte 16.
    char texts[5][8] = {"one", "two", "three", "four", "five"};
    // Each entry takes a different path: SQL_NTS measures up to the terminator, 2 cuts "two" to
    // "tw", and the last one asks for the parameter's default and ignores "five".
    SQLLEN textInd[5] = {SQL_NTS, 2, SQL_NTS, SQL_NTS, SQL_DEFAULT_PARAM};
    Bind(1, SQL_C_LONG, numbers, 0, numberInd);
    Bind(2, SQL_C_CHAR, texts, 8, textInd);
    SQLUSMALLINT operations[5] = {SQL_PARAM_PROCEED, SQL_PARAM_PROCEED, SQL_PARAM_PROCEED, SQL_PARAM_IGNORE,
                                  SQL_PARAM_PROCEED};
    ParameterSetStatusSet statuses(5, nullptr, operations);
    InputParamSetIter iter(m_diag, m_apd, m_ipd, 2, statuses);
    // Five rows less the ignored one.
    ASSERT_EQ(iter.GetParameterSetCount(), 4u);

    ASSERT_TRUE(iter.MoveToNextSet());
    EXPECT_EQ(Int(iter.GetCurrentSet(), 0), 1);
    EXPECT_EQ(Text(iter.GetCurrentSet(), 1), "one");
    ASSERT_TRUE(iter.MoveToNextSet());
    EXPECT_EQ(Text(iter.GetCurrentSet(), 1), "tw");
    ASSERT_TRUE(iter.MoveToNextSet());
    EXPECT_TRUE(iter.GetCurrentSet().GetParameter(0).GetInputSqlData()->IsNull());
    EXPECT_FALSE(iter.GetCurrentSet().GetParameter(1).GetInputSqlData()->IsNull()) << "a NULL does not stick to the next parameter";
    EXPECT_EQ(Text(iter.GetCurrentSet(), 1), "three");
    ASSERT_TRUE(iter.MoveToNextSet());
    // Set numbers count the rows that run, from 0, so row index 4 is set 3.
    EXPECT_EQ(iter.GetCurrentSetNumber(), 3u);
    EXPECT_EQ(Int(iter.GetCurrentSet(), 0), 5) << "the ignored row 4 is skipped";
    EXPECT_TRUE(iter.GetCurrentSet().GetParameter(1).IsInputDefaultValue());
    EXPECT_FALSE(iter.MoveToNextSet());
}

TEST_F(ParameterSetsTest, RowWiseArraysStepByTheRowSizeFromTheBindOffset)
{
    Describe(1, SQL_INTEGER, 0);
    // The pad field puts the indicator at byte 8, and the row takes 4 + 4 + 8 + 8 = 24 bytes.
    struct Row
    {
        std::int32_t number;
        std::int32_t pad;
        SQLLEN indicator;
        char filler[8];
    };
    static_assert(sizeof(Row) == 24);
    // The rows start at byte 100, which puts the indicators at 108, 132 and 156. None of these is
    // a multiple of 8, so the iterator has to cope with indicators that are not aligned.
    alignas(8) unsigned char memory[100 + 3 * sizeof(Row)] = {};
    for (int r = 0; r < 3; ++r)
    {
        Row row{10 * (r + 1), 0, 4, {}};
        std::memcpy(memory + 100 + r * sizeof(Row), &row, sizeof(row));
    }
    SQLLEN bindOffset = 100;
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, Carried(sizeof(Row)), 0), SQL_SUCCESS);
    // The descriptor gets the address of the offset, not its value, so bindOffset must live as
    // long as the iterator is used.
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_BIND_OFFSET_PTR, &bindOffset, SQL_IS_POINTER), SQL_SUCCESS);
    // Both addresses are bound without the offset. For row r the iterator adds 100 + r * 24 to
    // each, so the number of row 2 is read at byte 148. Ignoring the offset would yield zeros from
    // the start of the memory.
    Bind(1, SQL_C_LONG, memory, 0, reinterpret_cast<SQLLEN*>(memory + offsetof(Row, indicator)));
    ParameterSetStatusSet statuses(3, nullptr, nullptr);
    InputParamSetIter iter(m_diag, m_apd, m_ipd, 1, statuses);
    for (int r = 0; r < 3; ++r)
    {
        ASSERT_TRUE(iter.MoveToNextSet());
        EXPECT_EQ(Int(iter.GetCurrentSet(), 0), 10 * (r + 1));
    }
}

TEST_F(ParameterSetsTest, InputErrorsNameTheirRowAndParameter)
{
    struct Case
    {
        const char* name;
        SQLLEN indicator;
        bool withData;
        // The expected SQLSTATE, or "NULL" for the case that must give a NULL value instead of an
        // error.
        std::string state;
    };
    // The text "much too long" has 13 characters against a limit of 5. The value 1 << 32 has only
    // zeros in its low 32 bits, so a length cut to 32 bits would look like a valid 0.
    const Case cases[] = {
        {"too long for VARCHAR(5)", SQL_NTS, true, "22001"},
        {"negative length", -7, true, "HY090"},
        {"length without data", 3, false, "NULL"},
        {"over 2 GiB", SQLLEN{1} << 32, true, "HY090"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new application descriptor for each case keeps one case's data pointer and indicators
        // out of the next.
        AppDescriptor apd(13, m_source, nullptr, false, nullptr);
        Describe(1, SQL_INTEGER, 0);
        Describe(2, SQL_VARCHAR, 5);
        std::int32_t numbers[2] = {1, 2};
        char texts[2][16] = {"ok", "much too long"};
        // The first row stays valid, so an error must come from the second row.
        SQLLEN textInd[2] = {SQL_NTS, c.indicator};
        ASSERT_EQ(apd.SQLSetDescRec(1, SQL_C_LONG, 0, 0, 0, 0, numbers, nullptr, nullptr), SQL_SUCCESS);
        ASSERT_EQ(apd.SQLSetDescRec(2, SQL_C_CHAR, 0, 16, 0, 0, c.withData ? texts : nullptr, textInd, textInd),
                  SQL_SUCCESS);
        ParameterSetStatusSet statuses(2, nullptr, nullptr);
        InputParamSetIter iter(m_diag, apd, m_ipd, 2, statuses);
        // Values are converted while moving, so this call reads just the first row and must
        // succeed in each case.
        ASSERT_TRUE(iter.MoveToNextSet());
        if (c.state == "NULL")
        {
            // No data pointer at all is a NULL value.
            EXPECT_TRUE(iter.GetCurrentSet().GetParameter(1).GetInputSqlData()->IsNull());
            continue;
        }
        try
        {
            iter.MoveToNextSet();
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(e.GetDiagState(), c.state == "22001" ? DIAG_STR_RIGHT_TRUNC_ERROR
                                                           : DIAG_INVALID_STR_OR_BUFFER_LENGTH);
            // Both numbers count from 1, unlike the positions passed to GetParameter.
            EXPECT_EQ(e.GetRowNumber(), 2);
            EXPECT_EQ(e.GetColumnNumber(), 2);
        }
    }
}

TEST_F(ParameterSetsTest, PushedValuesAreLeftToTheDataEngine)
{
    Describe(1, SQL_VARCHAR, 0);
    Describe(2, SQL_INTEGER, 0, SQL_PARAM_OUTPUT);
    char text[8] = "abc";
    SQLLEN indicator = SQL_DATA_AT_EXEC;
    Bind(1, SQL_C_CHAR, text, 8, &indicator);
    ParameterSetStatusSet statuses(1, nullptr, nullptr);
    // The last argument marks the value of set 0 and parameter number 1 as already pushed, so the
    // iterator must not convert what the binding points at.
    InputParamSetIter iter(m_diag, m_apd, m_ipd, 2, statuses, {{0, 1}});
    // Two parameters are described, but the second is an output and gets no place in the input
    // set.
    ASSERT_EQ(iter.GetCurrentSet().GetParameterCount(), 1) << "only input parameters";
    ASSERT_TRUE(iter.MoveToNextSet());
    // The data engine takes the pushed pieces instead of a converted value.
    EXPECT_THROW(iter.GetCurrentSet().GetParameter(0).GetInputSqlData(), ErrorException);
}
TEST_F(ParameterSetsTest, OutputsOfEachSetAreWrittenWhenTheNextSetIsTaken)
{
    Describe(1, SQL_INTEGER, 0, SQL_PARAM_OUTPUT);
    Describe(2, SQL_VARCHAR, 0, SQL_PARAM_OUTPUT);
    std::int32_t numbers[2] = {};
    // The -9 marks show that an indicator was really written.
    SQLLEN numberInd[2] = {-9, -9};
    char texts[2][4] = {};
    SQLLEN textLen[2] = {};
    Bind(1, SQL_C_LONG, numbers, 0, numberInd);
    Bind(2, SQL_C_CHAR, texts, 4, textLen);
    SQLUSMALLINT statuses[2] = {};
    ParameterSetStatusSet set(2, statuses, nullptr);
    OutputParamSetIter iter(m_diag, m_apd, m_ipd, 2, set);
    ParameterSet& outputs = iter.GetParameterSet();
    ASSERT_EQ(outputs.GetCount(), 2);
    // Plays the data engine: it fills the output values of the current set. The buffer is asked
    // for after SetLength, so a buffer that grows with the length is not used through an old
    // pointer.
    const auto write = [&](std::int32_t number, const std::string& text) {
        SqlData* a = outputs.GetItem(0).GetSqlDataForOutput();
        a->SetNull(false);
        std::memcpy(a->GetBuffer(), &number, sizeof(number));
        SqlData* b = outputs.GetItem(1).GetSqlDataForOutput();
        b->SetNull(false);
        b->SetLength(static_cast<std::int32_t>(text.size()));
        std::memcpy(b->GetBuffer(), text.data(), text.size());
    };
    // The first move selects set 0 and has no earlier outputs to write.
    ASSERT_TRUE(iter.MoveNext());
    write(7, "abcdef");
    // Moving on is what delivers set 0: "abcdef" is cut to "abc" and a terminator in the 4-byte
    // element, while the length reports 6.
    ASSERT_TRUE(iter.MoveNext());
    EXPECT_EQ(numbers[0], 7);
    EXPECT_EQ(numberInd[0], 4);
    EXPECT_EQ(std::string(texts[0]), "abc");
    EXPECT_EQ(textLen[0], 6) << "an output parameter reports its whole length";
    write(8, "xy");
    // There is no third set, yet this call still writes the outputs of the second. Stopping one
    // call early would lose them.
    EXPECT_FALSE(iter.MoveNext());
    EXPECT_EQ(numbers[1], 8);
    EXPECT_EQ(std::string(texts[1]), "xy");
    EXPECT_EQ(textLen[1], 2);

    // A NULL output without an indicator fails its set.
    AppDescriptor apd(14, m_source, nullptr, false, nullptr);
    ASSERT_EQ(apd.SQLSetDescRec(1, SQL_C_LONG, 0, 0, 0, 0, numbers, nullptr, nullptr), SQL_SUCCESS);
    ASSERT_EQ(apd.SQLSetDescRec(2, SQL_C_CHAR, 0, 4, 0, 0, texts, textLen, textLen), SQL_SUCCESS);
    ParameterSetStatusSet one(1, statuses, nullptr);
    OutputParamSetIter failing(m_diag, apd, m_ipd, 2, one);
    ASSERT_TRUE(failing.MoveNext());
    // The first parameter was bound without an indicator, so there is no place to report its NULL.
    failing.GetParameterSet().GetItem(0).GetSqlDataForOutput()->SetNull(true);
    // The error appears on the move that writes the set, and by then the set's status is already
    // marked as failed.
    EXPECT_THROW(failing.MoveNext(), ErrorException);
    EXPECT_EQ(statuses[0], SQL_PARAM_ERROR);
}
} // namespace
