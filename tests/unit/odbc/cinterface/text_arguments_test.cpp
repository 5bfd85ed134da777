// Text arguments of the exports: ANSI and wide input copies, and output texts delivered into
// application buffers of every size, in two ANSI encodings, with exact-size buffers (ASan).
#include "../OdbcTestDriver.h"
#include "odbc/cinterface/TextArguments.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/text/NarrowStringUtils.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace OrvaneTest
{
namespace
{
using ODBC::InputText;
using ODBC::OutputText;
using ODBC::TextForm;
using Support::orvane_wstring;

// The application ANSI encoding for one test; UTF-8 again afterwards.
class ScopedAnsiEncoding
{
public:
    explicit ScopedAnsiEncoding(Support::EncodingType encoding) { orvane_wstring::InitializeAnsiEncoding(encoding); }
    ~ScopedAnsiEncoding() { orvane_wstring::InitializeAnsiEncoding(Support::kEncUtf8); }
};

std::unique_ptr<ODBC::DiagManager> NewDiagnostics()
{
    return std::make_unique<ODBC::DiagManager>(std::make_shared<RecordingMessageSource>(), orvane_wstring(u""),
                                               orvane_wstring(u""));
}

// Plays the wide handle method: the text cut into the owned buffer, the whole length reported.
template <typename Length>
void WriteAsHandleMethod(OutputText& out, const std::u16string& text, bool lengthInBytes)
{
    ODBC::OrvaneWStringHelper::DoExtract(TextForm::kWide, orvane_wstring(text), !lengthInBytes, out.WideBuffer(),
                                         out.WideLength(), nullptr, nullptr);
    *out.WideLengthOut<Length>() =
        static_cast<Length>(lengthInBytes ? text.size() * 2 : text.size());
}

// The longest prefix of whole characters of the encoded text within room bytes (the encoded
// length grows with the prefix, so it is found by bisection).
std::string ExpectedCut(const std::u16string& text, std::int64_t room)
{
    const auto encoded = [&text](std::size_t units) { return orvane_wstring(text.substr(0, units)).GetAsAnsiString(); };
    std::size_t low = 0;
    std::size_t high = text.size();
    while (low < high)
    {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (static_cast<std::int64_t>(encoded(middle).size()) <= room)
        {
            low = middle;
        }
        else
        {
            high = middle - 1;
        }
    }
    return encoded(low);
}

struct Encoding
{
    Support::EncodingType type;
    const char* name;
};

TEST(TextArguments, AnsiOutputIntoBuffersOfEverySize)
{
    const std::u16string shortText = u"Grüße aus Köln";
    const std::u16string longText(40000, u'ö');
    const std::vector<std::int64_t> lengths = {0, 1, 5, 8192, 16384, 32767, 32768, 65536};
    for (const Encoding encoding : {Encoding{Support::kEncUtf8, "UTF-8"}, Encoding{Support::kEncIso8859_1, "Latin-1"}})
    {
        ScopedAnsiEncoding ansi(encoding.type);
        for (const std::u16string& text : {shortText, longText})
        {
            const std::string encoded = orvane_wstring(text).GetAsAnsiString();
            const std::int64_t whole = static_cast<std::int64_t>(encoded.size());
            std::vector<std::int64_t> cases = lengths;
            cases.insert(cases.end(), {whole, whole + 1});
            for (const std::int64_t length : cases)
            {
                SCOPED_TRACE(std::string(encoding.name) + " text " + std::to_string(text.size()) + " buffer " +
                             std::to_string(length));
                auto diagnostics = NewDiagnostics();
                // Exactly the buffer the application declares, so that ASan sees any write past it.
                std::vector<char> buffer(static_cast<std::size_t>(std::max<std::int64_t>(length, 1)), 'x');
                OutputText out(TextForm::kAnsi, buffer.data(), length, true, INT32_MAX);
                WriteAsHandleMethod<SQLINTEGER>(out, text, true);
                SQLINTEGER reported = -7;
                const SQLRETURN result =
                    out.Deliver(SQL_SUCCESS, TextForm::kAnsi, buffer.data(), length, &reported, *diagnostics);
                const bool fits = length > whole;
                EXPECT_EQ(result, fits ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO);
                EXPECT_EQ(States(*diagnostics), fits ? std::vector<std::string>{} : std::vector<std::string>{"01004"});
                if (fits || length * 2 >= static_cast<std::int64_t>(text.size()) + 1)
                {
                    EXPECT_EQ(reported, whole);
                }
                else
                {
                    // The handle method had to cut the text: its length in characters is what
                    // is known of the whole.
                    EXPECT_GE(reported, static_cast<SQLINTEGER>(text.size()));
                    EXPECT_LE(reported, whole);
                }
                if (length == 0)
                {
                    EXPECT_EQ(buffer[0], 'x');
                    continue;
                }
                const std::string expected = fits ? encoded : ExpectedCut(text, length - 1);
                EXPECT_EQ(std::string(buffer.data()), expected);
            }
        }
    }
}

TEST(TextArguments, LengthsThatNoArgumentCanHoldAreRefusedBeforeAnyConversion)
{
    const char text[] = "abc";
    for (const std::int64_t length : {std::int64_t{-1}, std::int64_t{-4}, std::int64_t{-100}})
    {
        SCOPED_TRACE(length);
        EXPECT_THROW(InputText(TextForm::kAnsi, text, length, false, INT16_MAX), Support::ErrorException);
        EXPECT_THROW(InputText(TextForm::kWide, u"abc", length, false, INT16_MAX), Support::ErrorException);
        EXPECT_THROW(OutputText(TextForm::kAnsi, text, length, false, INT16_MAX), Support::ErrorException);
    }
    try
    {
        OutputText(TextForm::kWide, text, SQL_NTS, false, INT16_MAX);
        FAIL() << "SQL_NTS cannot describe an output buffer";
    }
    catch (Support::ErrorException& e)
    {
        EXPECT_EQ(e.GetDiagState(), Support::DIAG_INVALID_STR_OR_BUFFER_LENGTH);
    }
    // A converted text longer than the handle method's length argument.
    const std::string tooLong(40000, 'a');
    EXPECT_THROW(InputText(TextForm::kAnsi, tooLong.c_str(), SQL_NTS, false, INT16_MAX), Support::ErrorException);
}

TEST(TextArguments, InputCopiesAreOwnedAndMeasured)
{
    ScopedAnsiEncoding ansi(Support::kEncUtf8);
    char text[] = "DSN=Grüße;PWD=secret";
    InputText ansiCopy(TextForm::kAnsi, text, SQL_NTS, false, INT16_MAX);
    std::memset(text, 'z', sizeof text - 1);
    EXPECT_EQ(ansiCopy.Length(), 20);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ansiCopy.Text())), u"DSN=Grüße;PWD=secret");

    std::u16string wide = u"ab\u00e9cd";
    InputText wideCopy(TextForm::kWide, wide.c_str(), 3, false, INT16_MAX);
    wide[0] = u'z';
    EXPECT_EQ(wideCopy.Length(), 3);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wideCopy.Text())), u"ab\u00e9");

    InputText inBytes(TextForm::kAnsi, "abc", 3, true, INT32_MAX);
    EXPECT_EQ(inBytes.Length(), 6);

    // A null text reaches the handle method as null, with the application's length.
    InputText null(TextForm::kAnsi, nullptr, -77, false, INT16_MAX);
    EXPECT_EQ(null.Text(), nullptr);
    EXPECT_EQ(null.Length(), -77);
}

TEST(TextArguments, StatementTextsMustBeWholeCharactersOfTheirEncoding)
{
    ScopedAnsiEncoding ansi(Support::kEncUtf8);
    const auto state = [](auto&& make) -> std::string
    {
        try
        {
            make();
            return "ok";
        }
        catch (const Support::ErrorException& e)
        {
            return e.GetDiagState() == Support::DIAG_INVALID_CHAR_VAL_FOR_CAST ? "22018" : "other";
        }
    };
    const struct
    {
        std::string ansi;
        const char* expected;
    } ansiCases[] = {{"SELECT 'caf\xC3\xA9'", "ok"},
                     {"SELECT '\xFF'", "22018"},
                     {"SELECT 'a\xC3", "22018"},
                     {"SELECT '\xED\xA0\x80'", "22018"}}; // the last one: an encoded surrogate
    for (const auto& c : ansiCases)
    {
        EXPECT_EQ(state(
                      [&] {
                          InputText(TextForm::kAnsi, c.ansi.data(), SQL_NTS, false, INT32_MAX,
                                    {.wholeCharacters = true});
                      }),
                  c.expected)
            << Support::StringEscapeNulls(c.ansi);
    }
    const struct
    {
        std::u16string wide;
        const char* expected;
    } wideCases[] = {{u"SELECT '\U0001F600'", "ok"},
                     {u"SELECT '\xD800'", "22018"},
                     {std::u16string(u"SELECT '") + char16_t{0xDC00} + u"'", "22018"},
                     {std::u16string(u"SELECT 1") + char16_t{0xD83D}, "22018"}};
    for (const auto& c : wideCases)
    {
        EXPECT_EQ(state(
                      [&] {
                          InputText(TextForm::kWide, c.wide.data(), SQL_NTS, false, INT32_MAX,
                                    {.wholeCharacters = true});
                      }),
                  c.expected);
    }
    // Other texts keep being read as they are.
    EXPECT_EQ(state([&] { InputText(TextForm::kAnsi, "\xFF", SQL_NTS, false, INT32_MAX); }), "ok");
}

TEST(TextArguments, WideOutputIsCutAtWholeCharactersAndNeverReadsPastTheOwnedBuffer)
{
    // A text with a surrogate pair: a cut never splits it.
    const std::u16string text = u"ab\U0001F600cd";
    struct Case
    {
        std::int64_t started;    // buffer length of the call that started the work
        std::int64_t collecting; // buffer length of the call that collects it
        std::u16string expected;
        SQLRETURN result;
    };
    const std::vector<Case> cases = {
        {7, 7, text, SQL_SUCCESS},
        {4, 4, u"ab", SQL_SUCCESS_WITH_INFO},
        {7, 3, u"ab", SQL_SUCCESS_WITH_INFO},
        {3, 7, u"ab", SQL_SUCCESS_WITH_INFO}, // the owned copy holds only what was cut into it
        {7, 1, u"", SQL_SUCCESS_WITH_INFO},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.started) + " -> " + std::to_string(c.collecting));
        auto diagnostics = NewDiagnostics();
        std::vector<char16_t> started(static_cast<std::size_t>(c.started));
        OutputText out(TextForm::kWide, started.data(), c.started, false, INT16_MAX);
        WriteAsHandleMethod<SQLSMALLINT>(out, text, false);
        std::vector<char16_t> buffer(static_cast<std::size_t>(c.collecting), u'x');
        SQLSMALLINT length = 0;
        EXPECT_EQ(out.Deliver(SQL_SUCCESS, TextForm::kWide, buffer.data(), c.collecting, &length, *diagnostics),
                  c.result);
        EXPECT_EQ(std::u16string(buffer.data()), c.expected);
        EXPECT_EQ(length, static_cast<SQLSMALLINT>(text.size()));
    }
}

TEST(TextArguments, NullBuffersAndFailuresDeliverOnlyWhatTheyShould)
{
    auto diagnostics = NewDiagnostics();
    // A null buffer: the handle method's length, no warning.
    OutputText none(TextForm::kAnsi, nullptr, 10, false, INT16_MAX);
    EXPECT_EQ(none.WideBuffer(), nullptr);
    *none.WideLengthOut<SQLSMALLINT>() = 15;
    SQLSMALLINT length = 0;
    EXPECT_EQ(none.Deliver(SQL_SUCCESS, TextForm::kAnsi, nullptr, 10, &length, *diagnostics), SQL_SUCCESS);
    EXPECT_EQ(length, 15);
    EXPECT_TRUE(States(*diagnostics).empty());

    // A failed call writes nothing.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    OutputText failed(TextForm::kAnsi, buffer, 4, false, INT16_MAX);
    length = -9;
    EXPECT_EQ(failed.Deliver(SQL_ERROR, TextForm::kAnsi, buffer, 4, &length, *diagnostics), SQL_ERROR);
    EXPECT_EQ(length, -9);
    EXPECT_EQ(buffer[0], 'x');

    // A length beyond what its argument holds is clamped and reported as a cut.
    const std::u16string text(40000, u'a');
    std::vector<char> big(65536);
    OutputText clamped(TextForm::kAnsi, big.data(), 65536, true, INT32_MAX);
    WriteAsHandleMethod<SQLINTEGER>(clamped, text, true);
    EXPECT_EQ(clamped.Deliver(SQL_SUCCESS, TextForm::kAnsi, big.data(), 65536, &length, *diagnostics),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(length, INT16_MAX);
}
} // namespace
} // namespace OrvaneTest
