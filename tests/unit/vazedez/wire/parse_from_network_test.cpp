// The bounded parse of answers: malformed input fails and leaves the message empty, unknown
// fields are dropped at every depth, and the size and nesting limits hold.
#include "../WireSchemaTestSupport.h"
#include "WireBytes.h"
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "orvane/vazedez/unknown_fields.h"
#include "vazedez/base/ParseFromNetwork.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace pb = Orvane::Vazedez::Protobuf;
using WireTest::Bytes;
using WireTest::Hex;

namespace
{

// A WireMessage of exactly total bytes: name "n", then wrapped_message filling the rest.
std::string EnvelopeOfSize(std::size_t total)
{
    const std::string head = Bytes("0a 01 6e 12");
    std::string length;
    std::size_t payload = total - head.size() - 4; // a four-byte length prefix for these sizes
    for (std::size_t rest = payload; rest >= 0x80; rest >>= 7)
        length.push_back(static_cast<char>((rest & 0x7f) | 0x80));
    length.push_back(static_cast<char>(payload >> 21));
    std::string bytes = head + length;
    bytes.resize(total, 'x');
    return bytes;
}

// Whether message holds no unknown fields of its own (its sub-messages aside).
bool HasNoUnknownFields(const google::protobuf::MessageLite& message)
{
    const std::unique_ptr<google::protobuf::Message> reflected = OrvaneTest::Reflected(message);
    return reflected->GetReflection()->GetUnknownFields(*reflected).empty();
}

// Sets every message field of message, at every depth down to depth, and, with unknown, gives
// each message an unknown field of its own: repeated fields two elements, maps one entry (a
// message value filled alike). The schema has no oneof, whose fields could not all be set at once.
void FillMessageFields(google::protobuf::Message& message, int depth, bool unknown)
{
    using google::protobuf::FieldDescriptor;
    const google::protobuf::Reflection& reflection = *message.GetReflection();
    const google::protobuf::Descriptor& type = *message.GetDescriptor();
    ASSERT_EQ(type.real_oneof_decl_count(), 0) << type.full_name();
    if (unknown)
    {
        reflection.MutableUnknownFields(&message)->AddVarint(1000 + depth, 7);
    }
    for (int i = 0; depth > 0 && i < type.field_count(); ++i)
    {
        const FieldDescriptor& field = *type.field(i);
        if (field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE)
        {
            continue;
        }
        if (field.is_map())
        {
            google::protobuf::Message& entry = *reflection.AddMessage(&message, &field);
            const FieldDescriptor& key = *field.message_type()->map_key();
            const FieldDescriptor& value = *field.message_type()->map_value();
            ASSERT_EQ(key.cpp_type(), FieldDescriptor::CPPTYPE_STRING) << field.full_name();
            entry.GetReflection()->SetString(&entry, &key, "k");
            if (value.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)
            {
                FillMessageFields(*entry.GetReflection()->MutableMessage(&entry, &value), depth - 1, unknown);
            }
            else
            {
                ASSERT_EQ(value.cpp_type(), FieldDescriptor::CPPTYPE_STRING) << field.full_name();
                entry.GetReflection()->SetString(&entry, &value, "v");
            }
            if (unknown)
            {
                entry.GetReflection()->MutableUnknownFields(&entry)->AddVarint(1000, 7);
            }
        }
        else if (field.is_repeated())
        {
            FillMessageFields(*reflection.AddMessage(&message, &field), depth - 1, unknown);
            FillMessageFields(*reflection.AddMessage(&message, &field), depth - 1, unknown);
        }
        else
        {
            FillMessageFields(*reflection.MutableMessage(&message, &field), depth - 1, unknown);
        }
    }
}

std::string NestedTypes(int depth)
{
    pb::AvaticaType root;
    pb::AvaticaType* current = &root;
    for (int i = 1; i < depth; ++i)
        current = current->mutable_component();
    current->set_name("INTEGER");
    return root.SerializeAsString();
}

} // namespace

TEST(ParseFromNetwork, MalformedInputFailsAndLeavesTheMessageEmpty)
{
    struct Case
    {
        const char* what;
        const char* hex;
    };
    const Case cases[] = {
        {"truncated varint", "10 ff"},
        {"length beyond the input", "0a 05 61"},
        {"truncated fixed64 of an unknown field", "61 00 00"},
        {"truncated length prefix", "12 80"},
        {"invalid UTF-8 in a string field", "0a 02 c3 28"},
        {"a zero tag before the end", "0a 01 61 00"},
        {"an end-group tag at the top level", "0a 01 61 0c"},
        {"an unterminated group of an unknown field", "1b 08 01"},
        {"a varint longer than ten bytes", "18 ff ff ff ff ff ff ff ff ff ff 01"},
    };
    for (const Case& c : cases)
    {
        pb::WireMessage message;
        message.set_name("left over");
        EXPECT_FALSE(pb::ParseFromNetwork(Bytes(c.hex), message)) << c.what;
        EXPECT_EQ(message.ByteSizeLong(), 0u) << c.what;
    }

    pb::Signature signature;
    EXPECT_FALSE(pb::ParseFromNetwork(Bytes("12 02 c3 28"), signature)) << "invalid UTF-8 in sql";
    pb::FetchResponse fetch;
    EXPECT_FALSE(pb::ParseFromNetwork(Bytes("0a 04 1a 02 0a 05"), fetch)) << "row cut inside the frame";
}

TEST(ParseFromNetwork, UnknownFieldsAreSkippedAndDropped)
{
    struct Case
    {
        const char* what;
        const char* hex;
    };
    // Each holds name "a" plus one field that WireMessage does not define or a known number with
    // another wire type; the parse keeps only the name.
    const Case cases[] = {
        {"unknown varint", "0a 01 61 f8 06 05"},
        {"unknown fixed32", "0a 01 61 1d 01 02 03 04"},
        {"unknown length-delimited", "0a 01 61 1a 02 ff ff"},
        {"unknown group", "0a 01 61 1b 08 01 1c"},
        {"known number with a varint wire type", "08 07 0a 01 61"},
    };
    for (const Case& c : cases)
    {
        pb::WireMessage message;
        ASSERT_TRUE(pb::ParseFromNetwork(Bytes(c.hex), message)) << c.what;
        EXPECT_EQ(message.name(), "a") << c.what;
        EXPECT_TRUE(HasNoUnknownFields(message)) << c.what;
        EXPECT_EQ(Hex(message.SerializeAsString()), "0a 01 61") << c.what;
    }
}

TEST(ParseFromNetwork, ReceivedSignatureIsResentWithoutUnknownFields)
{
    // Signature { sql "q", columns [ { label "L", type { name "INTEGER", field 9 }, field 99 } ],
    // field 50 } with unknown fields at three depths.
    const std::string withUnknowns =
        Bytes("0a 14"                                     // columns, 20 bytes
              "4a 01 4c"                                  //   label "L"
              "a2 01 0b 12 07 49 4e 54 45 47 45 52 48 01" //   type { name, field 9 = 1 }
              "98 06 01"                                  //   field 99 = 1
              "12 01 71"                                  // sql "q"
              "90 03 05");                                // field 50 = 5
    pb::Signature signature;
    ASSERT_TRUE(pb::ParseFromNetwork(withUnknowns, signature));
    ASSERT_EQ(signature.columns_size(), 1);
    EXPECT_EQ(signature.columns(0).type().name(), "INTEGER");
    EXPECT_TRUE(HasNoUnknownFields(signature));
    EXPECT_TRUE(HasNoUnknownFields(signature.columns(0)));
    EXPECT_TRUE(HasNoUnknownFields(signature.columns(0).type()));

    pb::ExecuteRequest request;
    request.mutable_statementhandle()->set_id(1);
    *request.mutable_statementhandle()->mutable_signature() = signature;

    pb::Signature clean;
    clean.set_sql("q");
    auto* column = clean.add_columns();
    column->set_label("L");
    column->mutable_type()->set_name("INTEGER");
    pb::ExecuteRequest expected;
    expected.mutable_statementhandle()->set_id(1);
    *expected.mutable_statementhandle()->mutable_signature() = clean;
    EXPECT_EQ(Hex(request.SerializeAsString()), Hex(expected.SerializeAsString()));
}

TEST(ParseFromNetwork, UnknownFieldsInsideFramesAreDropped)
{
    // A TypedValue { type 12, number 1 } with and without an unknown field 15, in each of the three
    // places of a ColumnValue; the ColumnValue, its Row and the Frame carry field 15 as well.
    const std::string value = "08 0c 20 02";
    const std::string valueU = value + " 78 01";
    const std::string columnU = "0a 06 " + valueU + " 12 06 " + valueU + " 22 06 " + valueU + " 78 01";
    const std::string column = "0a 04 " + value + " 12 04 " + value + " 22 04 " + value;
    const std::string frameU = "1a 1e 0a 1a " + columnU + " 78 01 78 01";
    const std::string frame = "1a 14 0a 12 " + column;

    struct Case
    {
        const char* what;
        std::string received;
        std::string expected;
        google::protobuf::MessageLite* message;
    };
    pb::FetchResponse fetch;
    pb::ResultSetResponse resultSet;
    pb::ExecuteResponse execute;
    const Case cases[] = {
        {"frame of a FetchResponse", "0a 22 " + frameU, "0a 16 " + frame, &fetch},
        {"first_frame of a ResultSetResponse", "2a 22 " + frameU, "2a 16 " + frame, &resultSet},
        {"first_frame of a result of an ExecuteResponse", "0a 24 2a 22 " + frameU, "0a 18 2a 16 " + frame,
         &execute},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(pb::ParseFromNetwork(Bytes(c.received), *c.message)) << c.what;
        EXPECT_EQ(Hex(c.message->SerializeAsString()), Hex(Bytes(c.expected))) << c.what;
    }
    const pb::ColumnValue& parsed = fetch.frame().rows(0).value(0);
    EXPECT_EQ(parsed.scalar_value().number_value(), 1);
    EXPECT_EQ(parsed.array_value(0).number_value(), 1);
    EXPECT_TRUE(HasNoUnknownFields(parsed.value(0)));
}

// Every message type of the schema, each of its message fields set to three levels down and every
// message there given an unknown field: the parse keeps none of them, in any field of any type.
TEST(ParseFromNetwork, UnknownFieldsAreDroppedInEveryMessageFieldOfEveryType)
{
    for (const google::protobuf::MessageLite* prototype : pb::SchemaMessageTypes())
    {
        const std::string name = prototype->GetTypeName();
        const std::unique_ptr<google::protobuf::Message> received = OrvaneTest::NewReflectedMessage(name);
        const std::unique_ptr<google::protobuf::Message> expected = OrvaneTest::NewReflectedMessage(name);
        FillMessageFields(*received, 3, true);
        FillMessageFields(*expected, 3, false);
        const std::string bytes = received->SerializeAsString();
        const std::string clean = expected->SerializeAsString();
        ASSERT_GT(bytes.size(), clean.size()) << name;

        std::unique_ptr<google::protobuf::MessageLite> message(prototype->New());
        ASSERT_TRUE(pb::ParseFromNetwork(bytes, *message)) << name;
        EXPECT_EQ(Hex(message->SerializeAsString()), Hex(clean)) << name;
    }
}

TEST(ParseFromNetwork, SizeLimitIsSixtyFourMebibytes)
{
    pb::WireMessage message;
    EXPECT_TRUE(pb::ParseFromNetwork(EnvelopeOfSize(pb::kMaxAnswerBytes), message));
    EXPECT_EQ(message.wrapped_message().size() + 3 + 1 + 4, pb::kMaxAnswerBytes);
    EXPECT_FALSE(pb::ParseFromNetwork(EnvelopeOfSize(pb::kMaxAnswerBytes + 1), message));
    EXPECT_TRUE(message.wrapped_message().empty());
}

TEST(ParseFromNetwork, NestingBeyondTheLimitFails)
{
    pb::AvaticaType type;
    // The outermost message is not counted: the limit is the number of nested sub-messages.
    EXPECT_TRUE(pb::ParseFromNetwork(NestedTypes(pb::kMaxNestingDepth + 1), type));
    EXPECT_FALSE(pb::ParseFromNetwork(NestedTypes(pb::kMaxNestingDepth + 2), type));
    EXPECT_FALSE(pb::ParseFromNetwork(NestedTypes(10000), type));
}
