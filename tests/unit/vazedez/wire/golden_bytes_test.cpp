// Exact bytes of the messages the driver sends and of a few it receives: field order, varint
// widths, ZigZag and packed encodings, two-byte tags, and fields left out at their defaults.
#include "WireBytes.h"
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "orvane/vazedez/unknown_fields.h"
#include "vazedez/base/ParseFromNetwork.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace pb = Orvane::Vazedez::Protobuf;
using WireTest::Bytes;
using WireTest::Hex;

namespace
{

struct GoldenCase
{
    const char* name;
    std::function<std::unique_ptr<google::protobuf::MessageLite>()> build;
    const char* hex;
};

template <typename M> std::unique_ptr<google::protobuf::MessageLite> Make(std::function<void(M&)> fill)
{
    auto message = std::make_unique<M>();
    fill(*message);
    return message;
}

pb::ConnectionProperties DriverConnProps(bool autoCommit)
{
    pb::ConnectionProperties props;
    props.set_is_dirty(true);
    props.set_auto_commit(autoCommit);
    props.set_has_auto_commit(true);
    props.set_read_only(false);
    props.set_has_read_only(true);
    return props;
}

const GoldenCase kCases[] = {
    {"PrepareRequest carries the ten-byte varint of the largest row count",
     []
     {
         return Make<pb::PrepareRequest>(
             [](auto& m)
             {
                 m.set_connection_id("c1");
                 m.set_sql("SELECT 1");
                 m.set_max_row_count(std::numeric_limits<std::uint64_t>::max());
             });
     },
     "0a 02 63 31 12 08 53 45 4c 45 43 54 20 31 18 ff ff ff ff ff ff ff ff ff 01"},
    {"ConnectionSyncRequest with auto-commit writes fields 1, 2, 7 and 8 in number order",
     []
     {
         return Make<pb::ConnectionSyncRequest>(
             [](auto& m)
             {
                 m.set_connection_id("c1");
                 *m.mutable_conn_props() = DriverConnProps(true);
             });
     },
     "0a 02 63 31 12 08 08 01 10 01 38 01 40 01"},
    {"ConnectionSyncRequest without auto-commit leaves field 2 out",
     []
     {
         return Make<pb::ConnectionSyncRequest>(
             [](auto& m)
             {
                 m.set_connection_id("c1");
                 *m.mutable_conn_props() = DriverConnProps(false);
             });
     },
     "0a 02 63 31 12 06 08 01 38 01 40 01"},
    {"TablesRequest with empty patterns is field 7 alone",
     [] { return Make<pb::TablesRequest>([](auto& m) { m.set_connection_id("c1"); }); }, "3a 02 63 31"},
    {"TablesRequest with patterns writes fields 1 to 3 before 7",
     []
     {
         return Make<pb::TablesRequest>(
             [](auto& m)
             {
                 m.set_connection_id("c1");
                 m.set_catalog("a");
                 m.set_schema_pattern("b");
                 m.set_table_name_pattern("%");
             });
     },
     "0a 01 61 12 01 62 1a 01 25 3a 02 63 31"},
    {"FetchRequest at offset 0 leaves out every zero field",
     [] { return Make<pb::FetchRequest>([](auto& m) { m.set_connection_id("c1"); }); }, "0a 02 63 31"},
    {"FetchRequest with statement, offset and row count",
     []
     {
         return Make<pb::FetchRequest>(
             [](auto& m)
             {
                 m.set_connection_id("c1");
                 m.set_statement_id(7);
                 m.set_offset(100);
                 m.set_fetch_max_row_count(10000);
             });
     },
     "0a 02 63 31 10 07 18 64 20 90 4e"},
    {"ExecuteRequest without parameters carries fields 1, 3 and 4",
     []
     {
         return Make<pb::ExecuteRequest>(
             [](auto& m)
             {
                 m.mutable_statementhandle()->set_connection_id("c1");
                 m.mutable_statementhandle()->set_id(7);
                 m.set_max_row_count(100);
                 m.set_has_parameter_values(true);
             });
     },
     "0a 06 0a 02 63 31 10 07 18 64 20 01"},
    {"ExecuteRequest with a zero row count leaves field 3 out",
     []
     {
         return Make<pb::ExecuteRequest>(
             [](auto& m)
             {
                 m.mutable_statementhandle()->set_id(7);
                 m.set_has_parameter_values(true);
             });
     },
     "0a 02 10 07 20 01"},
    {"ExecuteRequest parameters: INTEGER -1, a null, a timestamp and a double",
     []
     {
         return Make<pb::ExecuteRequest>(
             [](auto& m)
             {
                 auto* a = m.add_parameter_values();
                 a->set_type(pb::INTEGER);
                 a->set_number_value(-1);
                 auto* b = m.add_parameter_values();
                 b->set_type(pb::OBJECT);
                 b->set_null(true);
                 auto* c = m.add_parameter_values();
                 c->set_type(pb::JAVA_SQL_TIMESTAMP);
                 c->set_number_value(1001);
                 auto* d = m.add_parameter_values();
                 d->set_type(pb::DOUBLE);
                 d->set_double_value(12.5);
                 m.set_has_parameter_values(true);
             });
     },
     "12 04 08 0c 20 01 12 04 08 17 38 01 12 05 08 11 20 d2 0f 12 0b 08 0f 31 00 00 00 00 00 00 29 40 20 01"},
    {"OpenConnectionRequest from the driver carries only field 1",
     [] { return Make<pb::OpenConnectionRequest>([](auto& m) { m.set_connection_id("c1"); }); },
     "0a 02 63 31"},
    {"OpenConnectionRequest info pair is one field 2 holding key and value",
     [] { return Make<pb::OpenConnectionRequest>([](auto& m) { (*m.mutable_info())["k"] = "v"; }); },
     "12 06 0a 01 6b 12 01 76"},
    {"ColumnMetaData fields 16 to 20 take two-byte tags",
     []
     {
         return Make<pb::ColumnMetaData>(
             [](auto& m)
             {
                 m.set_read_only(true);
                 m.mutable_type()->set_name("INTEGER");
             });
     },
     "80 01 01 a2 01 09 12 07 49 4e 54 45 47 45 52"},
    {"int_array_values is packed as ZigZag varints under tag 42",
     []
     {
         return Make<pb::MetaDataOperationArgument>(
             [](auto& m)
             {
                 m.add_int_array_values(1);
                 m.add_int_array_values(-1);
                 m.add_int_array_values(2);
             });
     },
     "2a 03 02 01 04"},
    {"ErrorResponse writes number order although has_exceptions is declared second",
     []
     {
         return Make<pb::ErrorResponse>(
             [](auto& m)
             {
                 m.add_exceptions("x");
                 m.set_has_exceptions(true);
                 m.set_error_message("m");
                 m.set_severity(pb::ERROR_SEVERITY);
                 m.set_error_code(5);
                 m.set_sql_state("s");
                 m.mutable_metadata()->set_server_address("h");
             });
     },
     "0a 01 78 12 01 6d 18 02 20 05 2a 01 73 32 03 0a 01 68 38 01"},
    {"WireMessage with empty name and body is zero bytes", [] { return std::make_unique<pb::WireMessage>(); },
     ""},
    {"CommitResponse is zero bytes", [] { return std::make_unique<pb::CommitResponse>(); }, ""},
    {"RollbackResponse is zero bytes", [] { return std::make_unique<pb::RollbackResponse>(); }, ""},
};

} // namespace

TEST(WireGoldenBytes, MessagesSerializeToTheirExactBytes)
{
    for (const GoldenCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const auto message = c.build();
        const std::string bytes = message->SerializeAsString();
        EXPECT_EQ(Hex(bytes), c.hex);

        // The same bytes read back as an equal message.
        std::unique_ptr<google::protobuf::MessageLite> parsed(message->New());
        ASSERT_TRUE(pb::ParseFromNetwork(Bytes(c.hex), *parsed));
        EXPECT_EQ(parsed->SerializeAsString(), bytes);
    }
}

TEST(WireGoldenBytes, ZeroBytesParseAsEveryMessageAtItsDefaults)
{
    for (const google::protobuf::MessageLite* prototype : pb::SchemaMessageTypes())
    {
        std::unique_ptr<google::protobuf::MessageLite> message(prototype->New());
        EXPECT_TRUE(pb::ParseFromNetwork("", *message)) << prototype->GetTypeName();
        EXPECT_EQ(message->ByteSizeLong(), 0u) << prototype->GetTypeName();
    }
}

TEST(WireGoldenBytes, EnumNumbersOutsideTheEnumReadBackUnchanged)
{
    pb::TypedValue value;
    ASSERT_TRUE(pb::ParseFromNetwork(Bytes("08 63"), value));
    EXPECT_EQ(static_cast<int>(value.type()), 99);
    EXPECT_EQ(Hex(value.SerializeAsString()), "08 63");
}

TEST(WireGoldenBytes, PackedAndSeparateRepeatedElementsDecodeAlike)
{
    const char* forms[] = {
        "2a 03 02 01 04",    // packed
        "28 02 28 01 28 04", // one tag-40 element each
        "28 02 2a 02 01 04", // a single element, then a packed run
    };
    for (const char* form : forms)
    {
        pb::MetaDataOperationArgument argument;
        ASSERT_TRUE(pb::ParseFromNetwork(Bytes(form), argument)) << form;
        ASSERT_EQ(argument.int_array_values_size(), 3) << form;
        EXPECT_EQ(argument.int_array_values(0), 1);
        EXPECT_EQ(argument.int_array_values(1), -1);
        EXPECT_EQ(argument.int_array_values(2), 2);
        EXPECT_EQ(Hex(argument.SerializeAsString()), "2a 03 02 01 04") << form;
    }
}
