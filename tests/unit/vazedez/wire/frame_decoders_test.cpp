// The decode of fetch answers straight into column frames against the runtime's bounded parse
// followed by the fill from its messages: the same answers give the same outcome (the same
// error, or the same frame: offset, end, rows, and every cell's view and elements). The answers
// cover every wire type, nulls, values of the wrong kind, arrays, special doubles, unsigned longs
// beyond the signed range, legacy values with and without scalar_value, fields sent twice,
// unknown fields (groups nested to the bound), known fields of another wire type, text that is
// no UTF-8, every truncation and single-byte corruptions; execute answers, whose first result's
// frame is decoded the same way, likewise. Frames started in the memory of frames
// gone hold only their own rows, and that memory is kept within its bound.
#include "../VazedezTestSupport.h"
#include "WireBytes.h"
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "support/typed_data/TDWType.h"
#include "vazedez/base/ParseFromNetwork.h"
#include "vazedez/base/QNSpareBuffers.h"
#include "vazedez/client/QNAvaticaJSONResultSet.h"
#include "vazedez/wire/QNJsonAnswer.h"
#include "vazedez/wire/QNJsonFrames.h"
#include "vazedez/wire/QNProtobufAnswer.h"
#include "vazedez/wire/QNProtobufColumns.h"
#include "vazedez/wire/QNTypeMapping.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>

using namespace Orvane;
using namespace Orvane::Vazedez;
namespace pb = Orvane::Vazedez::Protobuf;

namespace
{
using namespace Support;

// The tests address these fifteen columns by position: 0 is the text column, 2 the binary one, 3
// the decimal, 6 the tinyint, 11 to 14 the arrays. Some answers are also written out by hand for
// fifteen cells, such as the 14 empty cells added after one merged cell. A column inserted, moved
// or removed here therefore shifts what those cases test, and the full rows built from JSON values
// must change with it.
const std::vector<QNColumnRule> kColumns = {
    {TDW_SQL_VARCHAR, 12, 0, false},
    {TDW_SQL_CHAR, 1, 0, false},
    {TDW_SQL_VARBINARY, -3, 0, false},
    {TDW_SQL_DECIMAL, 3, 0, false},
    {TDW_SQL_BIT, -7, 0, false},
    {TDW_SQL_DOUBLE, 8, 0, false},
    {TDW_SQL_STINYINT, -6, 0, false},
    {TDW_SQL_UBIGINT, -5, 0, false},
    {TDW_SQL_TYPE_DATE, 91, 0, false},
    {TDW_SQL_TYPE_TIMESTAMP, 93, 0, false},
    {TDW_SQL_REAL, 7, 0, false},     // no wire type
    {TDW_SQL_VARCHAR, 12, 4, true},  // INTEGER ARRAY
    {TDW_SQL_VARCHAR, 12, 3, true},  // DECIMAL ARRAY
    {TDW_SQL_VARCHAR, 12, 91, true}, // DATE ARRAY, shown as sent
    {TDW_SQL_VARCHAR, 12, VazedezTypeCode::kUnsignedLong, true},
};

// The base of the other builders: it sets the representation and nothing else, so a value made by
// it alone names a type but carries no content.
pb::TypedValue Value(pb::Rep rep)
{
    pb::TypedValue value;
    value.set_type(rep);
    return value;
}

// Passing another representation keeps the content in string_value while the type says otherwise,
// as with a decimal sent as text: Text("9.75", pb::BIG_DECIMAL).
pb::TypedValue Text(const std::string& text, pb::Rep rep = pb::STRING)
{
    pb::TypedValue value = Value(rep);
    value.set_string_value(text);
    return value;
}

// The number goes into the signed field whatever the representation, so an unsigned long above the
// signed range has to be passed as its two's complement: 18446744073709551615 is given as -1.
pb::TypedValue Number(std::int64_t number, pb::Rep rep = pb::REP_LONG)
{
    pb::TypedValue value = Value(rep);
    value.set_number_value(number);
    return value;
}

pb::TypedValue Real(double number, pb::Rep rep = pb::DOUBLE)
{
    pb::TypedValue value = Value(rep);
    value.set_double_value(number);
    return value;
}

// Every field set, so that each column type picks its own.
pb::TypedValue Full(pb::Rep rep)
{
    pb::TypedValue value = Value(rep);
    value.set_string_value("12.5");
    value.set_number_value(-7);
    value.set_double_value(2.25);
    value.set_bool_value(true);
    // The length is given because the first byte is zero: built from the bare literal, the string
    // would end before it and come out empty.
    value.set_bytes_values(std::string("\0\xff", 2));
    return value;
}

// The flag and the representation are set apart so that a case can make them disagree: Null(true,
// pb::STRING) flags a typed value as null, while Null(false, pb::NULL_) has the null
// representation without the flag.
pb::TypedValue Null(bool flag, pb::Rep rep)
{
    pb::TypedValue value = Value(rep);
    value.set_null(flag);
    return value;
}

// By default the value is sent twice, as scalar_value and as an entry of the repeated value field.
// Without legacy only scalar_value is sent, which also keeps a large value from doubling the size
// of the answer.
pb::ColumnValue Cell(const pb::TypedValue& value, bool legacy = true)
{
    pb::ColumnValue cell;
    *cell.mutable_scalar_value() = value;
    if (legacy)
    {
        *cell.add_value() = value;
    }
    return cell;
}

// Leaves scalar_value unset, so a reader has only the repeated entries to go by. The list may hold
// several values or none, and both are among the cases.
pb::ColumnValue Legacy(const std::vector<pb::TypedValue>& values)
{
    pb::ColumnValue cell;
    for (const pb::TypedValue& value : values)
    {
        *cell.add_value() = value;
    }
    return cell;
}

// With flagged false the elements are still sent but has_array_value says there is no array, which
// tests that the flag and not the presence of elements decides.
pb::ColumnValue Array(const std::vector<pb::TypedValue>& elements, bool flagged = true)
{
    pb::ColumnValue cell;
    cell.set_has_array_value(flagged);
    for (const pb::TypedValue& element : elements)
    {
        *cell.add_array_value() = element;
    }
    return cell;
}

// A row of one cell per column: the given ones first, then nulls.
pb::Row Row(const std::vector<pb::ColumnValue>& cells, std::size_t width = kColumns.size())
{
    pb::Row row;
    // The width alone sets the number of cells: Row({a}, 3) gives a, null, null, which is too
    // short for the columns, and cells given past the width are left out.
    for (std::size_t i = 0; i < width; ++i)
    {
        *row.add_value() = i < cells.size() ? cells[i] : Cell(Null(true, pb::NULL_));
    }
    return row;
}

// Rows holding every value in every column, so that each column type reads each value.
std::vector<pb::Row> EveryValueInEveryColumn()
{
    const double inf = std::numeric_limits<double>::infinity();
    // Each entry becomes one row, and there are 30 of them. Two tests look for the words "rows 30
    // fit 1" in the outcome, so adding or removing a value here means changing that number in
    // both.
    const std::vector<pb::ColumnValue> values = {
        Cell(Full(pb::STRING)),
        Cell(Full(pb::BIG_DECIMAL)),
        Cell(Full(pb::INTEGER)),
        Cell(Full(pb::DOUBLE)),
        Cell(Full(pb::BYTE_STRING)),
        Cell(Full(pb::REP_BOOLEAN)),
        Cell(Full(pb::JAVA_SQL_DATE)),
        Cell(Full(pb::OBJECT)),
        Cell(Full(pb::ARRAY)),
        Cell(Full(static_cast<pb::Rep>(77))), // no representation of the schema
        Cell(Full(static_cast<pb::Rep>(-3))),
        Cell(Text("")),
        Cell(Text("", pb::BIG_DECIMAL)),
        Cell(Number(5, pb::BIG_DECIMAL)),
        Cell(Number(std::numeric_limits<std::int64_t>::min())),
        Cell(Number(static_cast<std::int64_t>(std::numeric_limits<std::uint64_t>::max()))), // unsigned long
        Cell(Real(std::numeric_limits<double>::quiet_NaN())),
        Cell(Real(inf)),
        Cell(Real(-inf, pb::PRIMITIVE_FLOAT)),
        Cell(Real(-0.0)),
        Cell(Null(true, pb::STRING)),
        Cell(Null(false, pb::NULL_)),
        Legacy({Text("first"), Text("second")}),
        Legacy({Null(true, pb::STRING), Text("second")}),
        Legacy({}),
        Array({Number(1), Null(true, pb::NULL_), Full(pb::STRING), Real(1.5)}),
        Array({Text("", pb::BIG_DECIMAL), Text("9.75", pb::BIG_DECIMAL)}),
        Array({}),
        Array({Number(3)}, false), // elements without the flag: no array
        Cell(Text("Kraków €")),
    };
    std::vector<pb::Row> rows;
    for (const pb::ColumnValue& value : values)
    {
        // The same cell is repeated across the whole width, so most cells hold a value that does
        // not match their column's type. Those mismatches are the point: both readers must settle
        // them in the same way.
        rows.push_back(Row(std::vector<pb::ColumnValue>(kColumns.size(), value)));
    }
    return rows;
}

std::string FetchBody(const std::vector<pb::Row>& rows, std::uint64_t offset = 0, bool done = false)
{
    pb::FetchResponse response;
    // Calling mutable_frame creates the frame even for offset 0 and no rows, so FetchBody({}) is
    // an answer with an empty frame, which differs from an answer with no frame at all.
    response.mutable_frame()->set_offset(offset);
    response.mutable_frame()->set_done(done);
    for (const pb::Row& row : rows)
    {
        *response.mutable_frame()->add_rows() = row;
    }
    response.mutable_metadata()->set_server_address("127.0.0.1:8765");
    return response.SerializeAsString();
}

// The type is free to disagree with the body, which lets a test send a fetch body under the name
// of an execute answer and compare how both readers refuse it.
std::string Envelope(const std::string& body, const std::string& type = "FetchResponse")
{
    pb::WireMessage envelope;
    envelope.set_name(std::string(kResponseNamePrefix) + type);
    envelope.set_wrapped_message(body);
    return envelope.SerializeAsString();
}

// A length-delimited field.
std::string Field(int field, const std::string& bytes)
{
    // The tag is written as a single byte, field number shifted left by three plus wire type 2, so
    // it holds for field numbers up to 15 only: field 4 gives 0x22, but 16 would give 130, which
    // needs a varint of two bytes.
    std::string out(1, static_cast<char>(field << 3 | 2));
    std::size_t size = bytes.size();
    // The loop tests at its end so that empty content still gets its length byte, a single zero.
    do
    {
        // Seven bits go out at a time, lowest first, with the top bit set while more follow. For
        // 300 bytes the first byte is 0x2c with 0x80, that is 0xac, and the remaining 300 >> 7 = 2
        // gives 0x02.
        out.push_back(static_cast<char>((size & 0x7F) | (size > 0x7F ? 0x80 : 0)));
        size >>= 7;
    } while (size != 0);
    return out + bytes;
}

// A frame of one row whose first cell holds these TypedValue bytes as its scalar_value.
std::string WithScalarBytes(const std::string& typedValue)
{
    // Read from the inside out: field 4 is the cell's scalar_value, field 1 the row's cell, field
    // 3 the frame's row and field 1 the response's frame. The lengths are worked out around
    // whatever bytes are given, so malformed content sits in well-formed wrapping and the reader
    // gets as far as the value itself.
    return Field(1, Field(3, Field(1, Field(4, typedValue))));
}

// Outcomes are compared as text. That lets a NaN equal itself, which a comparison of doubles would
// not, and the hexadecimal form shows zero bytes and ill-formed UTF-8 in a failure message
// unchanged.
std::string Describe(const QNCellView& view)
{
    std::ostringstream out;
    out << "rep " << view.rep << (view.isNull ? " null" : "") << (view.isArray ? " array" : "") << " bits "
        << view.bits << " text " << WireTest::Hex(view.text);
    return out.str();
}

std::string DescribeFrame(const QNColumnFrame& frame)
{
    std::ostringstream out;
    // Several tests search for pieces of this line, such as "rows 30 fit 1" or "offset 7 done 1
    // rows 3 fit 1", so its wording and order are part of what they check.
    out << "offset " << frame.Offset() << " done " << frame.Done() << " rows " << frame.RowCount() << " fit "
        << frame.RowsFit() << "\n";
    for (std::uint64_t row = 0; row < frame.RowCount(); ++row)
    {
        for (std::size_t column = 0; column < frame.ColumnCount(); ++column)
        {
            out << row << "," << column << ": " << Describe(frame.View(row, column));
            // The elements are listed after their cell in brackets, so two arrays that differ in
            // length or in a single element give different text even where the cells' own views
            // agree.
            for (std::uint32_t i = 0; i < frame.ElementCount(row, column); ++i)
            {
                out << " [" << Describe(frame.ElementView(row, column, i)) << "]";
            }
            out << "\n";
        }
    }
    return out.str();
}

// Calls expect(bytes, what) with every cut of body short of its end, and with body with each of
// the replacements written over each of its bytes in turn; what names the cut or the byte.
template <typename Expect>
void ForEveryCutAndCorruption(const std::string& body, std::string_view replacements, Expect&& expect)
{
    // The cut lengths run from 0 to one less than the whole, so the unharmed body is left to the
    // caller to test. With the replacements below, a body of 100 bytes and four replacements makes
    // 100 + 400 = 500 calls, which is why callers keep their bodies short.
    for (std::size_t size = 0; size < body.size(); ++size)
    {
        expect(body.substr(0, size), "cut to " + std::to_string(size));
    }
    for (std::size_t at = 0; at < body.size(); ++at)
    {
        for (const char byte : replacements)
        {
            // Each call starts from a fresh copy, so exactly one place is overwritten at a time.
            // Where the replacement equals the byte already there, the body is simply read
            // unharmed.
            std::string corrupted = body;
            corrupted[at] = byte;
            // isprint is defined for unsigned char values and EOF only, so a byte such as 0xff
            // must be converted first: as a signed char it would be passed on as a negative
            // number.
            const auto code = static_cast<unsigned char>(byte);
            expect(corrupted, "byte " + std::to_string(at) + " set to " +
                                  (std::isprint(code) ? std::string(1, byte) : std::to_string(code)));
        }
    }
}

// The bytes written over a protobuf answer's: a zero, a small field, a varint's continuation, all ones.
constexpr std::string_view kProtobufCorruptions("\x00\x07\x80\xff", 4);
// The bytes written over a JSON answer's: structure, a number's digit, a literal's start, no UTF-8.
constexpr std::string_view kJsonCorruptions("[]{\",1n\xff");

// The outcome of reading an answer: its error, or its frame described cell by cell.
std::string Outcome(const std::function<void(QNColumnFrame&, QNFetchAnswerFacts&)>& read)
{
    QNColumnFrame frame;
    QNFetchAnswerFacts facts;
    // A reader may have filled part of the frame before it failed. In that case the error alone is
    // described, so how far each reader got does not count as a difference.
    const OrvaneTest::Failure failure = OrvaneTest::FailureOf([&] { read(frame, facts); });
    if (failure.thrown)
    {
        std::string out = "error " + failure.key;
        for (const std::string& parameter : failure.parameters)
        {
            out += " | " + parameter;
        }
        return out;
    }
    return "frame " + std::to_string(facts.hasFrame) + " missing " + std::to_string(facts.missingStatement) +
           " " + DescribeFrame(frame);
}

// The reference side of the comparison: the answer is parsed into a message first, and the facts
// and the frame are then taken from that message.
std::string ThroughTheRuntime(const std::string& answer)
{
    return Outcome(
        [&](QNColumnFrame& frame, QNFetchAnswerFacts& facts)
        {
            pb::FetchResponse response;
            ReadAnswer(answer, "FetchRequest", response);
            facts.hasFrame = response.has_frame();
            facts.missingStatement = response.missing_statement();
            // This runs even when the answer has no frame, since the accessor then gives
            // protobuf's default, empty Frame. The outcome still tells the two apart, because
            // hasFrame was taken from the response before.
            FillColumnFrame(response.frame(), kColumns, frame);
        });
}

// The side under test: ReadAnswer deals with the envelope and hands the wrapped body to the
// callback, which fills the frame and the facts directly without building a FetchResponse.
std::string Decoded(const std::string& answer)
{
    return Outcome(
        [&](QNColumnFrame& frame, QNFetchAnswerFacts& facts)
        {
            ReadAnswer(answer, "FetchRequest", "FetchResponse",
                       [&](std::string_view bytes)
                       { return DecodeFetchResponse(bytes, kColumns, frame, facts); });
        });
}

void ExpectSameOutcome(const std::string& body, const std::string& what)
{
    SCOPED_TRACE(what);
    // The envelope is put around the body after any cut or corruption, so it stays well formed and
    // its length matches. The damage is therefore met by the decode of the body and not by the
    // reading of the envelope.
    const std::string answer = Envelope(body);
    EXPECT_EQ(Decoded(answer), ThroughTheRuntime(answer));
}

std::string Repeated(const std::string& bytes, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
    {
        out += bytes;
    }
    return out;
}

// An unknown group of field 9 holding groups nested to this depth, in a TypedValue.
std::string NestedGroups(int depth)
{
    // The bytes follow from the field number: 9 << 3 is 72, plus 3 for a group's start gives 0x4b
    // and plus 4 for its end gives 0x4c. A depth of 2 yields 4b 4b 4c 4c. Starts and ends are
    // equal in number, so depth is the only thing that can make a reader refuse it.
    return Repeated("\x4b", depth) + Repeated("\x4c", depth); // start and end of group 9
}
} // namespace

TEST(FrameDecoders, EveryValueInEveryColumnDecodesAsTheRuntimeParsesIt)
{
    // The offset of 1 << 40 does not fit 32 bits, so a decode that narrowed it would show up in
    // the first line of the description.
    const std::string body = FetchBody(EveryValueInEveryColumn(), std::uint64_t{1} << 40, true);
    ExpectSameOutcome(body, "every value");
    // The decode is not vacuous: the frame holds every row, texts and arrays.
    const std::string outcome = Decoded(Envelope(body));
    // Two readers that both failed, or both gave an empty frame, would also agree. These checks on
    // one side's text rule that out.
    EXPECT_NE(outcome.find("rows 30 fit 1"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find(WireTest::Hex("Kraków €")), std::string::npos);
    EXPECT_NE(outcome.find(" array bits"), std::string::npos);
}

TEST(FrameDecoders, AnswersOfEveryShapeGiveTheSameOutcome)
{
    // Several of these bodies carry ill-formed text or are broken on purpose, and protobuf would
    // log its complaints about them. The silencer lasts until the end of the test.
    const google::protobuf::LogSilencer quiet;
    pb::ColumnValue twoScalars = Cell(Text("a"));
    // Protobuf merges messages whose bytes are joined, so this cell has scalar_value twice and the
    // runtime merges the two field by field: the text "a" of the first stays beside the number 4
    // of the second. A decode that started afresh at the second scalar_value would lose the text.
    const std::string merged = twoScalars.SerializeAsString() + Cell(Number(4), false).SerializeAsString();
    // Text "x", then unknown fields: 99 as a varint, 1 (type) as a fixed32, 4 (number) as bytes,
    // group 12 holding a fixed64.
    const std::string withUnknown =
        Text("x").SerializeAsString() + WireTest::Bytes("98 06 05  0d 07 00 00 00  22 02 7a 7a"
                                                        "  63 09 03 00 00 00 00 00 00 00 64");
    pb::TypedValue badText;
    badText.set_bytes_values("\xc3\x28");
    std::string notUtf8 = badText.SerializeAsString();
    // No type was set on badText, so its first byte is the tag of bytes_values. Replacing it by
    // 0x1a, field 3 with wire type 2, turns the same two bytes into string_value, where they break
    // the UTF-8 rule: 0xc3 opens a sequence of two bytes and 0x28 cannot continue it.
    notUtf8[0] = 0x1a; // the bytes as string_value
    const std::string fullRow = Row({Cell(Text("v"))}).SerializeAsString();

    // The group depths follow from protobuf's default limit of 100 nested levels: frame, row, cell
    // and value take four, so 96 groups just fit and 97 do not. In the case with unknown fields at
    // each level, the row's bytes first stand in the frame without a header, where its cells read
    // as field 1 of the frame, and then again as a proper row.
    const struct
    {
        const char* what;
        std::string body;
    } cases[] = {
        {"empty response", ""},
        {"empty frame", FetchBody({})},
        {"missing statement", Field(1, "") + std::string("\x10\x01", 2)},
        {"row too short", FetchBody({Row({Cell(Text("a"))}, 3)})},
        {"row too long", FetchBody({Row({Cell(Text("a"))}, kColumns.size() + 2)})},
        {"scalar_value twice, merged", Field(1, Field(3, Field(1, merged) + Repeated(Field(1, ""), 14)))},
        {"frame twice, merged", FetchBody({Row({})}, 5) + FetchBody({Row({Cell(Text("b"))})}, 0, true)},
        {"unknown fields and known ones of another wire type", WithScalarBytes(withUnknown)},
        {"unknown fields at every level",
         std::string("\xa0\x06\x01", 3) + Field(1, "\xb8\x06\x02" + fullRow + Field(3, fullRow))},
        {"string_value not UTF-8", WithScalarBytes(notUtf8)},
        {"bytes_values not UTF-8", WithScalarBytes(badText.SerializeAsString())},
        {"server address not UTF-8", Field(4, Field(1, "\xff"))},
        {"groups nested to the bound", WithScalarBytes(NestedGroups(96))},
        {"groups nested beyond the bound", WithScalarBytes(NestedGroups(97))},
        {"group ended by another field", WithScalarBytes("\x4b\x54")},
        {"end-group without a start", WithScalarBytes("\x4c")},
        {"tag 0", WithScalarBytes(std::string("\x00\x01", 2))},
        {"field number 0", WithScalarBytes(std::string("\x02\x00", 2))},
        {"wire types 6 and 7", WithScalarBytes("\x0e") + WithScalarBytes("\x0f")},
        {"varint of eleven bytes", WithScalarBytes("\x20" + Repeated("\xff", 10) + "\x01")},
        {"varint of ten bytes", WithScalarBytes("\x20" + Repeated("\xff", 9) + "\x01")},
        {"size of six bytes", WithScalarBytes(std::string("\x1a\x80\x80\x80\x80\x80\x00", 7))},
        {"double cut short", WithScalarBytes(std::string("\x31\x00\x00", 3))},
        {"enum beyond 32 bits", WithScalarBytes("\x08\xff\xff\xff\xff\x1f")},
    };
    for (const auto& c : cases)
    {
        ExpectSameOutcome(c.body, c.what);
    }
}

TEST(FrameDecoders, TruncatedAndCorruptedAnswersFailAlike)
{
    // The runtime's parse complains of each text that is no UTF-8.
    const google::protobuf::LogSilencer quiet;
    // Kept small since each byte costs five comparisons, yet it mixes text, bytes, a decimal and a
    // boolean with nulls, and its second row has only 2 cells, so the damage also falls on a row
    // that does not fit the columns.
    const std::string body =
        FetchBody({Row({Cell(Text("abc")), Cell(Text("xy")), Cell(Full(pb::BYTE_STRING)),
                        Cell(Text("1.5", pb::BIG_DECIMAL)), Cell(Full(pb::REP_BOOLEAN))}),
                   Row({}, 2)},
                  3, false);
    ForEveryCutAndCorruption(body, kProtobufCorruptions, ExpectSameOutcome);
    // Another answer's type and the server's error read as before.
    EXPECT_EQ(Decoded(Envelope(body, "ExecuteResponse")),
              ThroughTheRuntime(Envelope(body, "ExecuteResponse")));
    pb::ErrorResponse error;
    error.set_error_message("no such statement");
    error.set_sql_state("HY000");
    const std::string failed = Envelope(error.SerializeAsString(), "ErrorResponse");
    EXPECT_EQ(Decoded(failed), ThroughTheRuntime(failed));
    // Agreement alone could mean that both sides lost the server's message, so its text is looked
    // for as well.
    EXPECT_NE(Decoded(failed).find("no such statement"), std::string::npos);
}

namespace
{
// An execute answer's outcome: its error, or what it says and its first frame cell by cell.
std::string ExecuteOutcome(const std::function<void(QNColumnFrame&, QNExecuteAnswerFacts&)>& read)
{
    QNColumnFrame frame;
    QNExecuteAnswerFacts facts;
    const OrvaneTest::Failure failure = OrvaneTest::FailureOf([&] { read(frame, facts); });
    if (failure.thrown)
    {
        // Unlike the outcome of a fetch, only the error's key is kept here, so differing
        // parameters of the same error do not make the two sides differ.
        return "error " + failure.key;
    }
    // The frame is described only when the answer had one. The reference side fills its frame from
    // an empty default in that case, and this keeps such a frame out of the comparison.
    return "missing " + std::to_string(facts.missingStatement) + " result " +
           std::to_string(facts.hasResult) + " frame " + std::to_string(facts.hasFirstFrame) + " count " +
           std::to_string(facts.updateCount) + " " + (facts.hasFirstFrame ? DescribeFrame(frame) : "");
}

std::string ExecuteThroughTheRuntime(const std::string& answer)
{
    return ExecuteOutcome(
        [&](QNColumnFrame& frame, QNExecuteAnswerFacts& facts)
        {
            pb::ExecuteResponse response;
            ReadAnswer(answer, "ExecuteRequest", response);
            facts.missingStatement = response.missing_statement();
            // The size is checked first because results(0) must not be called on an empty list.
            // With no result the facts keep their initial values, and those are compared too.
            facts.hasResult = response.results_size() > 0;
            if (facts.hasResult)
            {
                // Only the first result is taken, as on the decoding side. Further results still
                // count for the outcome, since the whole answer has been parsed by now and a
                // broken one makes that parse fail.
                facts.hasFirstFrame = response.results(0).has_first_frame();
                facts.updateCount = response.results(0).update_count();
                FillColumnFrame(response.results(0).first_frame(), kColumns, frame);
            }
        });
}

// The counterpart of the function above: one call to DecodeExecuteResponse sets both the facts and
// the first frame from the body's bytes.
std::string ExecuteDecoded(const std::string& answer)
{
    return ExecuteOutcome(
        [&](QNColumnFrame& frame, QNExecuteAnswerFacts& facts)
        {
            ReadAnswer(answer, "ExecuteRequest", "ExecuteResponse",
                       [&](std::string_view bytes)
                       { return DecodeExecuteResponse(bytes, kColumns, frame, facts); });
        });
}

void ExpectSameExecuteOutcome(const std::string& body, const std::string& what)
{
    SCOPED_TRACE(what);
    const std::string answer = Envelope(body, "ExecuteResponse");
    EXPECT_EQ(ExecuteDecoded(answer), ExecuteThroughTheRuntime(answer));
}

// A result of a query: its signature and its first frame.
std::string ResultBody(const std::string& frameBody, std::uint64_t updateCount = 0)
{
    pb::ResultSetResponse result;
    result.set_connection_id("c1");
    result.set_statement_id(7);
    result.mutable_signature()->set_sql("SELECT * FROM T");
    result.mutable_signature()->add_columns()->set_column_name("Zürich");
    result.set_update_count(updateCount);
    // The frame is appended as raw bytes instead of being set on the message, so that it can be
    // malformed or hand-made. Protobuf reads fields in whatever order they come, so its place at
    // the end is no matter. Empty bytes mean that the field is left out altogether, not that an
    // empty frame is sent.
    return result.SerializeAsString() + (frameBody.empty() ? "" : Field(5, frameBody));
}

// A Frame of one row whose first cell holds these TypedValue bytes as its scalar_value.
std::string FrameOfScalarBytes(const std::string& typedValue)
{
    // The same nesting as for a fetch answer but without the outer field 1, since the caller
    // places the Frame in field 5 of a result.
    return Field(3, Field(1, Field(4, typedValue)));
}

// A FetchResponse's frame as the bytes of a Frame.
std::string FrameBody(const std::vector<pb::Row>& rows, std::uint64_t offset = 0, bool done = false)
{
    pb::FetchResponse response;
    // Goes through a whole fetch answer so that rows, offset and done are set in one place, then
    // serialises just the frame that was read back.
    ReadAnswer(Envelope(FetchBody(rows, offset, done)), "FetchRequest", response);
    return response.frame().SerializeAsString();
}
} // namespace

TEST(FrameDecoders, ExecuteAnswersDecodeAsTheRuntimeParsesThem)
{
    const google::protobuf::LogSilencer quiet;
    const std::string every = FrameBody(EveryValueInEveryColumn(), 0, true);
    const std::string small = FrameBody({Row({Cell(Text("a")), Cell(Text("b"))}), Row({}, 2)}, 0, false);
    pb::ExecuteResponse missing;
    missing.set_missing_statement(true);
    // An execute answer has one more level around the frame than a fetch answer, the result, so
    // result, frame, row, cell and value take five of the 100 levels: 95 groups fit and 96 do not.
    // The refused second frame announces a row of 2 bytes and holds 1. Only the first result's
    // frame is wanted, yet the whole answer must fail as it does in the runtime.
    const struct
    {
        const char* what;
        std::string body;
    } cases[] = {
        {"no result", ""},
        {"missing statement", missing.SerializeAsString()},
        {"every value", Field(1, ResultBody(every))},
        {"a count, no frame", Field(1, ResultBody("", 42))},
        {"an empty frame", Field(1, ResultBody(Field(2, "") + std::string("\x10\x01", 2)))},
        {"frame twice, merged", Field(1, ResultBody(small) + Field(5, FrameBody({Row({})}, 9, true)))},
        {"a second result, its frame read by the runtime alone",
         Field(1, ResultBody(small)) + Field(1, ResultBody(every, 3))},
        {"a second result with a frame refused",
         Field(1, ResultBody(small)) + Field(1, Field(5, "\x1a\x02\x0a"))},
        {"the frame as another wire type", Field(1, ResultBody("") + "\x28\x05")},
        {"unknown fields around the result",
         "\xa0\x06\x01" + Field(1, "\xb8\x06\x02" + ResultBody(small)) + Field(3, Field(1, "127.0.0.1"))},
        {"signature text not UTF-8", Field(1, Field(4, Field(1, "\xff")) + Field(5, small))},
        {"frame text not UTF-8", Field(1, Field(5, FrameOfScalarBytes("\x1a\x01\xff")))},
        {"frame with groups nested to the bound", Field(1, Field(5, FrameOfScalarBytes(NestedGroups(95))))},
        {"frame with groups nested beyond the bound",
         Field(1, Field(5, FrameOfScalarBytes(NestedGroups(96))))},
    };
    for (const auto& c : cases)
    {
        ExpectSameExecuteOutcome(c.body, c.what);
    }
    // The decode is not vacuous: the frame holds every row.
    EXPECT_NE(ExecuteDecoded(Envelope(Field(1, ResultBody(every)), "ExecuteResponse")).find("rows 30 fit 1"),
              std::string::npos);

    // A short field 3 follows the result, so that cuts and overwritten bytes also fall after a
    // first frame that has already been read in full.
    const std::string body = Field(1, ResultBody(small, 5)) + Field(3, Field(1, "h"));
    ForEveryCutAndCorruption(body, kProtobufCorruptions, ExpectSameExecuteOutcome);
}

// The JSON decode gives the views of the messages the JSON frames were read into before: each
// JSON value of a column against the TypedValue it became.
TEST(FrameDecoders, JsonValuesGiveTheViewsOfTheValuesTheyWereReadAs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto elements = [](const std::vector<pb::TypedValue>& values) { return Array(values); };
    // Each case gives a column, the JSON value placed in it and the cell expected. Some
    // conversions are worth noting: 18446744073709551615 in the unsigned column is held as -1,
    // "AP8=" is Base64 for the bytes 00 ff, a bare 5 in the date array becomes the text "5", and
    // the column with no wire type keeps nothing of its 1.5.
    const struct
    {
        std::size_t column;
        const char* json;
        pb::ColumnValue cell;
    } cases[] = {
        {0, R"("Kraków")", Cell(Text("Kraków"), false)},
        {1, R"("")", Cell(Text(""), false)},
        {2, R"("AP8=")",
         Cell(
             []
             {
                 pb::TypedValue v = Value(pb::BYTE_STRING);
                 v.set_bytes_values(std::string("\0\xff", 2));
                 return v;
             }(),
             false)},
        {3, "12.50", Cell(Text("12.50", pb::BIG_DECIMAL), false)},
        {3, "123456789012345678901234567890",
         Cell(Text("123456789012345678901234567890", pb::BIG_DECIMAL), false)},
        {3, R"("-7")", Cell(Text("-7", pb::BIG_DECIMAL), false)},
        {4, "true",
         Cell(
             []
             {
                 pb::TypedValue v = Value(pb::REP_BOOLEAN);
                 v.set_bool_value(true);
                 return v;
             }(),
             false)},
        {5, "1.5", Cell(Real(1.5), false)},
        {5, "3", Cell(Real(3), false)},
        {5, R"("NaN")", Cell(Real(nan), false)},
        {5, R"("-Infinity")", Cell(Real(-std::numeric_limits<double>::infinity()), false)},
        {6, "-128", Cell(Number(-128), false)},
        {7, "18446744073709551615", Cell(Number(-1), false)},
        {8, "18262", Cell(Number(18262), false)},
        {9, "-1", Cell(Number(-1), false)},
        {10, "1.5", Cell(Value(pb::OBJECT), false)},
        {0, "null", Cell(Null(true, pb::NULL_), false)},
        {11, "[1,null,-3]", elements({Number(1), Null(true, pb::NULL_), Number(-3)})},
        {11, "[]", elements({})},
        {12, R"([1.25,"2"])", elements({Text("1.25", pb::BIG_DECIMAL), Text("2", pb::BIG_DECIMAL)})},
        {13, R"(["2020-01-01",5])", elements({Text("2020-01-01"), Text("5")})},
        {14, "[18446744073709551615]", elements({Number(-1)})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.json) + " in column " + std::to_string(c.column));
        // The row is left open here; the "]]}" added at the parse closes the row, the rows and the
        // frame in one go. All columns but the tested one are null, so a difference points at that
        // single value.
        std::string row = "[";
        for (std::size_t i = 0; i < kColumns.size(); ++i)
        {
            row += std::string(i != 0 ? "," : "") + (i == c.column ? c.json : "null");
        }
        rapidjson::Document document;
        ParseJsonAnswer(R"({"offset":9,"done":true,"rows":[)" + row + "]]}", document);
        QNColumnFrame decoded;
        // This reader takes the frame itself as the document's root, without the fetch answer that
        // normally surrounds it.
        ReadJsonFrame(document, kColumns, decoded);

        std::vector<pb::ColumnValue> cells(kColumns.size(), Cell(Null(true, pb::NULL_), false));
        cells[c.column] = c.cell;
        pb::Frame frame;
        frame.set_offset(9);
        frame.set_done(true);
        *frame.add_rows() = Row(cells);
        QNColumnFrame expected;
        // The expected side is built from protobuf messages by the same fill that serves as
        // reference for the protobuf decode, so the JSON and protobuf paths are held to one set of
        // views.
        FillColumnFrame(frame, kColumns, expected);
        EXPECT_EQ(DescribeFrame(decoded), DescribeFrame(expected));
    }
}

namespace
{
// A fetch answer's outcome through the document (parse, then the frame's reader) and through the
// reader that streams the rows as it parses.
std::string JsonOutcome(const std::function<void(QNColumnFrame&)>& read)
{
    QNColumnFrame frame;
    const OrvaneTest::Failure failure = OrvaneTest::FailureOf([&] { read(frame); });
    if (!failure.thrown)
    {
        return "frame " + DescribeFrame(frame);
    }
    // The SQL state is part of the outcome here, so two failures must agree in key, state and
    // parameters to count as the same.
    std::string out = "error " + failure.key + " state " + failure.sqlState;
    for (const std::string& parameter : failure.parameters)
    {
        out += " | " + parameter;
    }
    return out;
}

std::string ThroughTheDocument(const std::string& answer)
{
    return JsonOutcome(
        [&](QNColumnFrame& frame)
        {
            rapidjson::Document document;
            // The whole text is parsed before a row is looked at, so a syntax error anywhere is
            // reported ahead of a wrong value in an early row. The streaming reader meets them in
            // the other order and must still report the same one.
            ParseJsonAnswer(answer, document);
            ReadJsonFetchAnswer(document, kColumns, frame);
        });
}

std::string Streamed(const std::string& answer)
{
    // The overload that takes text is the streaming one; the overload used above takes a parsed
    // document. Mixing them up would compare a reader with itself.
    return JsonOutcome([&](QNColumnFrame& frame)
                       { ReadJsonFetchAnswer(std::string_view(answer), kColumns, frame); });
}

// A row of these values, then nulls up to the columns (or to width).
std::string JsonRow(const std::vector<std::string>& values, std::size_t width = kColumns.size())
{
    std::string out = "[";
    for (std::size_t i = 0; i < width; ++i)
    {
        // Values are pasted in as JSON tokens, so a text must bring its own quotes. That is also
        // what allows malformed tokens such as 01 or an unescaped newline. As with the protobuf
        // rows, the width decides the number of cells and values beyond it are dropped.
        out += (i != 0 ? "," : "") + (i < values.size() ? values[i] : std::string("null"));
    }
    return out + "]";
}

std::string FetchAnswer(const std::string& rows,
                        const std::string& frameMembers = R"("offset":7,"done":true,)")
{
    // The frame's other members come directly before "rows", so they have to end with a comma or
    // be empty.
    return R"({"response":"fetch","missingStatement":false,"frame":{)" + frameMembers + R"("rows":[)" + rows +
           R"(]},"rpcMetadata":{"response":"rpcMetadata","serverAddress":"127.0.0.1:8765"}})";
}

std::string Nested(int levels, const std::string& inner)
{
    // Nested(2, "1") gives [[1]]. The count covers only the brackets added here; the levels of the
    // answer around the cell come on top of it.
    return Repeated("[", levels) + inner + Repeated("]", levels);
}

void ExpectSameJsonOutcome(const std::string& answer, const std::string& what)
{
    // The trace shows at most the first 300 characters, so a failure on a long answer stays
    // readable.
    SCOPED_TRACE(what + ": " + answer.substr(0, 300));
    EXPECT_EQ(Streamed(answer), ThroughTheDocument(answer));
}
} // namespace

// Every JSON value in every column: the streamed rows read each as the document's reader does
// (its cell, or its failure).
TEST(FrameDecoders, JsonValuesStreamedReadAsTheirDocument)
{
    const std::string values[] = {
        "null",
        "true",
        "false",
        "0",
        "-0",
        "-0.0",
        "7",
        "-128",
        "2147483648",
        "-2147483649",
        "9223372036854775807",
        "-9223372036854775808",
        "9223372036854775808",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "12.50",
        "1e5",
        "-1.5E-3",
        "1.797e308",
        "1e-400",
        // Doubles of up to 15 characters and no exponent, and longer ones.
        "0.1",
        "-1234567.890123",
        "123456789012.25",
        "0.000000000001",
        "0.0000000000001",
        "0.30000000000000004",
        "9007199254740993.5",
        "2.2250738585072014e-308",
        R"("")",
        R"("Kraków €")",
        R"("a\"b\\c\/\n\u00e9\ud83d\ude00")",
        R"("AP8=")",
        R"("AP8")",
        R"("NaN")",
        R"("Infinity")",
        R"("-Infinity")",
        R"("12.5")",
        R"("2020-01-01")",
        "[]",
        "[1,null,-3]",
        "[18446744073709551615]",
        R"([1.25,"2",null])",
        R"(["2020-01-01",5,1e3])",
        "[[1]]",
        "[{}]",
        R"([1,"x"])",
        "[true]",
        R"(["AP8="])",
        "{}",
        R"({"a":[1,{"b":2}]})",
        "[9223372036854775808]",
    };
    std::size_t frames = 0;
    for (const std::string& value : values)
    {
        for (std::size_t column = 0; column < kColumns.size(); ++column)
        {
            std::vector<std::string> row(column + 1, "null");
            row[column] = value;
            // A second row follows the tested value, so a reader that stopped too early or too
            // late in that value would also misread what comes next.
            const std::string answer = FetchAnswer(JsonRow(row) + "," + JsonRow({R"("next")"}));
            ExpectSameJsonOutcome(answer, value + " in column " + std::to_string(column));
            frames += Streamed(answer).starts_with("frame ") ? 1 : 0;
        }
    }
    // Not vacuous: most values are read by some columns.
    EXPECT_GT(frames, std::size(values) * 2);
    EXPECT_NE(Streamed(FetchAnswer(JsonRow({R"("a\"b")", "5"}))).find("error QNWrongStmtResultError"),
              std::string::npos);
}

// Frames of every shape, and answers that fail before, among or after the rows, give the same
// outcome streamed as through the document: which fault is reported first included.
TEST(FrameDecoders, JsonAnswersOfEveryShapeStreamedFailAsTheirDocument)
{
    // One value for each of the fifteen columns, in their order, which both readers accept. The
    // cases below add their single fault to rows of this kind.
    const std::string good = JsonRow({R"("a")", R"("b")", R"("AP8=")", "1.5", "true", "2.5", "-1", "5",
                                      "18262", "-1", "{}", "[1,2]", R"([1.5,"2"])", R"(["d"])", "[1]"});
    // A number in the text column, the simplest value of the wrong kind. It also serves as a
    // marker: placed in a frame that should be ignored, it would turn the outcome into an error if
    // that frame were read.
    const std::string wrongKind = JsonRow({"5"});
    // Column 6 is the tinyint and the number is 2 to the power 63, one above the largest signed
    // 64-bit value, so the kind is right and only the range is wrong.
    const std::string outOfRange =
        JsonRow({"null", "null", "null", "null", "null", "null", "9223372036854775808"});
    const std::string rpc = R"(,"rpcMetadata":{"response":"rpcMetadata"})";
    // Many cases pair a wrong value in the rows with something later that changes the verdict,
    // such as broken JSON or a second member of the same name. The depths meet at 64 levels: root,
    // frame, rows and row take four, so 60 more in a cell just fit and 61 do not, while outside
    // the rows the root's one level plus 64 is too many.
    const struct
    {
        const char* what;
        std::string answer;
    } cases[] = {
        {"rows", FetchAnswer(good + "," + good + "," + JsonRow({}))},
        {"empty frame", FetchAnswer("")},
        {"no offset nor done", FetchAnswer(good, "")},
        {"offset negative, done not true", FetchAnswer(good, R"("offset":-3,"done":1,)")},
        {"offset a fraction, done a text", FetchAnswer(good, R"("offset":1.5,"done":"true",)")},
        {"offset and done after the rows",
         R"({"response":"fetch","frame":{"rows":[)" + good + R"(],"offset":99,"done":true}})"},
        {"response after the frame", R"({"frame":{"rows":[)" + good + R"(]},"response":"fetch"})"},
        {"white space everywhere",
         " \n{ \"response\" : \"fetch\" , \"frame\" : { \"rows\" : [ [ \"a\" , null "
         ", null,null,null,null,null,null,null,null,null,null,null,null,null ] ] } } \t"},
        {"row too short", FetchAnswer(good + "," + JsonRow({}, 3))},
        {"row too long", FetchAnswer(JsonRow({}, kColumns.size() + 1))},
        {"row empty", FetchAnswer("[]")},
        {"row that is an object", FetchAnswer(R"({"a":1})")},
        {"row that is a value", FetchAnswer(good + ",5")},
        {"row that is null", FetchAnswer("null")},
        {"wrong kind, then a short row", FetchAnswer(wrongKind + "," + JsonRow({}, 2))},
        {"wrong kind in a row too long", FetchAnswer(JsonRow({"5"}, kColumns.size() + 1))},
        {"wrong kind in a row too short", FetchAnswer(JsonRow({"5"}, 2))},
        {"two faults in a row", FetchAnswer(JsonRow({"5", "6"}))},
        {"out of range, then wrong kind", FetchAnswer(outOfRange + "," + wrongKind)},
        {"wrong kind in an array",
         FetchAnswer(JsonRow({"null", "null", "null", "null", "null", "null", "null", "null", "null", "null",
                              "null", R"([1,"x",[2]])"}))},
        {"array where a scalar goes", FetchAnswer(JsonRow({"[1]"}))},
        {"object where an array goes", FetchAnswer(JsonRow({"null", "null", "null", "null", "null", "null",
                                                            "null", "null", "null", "null", "null", "{}"}))},
        {"wrong kind, then no JSON", FetchAnswer(wrongKind).substr(0, 120) + "}"},
        {"wrong kind in an error answer",
         R"({"response":"error","errorMessage":"gone","sqlState":"HY000","errorCode":3,"frame":{"rows":[)" +
             wrongKind + "]}}"},
        {"wrong kind in another answer",
         R"({"response":"executeResults","frame":{"rows":[)" + wrongKind + "]}}"},
        {"wrong kind, statement missing",
         R"({"response":"fetch","missingStatement":true,"frame":{"rows":[)" + wrongKind + "]}}"},
        {"no response", R"({"frame":{"rows":[)" + good + "]}}"},
        {"frame null", R"({"response":"fetch","frame":null})"},
        {"frame missing", R"({"response":"fetch")" + rpc + "}"},
        {"frame that is an array", R"({"response":"fetch","frame":[)" + good + "]}"},
        {"frame without rows", R"({"response":"fetch","frame":{"offset":1,"done":true}})"},
        {"rows that are no array", R"({"response":"fetch","frame":{"rows":{"0":[1]}}})"},
        {"rows null", R"({"response":"fetch","frame":{"rows":null}})"},
        {"frame twice",
         R"({"response":"fetch","frame":{"rows":[)" + good + R"(]},"frame":{"rows":[)" + wrongKind + "]}}"},
        {"frame twice, the first null",
         R"({"response":"fetch","frame":null,"frame":{"rows":[)" + good + "]}}"},
        {"rows twice",
         R"({"response":"fetch","frame":{"rows":[)" + good + R"(],"rows":[)" + wrongKind + "]}}"},
        {"rows twice, the first no array",
         R"({"response":"fetch","frame":{"rows":5,"rows":[)" + good + "]}}"},
        {"rows deeper than the frame's",
         R"({"response":"fetch","frame":{"offset":{"rows":[)" + wrongKind + R"(]},"rows":[)" + good + "]}}"},
        {"frame deeper than the root's", R"({"response":"fetch","x":{"frame":{"rows":[)" + wrongKind +
                                             R"(]}},"frame":{"rows":[)" + good + "]}}"},
        {"root that is an array", "[" + FetchAnswer(good) + "]"},
        {"root that is a text", R"("fetch")"},
        {"nested to the bound in a cell", FetchAnswer(JsonRow({Nested(60, "1")}))},
        {"nested beyond the bound in a cell", FetchAnswer(JsonRow({Nested(61, "1")}))},
        {"nested beyond the bound after a fault", FetchAnswer(wrongKind + "," + JsonRow({Nested(61, "1")}))},
        {"nested beyond the bound outside the rows",
         R"({"response":"fetch","frame":{"rows":[)" + good + R"(]},"x":)" + Nested(64, "1") + "}"},
        {"not UTF-8 in a row", FetchAnswer(JsonRow({"\"\xc3\x28\""}))},
        {"not UTF-8 in a key in a cell", FetchAnswer(JsonRow({"{\"\xff\":1}"}))},
        {"lone surrogate", FetchAnswer(JsonRow({R"("\ud800")"}))},
        {"raw newline in a text", FetchAnswer(JsonRow({"\"a\nb\""}))},
        {"number too big", FetchAnswer(JsonRow({"null", "null", "null", "1e400"}))},
        {"number without digits", FetchAnswer(JsonRow({"null", "null", "null", "-"}))},
        {"leading zero", FetchAnswer(JsonRow({"null", "null", "null", "01"}))},
        {"trailing value", FetchAnswer(good) + " 1"},
        {"empty answer", ""},
    };
    for (const auto& c : cases)
    {
        ExpectSameJsonOutcome(c.answer, c.what);
    }
    // Refers to the first case by position: two full rows and one of nulls make the 3 rows
    // expected. A case put in front of it would break this check.
    EXPECT_TRUE(Streamed(cases[0].answer).starts_with("frame offset 7 done 1 rows 3 fit 1"))
        << Streamed(cases[0].answer);
}

// A value of a kind its column does not take is named by its column and by its row in the result:
// the frame's offset and the row's place in the frame, whether the offset comes before the rows
// or after them (the streamed rows are read before it).
TEST(FrameDecoders, AJsonValueOfAnotherKindNamesItsColumnAndItsRowInTheResult)
{
    // The rules here carry names, because the failure must name the column; those of kColumns are
    // given without one.
    const std::vector<QNColumnRule> rules = {
        {TDW_SQL_VARCHAR, 12, 0, false, Support::orvane_wstring("NAME")},
        {TDW_SQL_VARBINARY, -3, 0, false, Support::orvane_wstring("PHOTO")},
        {TDW_SQL_VARCHAR, 12, 4, true, Support::orvane_wstring("SIZES")}};
    const auto answer = [](const std::string& rows, bool offsetFirst)
    {
        // The same members are placed before or after the rows. In the second order the streaming
        // reader comes upon the wrong value before it knows the offset, and so has to settle the
        // row number once the rest has been read.
        const std::string head = R"("offset":7,"done":true)";
        return R"({"response":"fetch","frame":{)" + (offsetFirst ? head + "," : "") + R"("rows":[)" + rows +
               "]" + (offsetFirst ? "" : "," + head) + "}}";
    };
    // The failure lists the column's type code, the kind found, the column's place counted from 1,
    // its name and the row in the result. In the first case the fault is in the frame's second
    // row, and with offset 7 that is row 7 + 2 = 9; in the second it is the third row, 7 + 3 = 10.
    // For an array the code is the column's 12, not the element type 4.
    const struct
    {
        const char* what;
        std::string rows;
        std::string failure;
    } cases[] = {
        {"a text in a binary column", R"(["a","AP8=",[1]],["b","not bytes",[2]],["c",null,null])",
         "error QNWrongStmtResultError state HY000 | -3 | string | 2 | PHOTO | 9"},
        {"a text element in an integer array", R"(["a",null,[1]],["b",null,null],["c",null,[3,"x"]])",
         "error QNWrongStmtResultError state HY000 | 12 | string | 3 | SIZES | 10"},
    };
    for (const auto& c : cases)
    {
        for (const bool offsetFirst : {true, false})
        {
            const std::string text = answer(c.rows, offsetFirst);
            SCOPED_TRACE(std::string(c.what) + ": " + text);
            EXPECT_EQ(JsonOutcome([&](QNColumnFrame& frame)
                                  { ReadJsonFetchAnswer(std::string_view(text), rules, frame); }),
                      c.failure);
            EXPECT_EQ(JsonOutcome(
                          [&](QNColumnFrame& frame)
                          {
                              rapidjson::Document document;
                              ParseJsonAnswer(text, document);
                              ReadJsonFetchAnswer(document, rules, frame);
                          }),
                      c.failure);
        }
    }
}

TEST(FrameDecoders, TruncatedAndCorruptedJsonAnswersStreamedFailAsTheirDocument)
{
    // The first row mixes an escape, Base64, an exponent, the largest unsigned long and arrays
    // both filled and empty, so the damage falls inside each kind of token. The second row holds
    // nulls only.
    const std::string answer = FetchAnswer(
        JsonRow({R"("a\u00e9")", R"("")", R"("AP8=")", "12.50", "false", "-1e-3", "-7",
                 "18446744073709551615", "1", "2", "null", "[1,null]", R"(["1.5"])", "[]", "[3]"}) +
        "," + JsonRow({}));
    ForEveryCutAndCorruption(answer, kJsonCorruptions, ExpectSameJsonOutcome);
    // Rows of plain values only, which are read without the parser until a cut or a corruption.
    const std::string plain = JsonRow(
        {R"("abc")", R"("x")", "null", "-12.5", "true", "0.25", "-7", "123456789", "18262", "1577836800000"});
    ForEveryCutAndCorruption(FetchAnswer(plain + "," + plain + ",\n " + plain), kJsonCorruptions,
                             ExpectSameJsonOutcome);
}

// Texts with each kind of UTF-8 sequence, well-formed or not, at every place of the eight bytes
// read at once and across their end, and numbers of every length in every kind of column: the
// plain values read without the parser are read as their document reads them, and the others
// fail as it fails.
TEST(FrameDecoders, PlainJsonValuesAtEveryPlaceReadAsTheirDocument)
{
    // The first eight are well formed and lie partly at the edges of what UTF-8 allows, such as ed
    // 9f bf just below the surrogates and f4 8f bf bf, the last code point. Next come overlong
    // forms, a surrogate, values past the last code point and sequences broken off. The final five
    // are a control character, two escapes, a bare quote that ends the text early, and 0x7f, which
    // JSON permits unescaped.
    const std::string sequences[] = {
        "\xc3\xa9",
        "\xe2\x82\xac",
        "\xf0\x9f\x98\x80",
        "\xe0\xa0\x80",
        "\xed\x9f\xbf",
        "\xee\x80\x80",
        "\xf4\x8f\xbf\xbf",
        "\xf1\x80\x80\x80",
        "\xc0\x80",
        "\xc1\xbf",
        "\xe0\x80\x80",
        "\xed\xa0\x80",
        "\xf0\x80\x80\x80",
        "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80",
        "\x80",
        "\xc3",
        "\xe2\x82",
        "\xc3\x28",
        "\x1f",
        "\\n",
        "\\\"",
        "\"",
        "\x7f",
    };
    for (const std::string& sequence : sequences)
    {
        // Up to 17 bytes come before the sequence, which takes its start through each place of two
        // blocks of eight and on into a third. The endings below leave nothing, one byte or
        // sixteen after it. For 24 sequences this makes 24 * 18 * 3 = 1296 answers.
        for (std::size_t before = 0; before <= 17; ++before)
        {
            for (const std::string after : {"", "z", "0123456789abcdef"})
            {
                const std::string text = "\"" + std::string(before, 'a') + sequence + after + "\"";
                ExpectSameJsonOutcome(FetchAnswer(JsonRow({text}) + "," + JsonRow({text})),
                                      "text of " + std::to_string(before) + " bytes, then a sequence");
            }
        }
    }
    // Several of these are not JSON numbers: 00, a lone minus, 0., .5 and 1. must be refused
    // exactly as the parser refuses them, not read as the number they resemble.
    std::vector<std::string> numbers = {"0", "-0", "00", "-", "0.", ".5", "1.", "1.5e3", "-0.0", "1E2"};
    // The largest signed 64-bit value has 19 digits and the largest unsigned one 20, so 21 digits
    // go past both.
    for (std::size_t digits = 1; digits <= 21; ++digits)
    {
        const std::string run = std::string("9876543210987654321012").substr(0, digits);
        // Three digits give 987, -987, 1.987, -0.987, 987.5 and 900. Each run starts with 9, so it
        // has no leading zero and exceeds the limits as soon as it has as many digits as they
        // have.
        numbers.insert(numbers.end(), {run, "-" + run, "1." + run, "-0." + run, run + ".5",
                                       "9" + std::string(digits - 1, '0')});
    }
    // These stand on either side of the signed 64-bit limits, and the last two have 15 and 16
    // characters, on either side of the length up to which doubles are treated as short ones.
    numbers.insert(numbers.end(), {"9223372036854775807", "-9223372036854775808", "9223372036854775808",
                                   "-9223372036854775809", "0.1234567890123", "0.12345678901234"});
    for (const std::string& number : numbers)
    {
        // The scalar columns that take numbers or texts: text, decimal, double, tinyint, unsigned
        // bigint, date and timestamp. The same number is thus read under different rules for its
        // range and its fraction.
        for (const std::size_t column : {0, 3, 5, 6, 7, 8, 9})
        {
            std::vector<std::string> row(column + 1, "null");
            row[column] = number;
            ExpectSameJsonOutcome(FetchAnswer(JsonRow(row) + "," + JsonRow(row)),
                                  number + " in column " + std::to_string(column));
        }
    }
}

namespace
{
// An execute answer's outcome as the execute exchange reads it (its first frame's rows streamed)
// and through the document (parse, the server's error, then the answer's reader); the statement
// is 7.
std::string ExecuteOutcome(const std::function<QNJsonExecuteOutcome()>& read)
{
    // This shares its name with the function for protobuf answers. The call is resolved by the
    // callable passed: one without parameters that returns an outcome comes here, one that takes a
    // frame and facts goes there.
    std::string out;
    const OrvaneTest::Failure failure = OrvaneTest::FailureOf(
        [&]
        {
            const QNJsonExecuteOutcome outcome = read();
            // The document used by read is local to it and gone by this point, so the frame must
            // hold its own copy of whatever it shows. One that still pointed into the document
            // would be read after its memory was freed.
            out = outcome.frame ? "frame " + DescribeFrame(*outcome.frame)
                                : "count " + std::to_string(outcome.rowCount);
        });
    if (!failure.thrown)
    {
        return out;
    }
    out = "error " + failure.key + " state " + failure.sqlState;
    for (const std::string& parameter : failure.parameters)
    {
        out += " | " + parameter;
    }
    return out;
}

std::string ExecuteStreamed(const std::string& answer)
{
    return ExecuteOutcome(
        [&]
        {
            rapidjson::Document document;
            return ReadJsonExecuteAnswer(std::string_view(answer), kColumns, 7u, document);
        });
}

std::string ExecuteThroughTheDocument(const std::string& answer)
{
    return ExecuteOutcome(
        [&]
        {
            rapidjson::Document document;
            ParseJsonAnswer(answer, document);
            // The steps are taken one by one here: the server's error is looked for before the
            // answer's content, so an error answer reports the server's message even if it also
            // holds rows with faults.
            if (std::optional<Support::ErrorException> error = ErrorOfAnswer(document))
            {
                throw *error;
            }
            // An empty QNJsonStreamedRows is passed because nothing was streamed on this side; the
            // document still has the rows, and they are read from there.
            return ReadJsonExecuteOutcome(document, kColumns, 7u, QNJsonStreamedRows{}, nullptr);
        });
}

void ExpectSameJsonExecuteOutcome(const std::string& answer, const std::string& what)
{
    SCOPED_TRACE(what + ": " + answer.substr(0, 300));
    EXPECT_EQ(ExecuteStreamed(answer), ExecuteThroughTheDocument(answer));
}

std::string ExecuteAnswer(const std::string& result,
                          const std::string& before = R"("missingStatement":false,)")
{
    // The members placed before "results" must end with a comma or be empty, as in the builder of
    // fetch answers.
    return R"({"response":"executeResults",)" + before + R"("results":[)" + result +
           R"(],"rpcMetadata":{"response":"rpcMetadata","serverAddress":"127.0.0.1:8765"}})";
}

std::string Result(const std::string& firstFrame, const std::string& members = R"("statementId":7,)")
{
    // The statement's number comes before the first frame and the update count after it, so a
    // result has members on both sides of the streamed rows. Passing other members replaces the
    // statement number, or leaves it out.
    return R"({"response":"resultSet","connectionId":"c",)" + members +
           R"("ownStatement":true,"signature":{},)" + R"("firstFrame":)" + firstFrame +
           R"(,"updateCount":-1})";
}

std::string JsonFrame(const std::string& rows, const std::string& members = R"("offset":0,"done":false,)")
{
    return "{" + members + R"("rows":[)" + rows + "]}";
}
} // namespace

// Execute answers of every shape, with their first frame where each kind of answer has it (or
// elsewhere, or twice), and answers that fail before, among or after the rows: the rows streamed
// give the same outcome as through the document, which fault is reported first included.
TEST(FrameDecoders, ExecuteAnswersOfEveryShapeStreamedReadAsTheirDocument)
{
    const std::string good = JsonRow({R"("a")", R"("b")", R"("AP8=")", "1.5", "true", "2.5", "-1", "5",
                                      "18262", "-1", "{}", "[1,2]", R"([1.5,"2"])", R"(["d"])", "[1]"});
    // Its text differs from that of the good rows, so where an answer holds two readable frames
    // the description shows which of them was taken.
    const std::string other = JsonRow({R"("other")"});
    const std::string wrongKind = JsonRow({"5"});
    const std::string rows = good + "," + good;
    // The rows lie deeper than in a fetch answer: root, results, result, first frame, rows and row
    // take six of the 64 levels, so a cell may nest 58 more and not 59. Beside the first result,
    // below root and results only, 63 are one too many. Many other cases put a frame where it must
    // be ignored or give a member twice, to pin down which one counts.
    const struct
    {
        const char* what;
        std::string answer;
    } cases[] = {
        {"rows", ExecuteAnswer(Result(JsonFrame(rows)))},
        {"empty frame", ExecuteAnswer(Result(JsonFrame("", R"("offset":0,"done":true,)")))},
        {"no first frame", ExecuteAnswer(R"({"response":"resultSet","statementId":7,"updateCount":12})")},
        {"first frame null, a count", ExecuteAnswer(Result("null"))},
        {"first frame null, no count", ExecuteAnswer(R"({"statementId":7,"firstFrame":null})")},
        {"result set at the root",
         R"({"response":"resultSet","statementId":7,"firstFrame":)" + JsonFrame(rows) + "}"},
        {"result set at the root with a result's frame", R"({"results":[)" + Result(JsonFrame(wrongKind)) +
                                                             R"(],"response":"resultSet","firstFrame":)" +
                                                             JsonFrame(other) + "}"},
        {"fetch answer", FetchAnswer(rows)},
        {"fetch answer with a first frame before its frame", R"({"firstFrame":)" + JsonFrame(wrongKind) +
                                                                 R"(,"response":"fetch","frame":)" +
                                                                 JsonFrame(rows) + "}"},
        {"result's frame after a frame at the root",
         R"({"frame":)" + JsonFrame(wrongKind) + R"(,"firstFrame":)" + JsonFrame(other) +
             R"(,"response":"executeResults","results":[)" + Result(JsonFrame(rows)) + "]}"},
        {"frame at the root after the result's", R"({"response":"executeResults","results":[)" +
                                                     Result(JsonFrame(rows)) + R"(],"firstFrame":)" +
                                                     JsonFrame(wrongKind) + "}"},
        {"response after the results",
         R"({"results":[)" + Result(JsonFrame(rows)) + R"(],"response":"executeResults"})"},
        {"statement missing", ExecuteAnswer(Result(JsonFrame(wrongKind)), R"("missingStatement":true,)")},
        {"another statement", ExecuteAnswer(Result(JsonFrame(wrongKind), R"("statementId":8,)"))},
        {"statement not named", ExecuteAnswer(Result(JsonFrame(rows), ""))},
        {"statement named by a text", ExecuteAnswer(Result(JsonFrame(rows), R"("statementId":"8",)"))},
        {"no results", R"({"response":"executeResults","firstFrame":)" + JsonFrame(rows) + "}"},
        {"results empty", ExecuteAnswer("")},
        {"results no array",
         R"({"response":"executeResults","results":{"firstFrame":)" + JsonFrame(rows) + "}}"},
        {"two results", ExecuteAnswer(Result(JsonFrame(rows)) + "," + Result(JsonFrame(other)))},
        {"result that is no object", ExecuteAnswer("5")},
        {"result that is an array", ExecuteAnswer("[" + Result(JsonFrame(rows)) + "]")},
        {"results twice", R"({"response":"executeResults","results":[)" + Result(JsonFrame(rows)) +
                              R"(],"results":[)" + Result(JsonFrame(wrongKind)) + "]}"},
        {"results twice, the first empty",
         R"({"response":"executeResults","results":[],"results":[)" + Result(JsonFrame(rows)) + "]}"},
        {"first frame twice in the result", ExecuteAnswer(R"({"firstFrame":)" + JsonFrame(rows) +
                                                          R"(,"firstFrame":)" + JsonFrame(wrongKind) + "}")},
        {"first frame twice, the first null",
         ExecuteAnswer(R"({"firstFrame":null,"firstFrame":)" + JsonFrame(rows) + "}")},
        {"rows twice in the first frame",
         ExecuteAnswer(Result(R"({"rows":[)" + good + R"(],"rows":[)" + wrongKind + "]}"))},
        {"rows deeper than the first frame's",
         ExecuteAnswer(Result(R"({"x":{"rows":[)" + wrongKind + R"(]},"rows":[)" + good + "]}"))},
        {"first frame deeper than the result's",
         ExecuteAnswer(R"({"signature":{"firstFrame":)" + JsonFrame(wrongKind) + R"(},"firstFrame":)" +
                       JsonFrame(rows) + "}")},
        {"results deeper than the root's", R"({"response":"executeResults","x":{"results":[)" +
                                               Result(JsonFrame(wrongKind)) + R"(]},"results":[)" +
                                               Result(JsonFrame(rows)) + "]}"},
        {"first frame without rows", ExecuteAnswer(Result(R"({"offset":0,"done":true})"))},
        {"rows null", ExecuteAnswer(Result(R"({"rows":null})"))},
        {"first frame an array", ExecuteAnswer(Result("[" + good + "]"))},
        {"first frame a text", ExecuteAnswer(Result(R"("rows")"))},
        {"offset and done after the rows",
         ExecuteAnswer(Result(R"({"rows":[)" + good + R"(],"offset":3,"done":true})"))},
        {"row too short", ExecuteAnswer(Result(JsonFrame(good + "," + JsonRow({}, 3))))},
        {"row that is a value", ExecuteAnswer(Result(JsonFrame(good + ",5")))},
        {"wrong kind, then a short row", ExecuteAnswer(Result(JsonFrame(wrongKind + "," + JsonRow({}, 2))))},
        {"wrong kind, then another statement",
         ExecuteAnswer(Result(JsonFrame(wrongKind), R"("statementId":8,)"))},
        {"wrong kind, results after",
         R"({"response":"executeResults","results":[)" + Result(JsonFrame(wrongKind)) + R"(],"results":5})"},
        {"wrong kind in an error answer",
         R"({"response":"error","errorMessage":"gone","sqlState":"HY000","errorCode":3,"results":[)" +
             Result(JsonFrame(wrongKind)) + "]}"},
        {"wrong kind in another answer",
         R"({"response":"prepare","results":[)" + Result(JsonFrame(wrongKind)) + "]}"},
        {"no response", R"({"results":[)" + Result(JsonFrame(rows)) + "]}"},
        {"root that is an array", "[" + ExecuteAnswer(Result(JsonFrame(rows))) + "]"},
        {"nested to the bound in a cell", ExecuteAnswer(Result(JsonFrame(JsonRow({Nested(58, "1")}))))},
        {"nested beyond the bound in a cell", ExecuteAnswer(Result(JsonFrame(JsonRow({Nested(59, "1")}))))},
        {"nested beyond the bound after the rows",
         ExecuteAnswer(Result(JsonFrame(rows)) + "," + Nested(63, "1"))},
        {"wrong kind, then no JSON", ExecuteAnswer(Result(JsonFrame(wrongKind))).substr(0, 160)},
        {"trailing value", ExecuteAnswer(Result(JsonFrame(rows))) + " 1"},
        {"empty answer", ""},
    };
    for (const auto& c : cases)
    {
        ExpectSameJsonExecuteOutcome(c.answer, c.what);
    }
    // Not vacuous: the rows are read, and a fault among them is the one reported.
    EXPECT_TRUE(ExecuteStreamed(cases[0].answer).starts_with("frame offset 0 done 0 rows 2 fit 1"))
        << ExecuteStreamed(cases[0].answer);
    // The checks go by position: the second case is the empty frame, which is still a frame and
    // not a count, and the third has no first frame and an update count of 12.
    EXPECT_EQ(ExecuteStreamed(cases[1].answer).substr(0, 6), "frame ");
    EXPECT_EQ(ExecuteStreamed(cases[2].answer), "count 12");
    // The rows were streamed, not read from the document.
    rapidjson::Document document;
    ReadJsonExecuteAnswer(std::string_view(cases[0].answer), kColumns, 7u, document);
    // The rows array is there but empty in the document, as the rows went straight into the frame.
    // If the streaming reader fell back to the document, the outcomes above would still agree, and
    // only this check would notice.
    EXPECT_TRUE(document["results"][0]["firstFrame"]["rows"].Empty());
    EXPECT_NE(
        ExecuteStreamed(ExecuteAnswer(Result(JsonFrame(wrongKind)))).find("error QNWrongStmtResultError"),
        std::string::npos);
}

TEST(FrameDecoders, TruncatedAndCorruptedExecuteAnswersStreamedFailAsTheirDocument)
{
    // The same mixed row as for the fetch answer, now inside a result, so that the damage also
    // falls on the levels in which the first frame is found.
    const std::string answer = ExecuteAnswer(Result(
        JsonFrame(JsonRow({R"("a\u00e9")", R"("")", R"("AP8=")", "12.50", "false", "-1e-3", "-7",
                           "18446744073709551615", "1", "2", "null", "[1,null]", R"(["1.5"])", "[]", "[3]"}) +
                  "," + JsonRow({}))));
    ForEveryCutAndCorruption(answer, kJsonCorruptions, ExpectSameJsonExecuteOutcome);
}

TEST(FrameDecoders, AnswersBeyondTheCommonBoundAreTakenForAFewLongRowsOnly)
{
    // Rows of one long binary value each (no text to check as UTF-8), so large that the frame
    // passes the common bound with the rows given, or stays within it with more rows than a
    // frame beyond it may hold.
    const struct
    {
        // With R for the row limit and B for the common bound: one row of B + 1024 bytes and R
        // rows of B / R + 1024 exceed the bound and are taken; R + 1 rows of that size are not. In
        // the last case R + 1 rows of B / (R + 2) leave about one row's worth of room for tags and
        // lengths, so the answer stays within the bound and the row limit does not apply.
        std::uint64_t rows;
        std::size_t bytesPerRow;
        bool taken;
    } cases[] = {
        {1, pb::kMaxAnswerBytes + 1024, true},
        {pb::kMaxRowsOfLargeFrame, pb::kMaxAnswerBytes / pb::kMaxRowsOfLargeFrame + 1024, true},
        {pb::kMaxRowsOfLargeFrame + 1, pb::kMaxAnswerBytes / pb::kMaxRowsOfLargeFrame + 1024, false},
        // Many rows that stay within the common 64 MiB bound are taken.
        {pb::kMaxRowsOfLargeFrame + 1, pb::kMaxAnswerBytes / (pb::kMaxRowsOfLargeFrame + 2), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rows) + " rows of " + std::to_string(c.bytesPerRow) + " bytes");
        pb::TypedValue bytes = Value(pb::BYTE_STRING);
        bytes.set_bytes_values(std::string(c.bytesPerRow, 'x'));
        pb::Frame one;
        *one.add_rows() = Row({Cell(Null(true, pb::NULL_)), Cell(Null(true, pb::NULL_)), Cell(bytes, false)});
        // Neither offset nor done is set, so these bytes are one rows field and nothing else.
        // Repeating them makes a valid frame of that many rows without building a message of the
        // full size.
        const std::string row = one.SerializeAsString(); // the frame's field of one row
        std::string frameBytes;
        // The bytes can exceed the common bound, so the room is reserved once; growing step by
        // step would copy them again and again.
        frameBytes.reserve(row.size() * c.rows);
        for (std::uint64_t i = 0; i < c.rows; ++i)
            frameBytes += row;

        QNColumnFrame frame;
        QNFetchAnswerFacts facts;
        // The decoder is called without the envelope, so its own result and the tooLarge flag can
        // be seen. A refusal must set that flag and leave no rows behind, not even those read
        // before the limit was met.
        EXPECT_EQ(DecodeFetchResponse(Field(1, frameBytes), kColumns, frame, facts), c.taken);
        EXPECT_EQ(facts.tooLarge, !c.taken);
        // Fatal: the view of the last row below needs the rows.
        ASSERT_EQ(frame.RowCount(), c.taken ? c.rows : 0);
        if (c.taken)
        {
            // Column 2 is the binary one. The length of the last row's value shows that the rows
            // were read to the end and none was cut short.
            EXPECT_EQ(frame.View(c.rows - 1, 2).text.size(), c.bytesPerRow);
        }

        // The execute answer's first frame, decoded into a frame of its own: the fetch's rows
        // must not stand in for rows the execute decode did not read.
        QNColumnFrame first;
        QNExecuteAnswerFacts executeFacts;
        EXPECT_EQ(DecodeExecuteResponse(Field(1, ResultBody(frameBytes)), kColumns, first, executeFacts),
                  c.taken);
        EXPECT_EQ(executeFacts.tooLarge, !c.taken);
        ASSERT_EQ(first.RowCount(), c.taken ? c.rows : 0);
        if (c.taken)
        {
            EXPECT_EQ(first.View(c.rows - 1, 2).text.size(), c.bytesPerRow);
        }
    }
}

TEST(FrameDecoders, FramesStartedInTheMemoryOfFramesGoneHoldOnlyTheirOwnRows)
{
    const std::vector<QNColumnRule> columns = {{TDW_SQL_VARCHAR, 12, 0, false},
                                               {TDW_SQL_SBIGINT, -5, 0, false}};
    // The members are given in order: representation, null, array, bits, text. A text leaves the
    // bits at 0, and the number below leaves the text empty, so the views can later be compared as
    // a whole.
    const auto text = [](std::string_view value) { return QNCellView{pb::STRING, false, false, 0, value}; };
    const auto number = [](std::int64_t value) {
        return QNCellView{pb::REP_LONG, false, false, static_cast<std::uint64_t>(value), {}};
    };
    // Frames of 20000 rows (cells and heap large enough to be kept) go, one after another.
    for (int round = 0; round < 3; ++round)
    {
        // The frame is destroyed at the end of each round, which is when its buffers can be kept
        // for a later one. The second and third rounds may therefore already start in used memory,
        // as the frame after the loop does.
        QNColumnFrame gone;
        gone.Start(columns);
        for (int row = 0; row < 20000; ++row)
        {
            gone.AppendValue(0, text("a text of an earlier statement"));
            gone.AppendValue(1, number(row));
            gone.EndRow(2);
        }
    }
    QNColumnFrame next;
    next.Start(columns);
    next.AppendValue(0, text("new"));
    next.AppendValue(1, number(-7));
    next.EndRow(2);
    next.AppendValue(0, QNCellView{});
    // Only one cell was given for two columns. The row must be filled up with a null, so that each
    // column still has one cell per row, and the frame must remember that its rows did not fit.
    next.EndRow(1);
    ASSERT_EQ(next.RowCount(), 2u);
    EXPECT_FALSE(next.RowsFit());
    EXPECT_EQ(next.ColumnCells(0).size(), 2u);
    EXPECT_EQ(next.Heap(), "new");
    // Two rows of two columns make 4 cells, the filled-in one included, and the heap holds the 3
    // bytes of "new". The count is of what this frame uses; the much larger capacity taken over
    // from an earlier frame does not enter into it.
    EXPECT_EQ(next.BytesHeld(), 4 * sizeof(QNColumnFrame::Cell) + 3);
    EXPECT_EQ(next.View(0, 0), text("new"));
    EXPECT_EQ(next.View(0, 1), number(-7));
    EXPECT_TRUE(next.View(1, 0).isNull);
    EXPECT_TRUE(next.View(1, 1).isNull);
}

TEST(FrameDecoders, SpareBuffersKeepLargeBuffersEmptiedUpToTheirBound)
{
    // The sizes are chosen around this bound of 300 KiB: 100 and 150 fit together as 250, and
    // another 100 would make 350.
    QNSpareBuffers<std::string> spare(300 * 1024);
    std::string small(1000, 's');
    spare.Give(small); // too small to be worth keeping: stays with its owner
    EXPECT_EQ(small.size(), 1000u);
    EXPECT_EQ(spare.BytesKept(), 0u);

    std::string first(100 * 1024, 'a');
    std::string second(150 * 1024, 'b');
    std::string third(100 * 1024, 'c');
    spare.Give(first);
    spare.Give(second);
    spare.Give(third); // beyond the bound: its owner frees it
    // A range is checked because a string's capacity may be larger than its size, so the bytes
    // kept can be somewhat more than 250 KiB but must stay within the bound.
    EXPECT_GE(spare.BytesKept(), 250u * 1024);
    EXPECT_LE(spare.BytesKept(), 300u * 1024);
    EXPECT_EQ(third.size(), 100u * 1024);

    const std::string last = spare.Take(); // the one given last comes first, empty
    EXPECT_TRUE(last.empty());
    EXPECT_GE(last.capacity(), 150u * 1024);
    EXPECT_GE(spare.Take().capacity(), 100u * 1024);
    EXPECT_EQ(spare.BytesKept(), 0u);
    // With nothing kept, taking still works and gives a new string, whose capacity is that of a
    // default one.
    EXPECT_EQ(spare.Take().capacity(), std::string().capacity());
}

// An answer of many rows read once its exchange's time limit has ended stops with that limit's
// timeout, in every decoder, and marks the exchange abandoned once; read before the limit ends it
// gives what it gives without one.
TEST(FrameDecoders, ReadingAnAnswerEndsWithItsExchangesTimeLimit)
{
    // The clock is read once in so many units of work, so an answer has to be longer than that for
    // the limit to be noticed. Three times the number leaves room for a reader whose count does
    // not start exactly with the first row.
    const std::size_t rows = 3 * static_cast<std::size_t>(QNAnswerDeadline::kUnitsPerClockRead);
    const std::string protobufFetch =
        Envelope(FetchBody(std::vector<pb::Row>(rows, Row({Cell(Text("a"))})), 0, true));
    const std::string protobufExecute = [&]
    {
        pb::ExecuteResponse response;
        response.mutable_metadata()->set_server_address("127.0.0.1:8765");
        return Envelope(response.SerializeAsString() +
                            Field(1, ResultBody(FrameBody(std::vector<pb::Row>(rows, Row({Cell(Text("a"))}))))),
                        "ExecuteResponse");
    }();
    std::string jsonRows = JsonRow({R"("a")"});
    for (std::size_t i = 1; i < rows; ++i)
    {
        jsonRows += "," + JsonRow({R"("a")"});
    }
    const std::string jsonFetch = FetchAnswer(jsonRows, R"("offset":0,"done":true,)");
    const std::string jsonExecute = ExecuteAnswer(Result(JsonFrame(jsonRows)));
    // The four readers are brought to one form, a function that takes a deadline and returns the
    // number of rows, so the same checks run on each. A null deadline stands for no limit.
    const struct
    {
        const char* what;
        // The rows of the frame read.
        std::function<std::uint64_t(QNAnswerDeadline*)> read;
    } decoders[] = {
        {"protobuf fetch",
         [&](QNAnswerDeadline* deadline)
         {
             QNColumnFrame frame;
             QNFetchAnswerFacts facts;
             ReadAnswer(protobufFetch, "FetchRequest", "FetchResponse", [&](std::string_view bytes)
                        { return DecodeFetchResponse(bytes, kColumns, frame, facts, deadline); });
             return frame.RowCount();
         }},
        {"protobuf execute",
         [&](QNAnswerDeadline* deadline)
         {
             QNColumnFrame frame;
             QNExecuteAnswerFacts facts;
             ReadAnswer(protobufExecute, "ExecuteRequest", "ExecuteResponse", [&](std::string_view bytes)
                        { return DecodeExecuteResponse(bytes, kColumns, frame, facts, deadline); });
             return frame.RowCount();
         }},
        {"JSON fetch",
         [&](QNAnswerDeadline* deadline)
         {
             QNColumnFrame frame;
             ReadJsonFetchAnswer(std::string_view(jsonFetch), kColumns, frame, deadline);
             return frame.RowCount();
         }},
        {"JSON execute",
         [&](QNAnswerDeadline* deadline)
         {
             rapidjson::Document document;
             return ReadJsonExecuteAnswer(jsonExecute, kColumns, 7u, document, deadline).frame->RowCount();
         }},
    };
    // The count is reported only if nothing was thrown, so a reader that stops at its limit cannot
    // pass by returning the rows it had so far.
    const auto outcome = [](const auto& read, QNAnswerDeadline* deadline)
    {
        std::uint64_t rowsRead = 0;
        const OrvaneTest::Failure failure = OrvaneTest::FailureOf([&] { rowsRead = read(deadline); });
        return failure.thrown ? "error " + failure.key + " state " + failure.sqlState
                              : "rows " + std::to_string(rowsRead);
    };
    // Taken once before the loop, so a deadline set to this moment has ended by the time a decoder
    // starts, and no test has to wait. The other deadline lies an hour ahead, far beyond what
    // reading these rows takes.
    const auto now = QNAnswerDeadline::Clock::now();
    for (const auto& decoder : decoders)
    {
        SCOPED_TRACE(decoder.what);
        EXPECT_EQ(outcome(decoder.read, nullptr), "rows " + std::to_string(rows));
        QNAnswerDeadline ahead(now + std::chrono::hours(1), DIAG_TIMEOUT_EXPIRED);
        EXPECT_EQ(outcome(decoder.read, &ahead), "rows " + std::to_string(rows));
        // The state given to the deadline must come back in the error: HYT00 for the statement's
        // time limit and HYT01 for the connection's.
        for (const auto& [state, sqlState] : {std::pair{DIAG_TIMEOUT_EXPIRED, "HYT00"},
                                              std::pair{DIAG_CONN_TIMEOUT_EXPIRED, "HYT01"}})
        {
            int abandoned = 0;
            QNAnswerDeadline passed(now, state, [&] { ++abandoned; });
            EXPECT_EQ(outcome(decoder.read, &passed), std::string("error QNAnswerReadTimedOut state ") + sqlState);
            // The same deadline object is used for a second read on purpose. It must fail again
            // with the same error, yet the callback must not run a second time, so the count stays
            // at 1.
            EXPECT_EQ(outcome(decoder.read, &passed), std::string("error QNAnswerReadTimedOut state ") + sqlState);
            EXPECT_EQ(abandoned, 1);
        }
    }
}
