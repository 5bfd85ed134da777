/*
 * Checks the tables that map error codes to a diagnostic state and message key, and the exceptions
 * built on them. An exception starts out with a key and parameters, or with finished text. A
 * message source turns the key into text on request, and the exception keeps that text for later
 * calls. The tests put a fake source in place of a real one and count how often it is asked. They
 * also cover the printed form of exceptions and the conversion of whatever is currently being
 * caught.
 */
#include "support/exceptions/IMessageSource.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/ProductException.h"
#include "support/exceptions/SEExceptions.h"
#include "support/exceptions/SupportException.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Orvane::Support;
using Orvane::SQLEngine::SEError;
using Orvane::SQLEngine::SESqlErrorException;

namespace
{
// Knows one key; substitutes nothing, so the tests see exactly what the exception asked for.
class FakeMessageSource : public Orvane::DSI::IMessageSource
{
public:
    std::int32_t GetNativeErrorCode(const orvane_wstring&, std::int32_t) override { return -1; }
    // Hands over to the overload without parameters and keeps only their count, which shows that
    // the exception passed them on.
    void LoadMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                     const MessageParameters& params, orvane_wstring& text, std::int32_t& native) override
    {
        LoadMessage(locale, key, componentId, text, native);
        m_lastParameterCount = params.size();
    }
    // Goes through the overload above, which goes on to the counting one, so a request adds
    // exactly one to m_calls whichever overload it enters by.
    void LoadMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                     const MessageParameters& params, orvane_wstring& text) override
    {
        std::int32_t native = 0;
        LoadMessage(locale, key, componentId, params, text, native);
    }
    void LoadMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                     orvane_wstring& text, std::int32_t& native) override
    {
        ++m_calls;
        // Key, component and locale all have to match. A request for "de-DE" therefore gets the
        // fallback text, which would reveal a second load.
        if (key == orvane_wstring("Known") && componentId == SUPPORT_ERROR && locale == "en-US")
        {
            text = orvane_wstring("[Orvane][Support] (7) Known message");
            native = 7;
        }
        else
        {
            text = orvane_wstring("No message found for the given MessageID/Component combination.");
            native = -1;
        }
    }
    void LoadMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                     orvane_wstring& text) override
    {
        std::int32_t native = 0;
        LoadMessage(locale, key, componentId, text, native);
    }

    // Lets a test tell a stored message from one loaded again.
    int m_calls = 0;
    std::size_t m_lastParameterCount = 0;
};

std::string Text(const orvane_wstring& s)
{
    return s.GetAsUTF8();
}
} // namespace

TEST(DiagState, SqlStateTableHasEveryStateInOrder)
{
    EXPECT_EQ(kDiagStateCount, 107);
    // Positions 0 and 106 are the first and last of the 107 entries. Together with the ones
    // between, they would expose an entry left out or added, because everything after it would
    // shift by one.
    const std::pair<DiagState, const char*> known[] = {
        {static_cast<DiagState>(0), "01000"}, {DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "07005"},
        {DIAG_INVALID_CURSOR_STATE, "24000"}, {DIAG_DUPLICATE_CURSOR_NAME, "3C000"},
        {DIAG_GENERAL_ERROR, "HY000"},        {DIAG_INVALID_ATTR_VAL, "HY024"},
        {DIAG_INVALID_CURSOR_POS, "HY109"},   {DIAG_OPTL_FEAT_NOT_IMPLD, "HYC00"},
        {static_cast<DiagState>(106), "IM009"},
    };
    for (const auto& [state, sqlState] : known)
    {
        EXPECT_EQ(GetSqlState(state), sqlState) << state;
    }
    // The invalid state has no table entry and gives an empty string.
    EXPECT_EQ(GetSqlState(DIAG_INVALID), "");
    EXPECT_EQ(SqlState(DIAG_INVALID_NULL_PTR).GetState(), "HY009");
    EXPECT_FALSE(SqlState().IsSet());
}

TEST(ErrorTables, SizesAndKnownEntries)
{
    EXPECT_EQ(kSIErrCount, 72);
    EXPECT_EQ(Orvane::SQLEngine::kSEErrCount, 138);

    const SupportError guid(SI_ERR_INVALID_GUID_VALUE);
    EXPECT_EQ(SI_ERR_INVALID_GUID_VALUE, 29);
    EXPECT_EQ(guid.m_diagState, DIAG_INVALID_CHAR_VAL_FOR_CAST);
    EXPECT_EQ(Text(guid.m_msgKey), "InvalidGuidValue");
    // The positions are cast from plain numbers, to tie each key to its number and not just to an
    // enumerator; 71 is the last of the 72 entries.
    EXPECT_EQ(GetSupportErrorEntry(static_cast<SupportErrorType>(58)).m_key, std::string("OutOfMemoryError"));
    EXPECT_EQ(GetSupportErrorEntry(static_cast<SupportErrorType>(71)).m_key, std::string("SwapLimitErr"));

    using Orvane::SQLEngine::GetSEErrorEntry;
    using Orvane::SQLEngine::SEErrorType;
    // Code, state and key of entries spread over the table, with 0 and 137 as its two ends.
    const std::tuple<int, DiagState, const char*> se[] = {
        {0, static_cast<DiagState>(16), "InvalidNumberParameters"},
        {26, DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, "AggrFnAndSubQueryInGroupBy"},
        {104, DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, "CustomSetFnNotSupported"},
        {110, DIAG_COLUMN_NOT_FOUND, "MultiPartColNameNotBound"},
        {129, static_cast<DiagState>(95), "InvalidOutputParameter"},
        {137, DIAG_OPTL_FEAT_NOT_IMPLD, "FeatureNotSupported"},
    };
    for (const auto& [code, state, key] : se)
    {
        const auto& entry = GetSEErrorEntry(static_cast<SEErrorType>(code));
        EXPECT_EQ(entry.m_diagState, state) << code;
        EXPECT_EQ(entry.m_key, std::string(key)) << code;
    }
}

TEST(ErrorException, ToStringOfAnUnbuiltMessage)
{
    // The braces keep this from being read as a function declaration.
    const SupportException e{SupportError(SI_ERR_INVALID_ARG)};
    // A message not yet built prints its raw fields. A row or column that was never given prints
    // as UNKNOWN, and the state prints as its number in the table.
    EXPECT_EQ(Text(e.ToString()), "Unformatted ErrorException: {MessageKey=\"InvalidArgument\" ComponentID=3' "
                                  "RowNumber=UNKNOWN ColumnNumber=UNKNOWN DiagState=63}");

    // A custom SQLSTATE is printed in place of the table state. Row 0 is a real position and not
    // UNKNOWN. Quotes inside the key, state and parameters are escaped with a backslash, and a
    // default-constructed parameter prints as an empty pair of quotes.
    const ErrorException custom(SqlState(std::string_view("HY0\"1")), DSI_ERROR, orvane_wstring("K\"ey"),
                                MessageParameters{orvane_wstring("a\"b"), orvane_wstring()}, 0, 4);
    EXPECT_EQ(Text(custom.ToString()),
              "Unformatted ErrorException: {MessageKey=\"K\\\"ey\" ComponentID=2' RowNumber=0 ColumnNumber=4 "
              "CustomState=\"HY0\\\"1\" MessageParameters=[\"a\\\"b\", \"\"]}");
}

TEST(ErrorException, ToStringOfFinishedTextIsTheText)
{
    // Given a state and text but no component, the exception counts the text as finished, so it
    // prints without the field list. The native code is then -1 and there is no component.
    const ErrorException e(DIAG_GENERAL_ERROR, orvane_wstring("Plain text."));
    EXPECT_EQ(Text(e.ToString()), "Plain text.");
    EXPECT_EQ(e.GetNativeErrorCode(), -1);
    EXPECT_EQ(e.GetComponentId(), NO_COMPONENT);
}

TEST(ErrorException, LoadMessageBuildsOnceFromTheSource)
{
    FakeMessageSource source;
    ProductException e(orvane_wstring("Known"));
    EXPECT_EQ(Text(e.GetMessageText(&source, "en-US")), "[Orvane][Support] (7) Known message");
    EXPECT_EQ(e.GetNativeErrorCode(), 7);
    EXPECT_TRUE(e.IsMessageBuilt());
    // The fake does not know this locale, so getting the first text again proves that the stored
    // message is used; the call count of 1 confirms it.
    EXPECT_EQ(Text(e.GetMessageText(&source, "de-DE")), "[Orvane][Support] (7) Known message");
    EXPECT_EQ(source.m_calls, 1);
}

TEST(ErrorException, OwnNativeCodeOutlivesTheMessageTable)
{
    FakeMessageSource source;
    ProductException e(orvane_wstring("Known"));
    // A code set by hand takes precedence over the 7 that the source returns with the text.
    e.SetNativeErrorCode(-1299);
    EXPECT_EQ(Text(e.GetMessageText(&source, "en-US")), "[Orvane][Support] (7) Known message");
    EXPECT_EQ(e.GetNativeErrorCode(), -1299);
    ProductException unbuilt(orvane_wstring("Known"));
    unbuilt.SetNativeErrorCode(5);
    // A load without a source must leave the code alone as well.
    unbuilt.LoadMessage(nullptr, "en-US");
    EXPECT_EQ(unbuilt.GetNativeErrorCode(), 5);
}

TEST(ErrorException, UnknownKeyWithParametersListsThem)
{
    FakeMessageSource source;
    ProductException e(orvane_wstring("Missing"), {orvane_wstring("one"), orvane_wstring("two")});
    // The source cannot place parameters in a message it does not have, so the exception appends
    // them to the fallback text and their values are not lost.
    EXPECT_EQ(Text(e.GetMessageText(&source, "en-US")),
              "No message found for the given MessageID/Component combination. "
              "MessageParameters=[\"one\", \"two\"]");
    EXPECT_EQ(e.GetNativeErrorCode(), -1);
    EXPECT_EQ(source.m_lastParameterCount, 2u);
}

TEST(ErrorException, MissingMessageSourceKeepsTheKey)
{
    FakeMessageSource source;
    ProductException e(orvane_wstring("Known"));
    // The complaint about the null source is returned but not stored. The exception stays unbuilt
    // and keeps its key, so the later call with a real source still succeeds.
    EXPECT_EQ(Text(e.GetMessageText(nullptr, "en-US")), "Cannot create a message with a NULL message source");
    EXPECT_FALSE(e.IsMessageBuilt());
    EXPECT_EQ(Text(e.GetMessageKeyOrText()), "Known");
    EXPECT_EQ(Text(e.GetMessageText(&source, "en-US")), "[Orvane][Support] (7) Known message");
}

TEST(ErrorException, SubclassesFillTheirFields)
{
    const InvalidOperationException op({orvane_wstring("f")});
    EXPECT_EQ(op.GetDiagState(), DIAG_GENERAL_ERROR);
    EXPECT_EQ(op.GetComponentId(), SUPPORT_ERROR);
    EXPECT_EQ(Text(op.GetMessageKeyOrText()), "InvalidOperation");
    EXPECT_TRUE(op.HasParameters());

    // With the component given explicitly, the state is the general error and not the cast error
    // that the table holds for this code; only the key is taken from the table entry.
    const InvalidArgumentException dsi(kDsiComponent, SupportError(SI_ERR_INVALID_GUID_VALUE), {});
    EXPECT_EQ(dsi.GetDiagState(), DIAG_GENERAL_ERROR);
    EXPECT_EQ(dsi.GetComponentId(), DSI_ERROR);
    EXPECT_EQ(Text(dsi.GetMessageKeyOrText()), "InvalidGuidValue");

    const SESqlErrorException se{SEError(Orvane::SQLEngine::SE_ERR_DIVISION_BY_ZERO)};
    // 22012 is the SQLSTATE for division by zero, reached here through the engine's own error
    // table.
    EXPECT_EQ(GetSqlState(se.GetDiagState()), "22012");
    EXPECT_EQ(se.GetComponentId(), SQLENGINE_ERROR);

    // The text sits in the place of the key and the message counts as unbuilt, unlike the finished
    // text of a plain ErrorException.
    const StartupInitException startup(orvane_wstring("no settings"));
    EXPECT_FALSE(startup.IsMessageBuilt());
    EXPECT_EQ(Text(startup.GetMessageKeyOrText()), "no settings");
}

TEST(ErrorException, CurrentExceptionOfEveryKind)
{
    // Takes any callable, throws through it and returns the message. The message must be fetched
    // inside the handler, because only there is an exception current.
    const auto messageOf = [](auto thrower) {
        try
        {
            thrower();
        }
        catch (...)
        {
            return Text(ErrorException::GetCurrentExceptionMessage(nullptr, ""));
        }
        // Reached only if the callable returns normally, and matches none of the expected texts.
        return std::string("not thrown");
    };
    EXPECT_EQ(messageOf([] { throw std::runtime_error("boom"); }), "boom");
    EXPECT_EQ(messageOf([] { throw std::string("narrow"); }), "narrow");
    EXPECT_EQ(messageOf([] { throw std::u16string(u"wide"); }), "wide");
    // A thrown literal decays to a pointer, so this arrives as const char* and needs handling
    // apart from std::string; the next line does the same for char16_t.
    EXPECT_EQ(messageOf([] { throw "pointer"; }), "pointer");
    EXPECT_EQ(messageOf([] { throw u"wide pointer"; }), "wide pointer");
    // A type without any known text gets a fixed message.
    EXPECT_EQ(messageOf([] { throw 42; }), "Unknown exception.");
    // Finished text needs no message source, so the null one passed above does no harm.
    EXPECT_EQ(messageOf([] { throw ErrorException(DIAG_GENERAL_ERROR, orvane_wstring("done")); }), "done");

    try
    {
        throw std::logic_error("broken");
    }
    catch (...)
    {
        // A foreign exception becomes a general error with its what() text held as the key. The
        // message stays unbuilt, and the native code is 0, not the -1 of finished text.
        const ErrorException e = ErrorException::CreateFromCurrentException();
        EXPECT_EQ(GetSqlState(e.GetDiagState()), "HY000");
        EXPECT_EQ(e.GetComponentId(), NO_COMPONENT);
        EXPECT_EQ(e.GetNativeErrorCode(), 0);
        EXPECT_FALSE(e.IsMessageBuilt());
        EXPECT_EQ(Text(e.GetMessageKeyOrText()), "broken");
    }
}
