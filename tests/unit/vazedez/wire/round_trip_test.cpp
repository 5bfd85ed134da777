// Every request the driver sends and every response it reads survives serialization, the
// envelope and the bounded parse unchanged.
#include "../WireSchemaTestSupport.h"
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "vazedez/base/ParseFromNetwork.h"
#include "vazedez/wire/QNProtobufAnswer.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace pb = Orvane::Vazedez::Protobuf;
using google::protobuf::MessageLite;
using OrvaneTest::DebugText;
using OrvaneTest::SameMessage;

namespace
{

pb::Signature SampleSignature()
{
    pb::Signature signature;
    signature.set_sql("SELECT a, b FROM t WHERE a = ?");
    signature.set_statementtype(pb::SELECT);
    auto* a = signature.add_columns();
    a->set_ordinal(0);
    a->set_case_sensitive(true);
    a->set_searchable(true);
    a->set_nullable(1);
    a->set_signed_(true);
    a->set_display_size(11);
    a->set_label("A");
    a->set_column_name("A");
    a->set_schema_name("S");
    a->set_precision(10);
    a->set_table_name("T");
    a->set_writable(true);
    a->set_column_class_name("java.lang.Integer");
    a->mutable_type()->set_id(4);
    a->mutable_type()->set_name("INTEGER");
    a->mutable_type()->set_rep(pb::PRIMITIVE_INT);
    auto* b = signature.add_columns();
    b->set_ordinal(1);
    b->set_label("B");
    b->set_column_name("B");
    b->set_read_only(true);
    b->mutable_type()->set_id(2003);
    b->mutable_type()->set_name("VARCHAR ARRAY");
    b->mutable_type()->set_rep(pb::ARRAY);
    b->mutable_type()->mutable_component()->set_name("VARCHAR");
    b->mutable_type()->mutable_component()->set_rep(pb::STRING);
    auto* p = signature.add_parameters();
    p->set_signed_(true);
    p->set_precision(10);
    p->set_parameter_type(4);
    p->set_type_name("INTEGER");
    p->set_class_name("java.lang.Integer");
    p->set_name("?1");
    signature.mutable_cursor_factory()->set_style(pb::CursorFactory::LIST);
    signature.mutable_cursor_factory()->add_field_names("A");
    return signature;
}

pb::Frame SampleFrame()
{
    pb::Frame frame;
    frame.set_offset(10000);
    frame.set_done(true);
    auto* row = frame.add_rows();
    auto* number = row->add_value()->mutable_scalar_value();
    number->set_type(pb::INTEGER);
    number->set_number_value(-42);
    auto* array = row->add_value();
    array->set_has_array_value(true);
    array->add_array_value()->set_string_value("a");
    array->add_array_value()->set_null(true);
    auto* legacy = row->add_value()->add_value();
    legacy->set_type(pb::STRING);
    legacy->set_string_value("\xc3\xa9t\xc3\xa9");
    auto* bytes = row->add_value()->mutable_scalar_value();
    bytes->set_type(pb::BYTE_STRING);
    bytes->set_bytes_values(std::string("\0\xff\x01", 3));
    auto* real = row->add_value()->mutable_scalar_value();
    real->set_type(pb::DOUBLE);
    real->set_double_value(-0.25);
    auto* flag = row->add_value()->mutable_scalar_value();
    flag->set_type(pb::REP_BOOLEAN);
    flag->set_bool_value(true);
    return frame;
}

pb::ResultSetResponse SampleResultSet()
{
    pb::ResultSetResponse result;
    result.set_connection_id("c1");
    result.set_statement_id(3);
    result.set_own_statement(true);
    *result.mutable_signature() = SampleSignature();
    *result.mutable_first_frame() = SampleFrame();
    result.set_update_count(std::numeric_limits<std::uint64_t>::max());
    result.mutable_metadata()->set_server_address("127.0.0.1:8765");
    return result;
}

struct RoundTripCase
{
    const char* name; // the message name the envelope carries
    std::function<std::unique_ptr<MessageLite>()> build;
};

template <typename M> std::function<std::unique_ptr<MessageLite>()> Builder(std::function<void(M&)> fill)
{
    return [fill]
    {
        auto message = std::make_unique<M>();
        fill(*message);
        return message;
    };
}

const RoundTripCase kRequests[] = {
    {"OpenConnectionRequest", Builder<pb::OpenConnectionRequest>(
                                  [](auto& m)
                                  {
                                      m.set_connection_id("0123abcd-0000-1111-2222-333344445555");
                                      (*m.mutable_info())["user"] = "u";
                                  })},
    {"ConnectionSyncRequest", Builder<pb::ConnectionSyncRequest>(
                                  [](auto& m)
                                  {
                                      m.set_connection_id("c1");
                                      auto* props = m.mutable_conn_props();
                                      props->set_is_dirty(true);
                                      props->set_auto_commit(true);
                                      props->set_has_auto_commit(true);
                                      props->set_has_read_only(true);
                                      props->set_transaction_isolation(2);
                                      props->set_catalog("k");
                                      props->set_schema("s");
                                  })},
    {"CloseConnectionRequest",
     Builder<pb::CloseConnectionRequest>([](auto& m) { m.set_connection_id("c1"); })},
    {"PrepareRequest", Builder<pb::PrepareRequest>(
                           [](auto& m)
                           {
                               m.set_connection_id("c1");
                               m.set_sql("UPSERT INTO t VALUES (?, 'caf\xc3\xa9')");
                               m.set_max_row_count(std::numeric_limits<std::uint64_t>::max());
                           })},
    {"ExecuteRequest", Builder<pb::ExecuteRequest>(
                           [](auto& m)
                           {
                               m.mutable_statementhandle()->set_connection_id("c1");
                               m.mutable_statementhandle()->set_id(9);
                               *m.mutable_statementhandle()->mutable_signature() = SampleSignature();
                               auto* v = m.add_parameter_values();
                               v->set_type(pb::STRING);
                               v->set_string_value(std::string("a\0b", 3));
                               auto* n = m.add_parameter_values();
                               n->set_type(pb::OBJECT);
                               n->set_null(true);
                               m.set_max_row_count(10000);
                               m.set_has_parameter_values(true);
                           })},
    {"FetchRequest", Builder<pb::FetchRequest>(
                         [](auto& m)
                         {
                             m.set_connection_id("c1");
                             m.set_statement_id(9);
                             m.set_offset(std::numeric_limits<std::uint32_t>::max());
                             m.set_fetch_max_row_count(10000);
                         })},
    {"CloseStatementRequest", Builder<pb::CloseStatementRequest>(
                                  [](auto& m)
                                  {
                                      m.set_connection_id("c1");
                                      m.set_statement_id(std::numeric_limits<std::uint32_t>::max());
                                  })},
    {"SchemasRequest", Builder<pb::SchemasRequest>(
                           [](auto& m)
                           {
                               m.set_catalog("k");
                               m.set_schema_pattern("S%");
                               m.set_connection_id("c1");
                           })},
    {"TablesRequest", Builder<pb::TablesRequest>(
                          [](auto& m)
                          {
                              m.set_catalog("k");
                              m.set_schema_pattern("S");
                              m.set_table_name_pattern("T\\_%");
                              m.add_type_list("TABLE");
                              m.add_type_list("VIEW");
                              m.set_has_type_list(true);
                              m.set_connection_id("c1");
                          })},
    {"TableTypesRequest", Builder<pb::TableTypesRequest>([](auto& m) { m.set_connection_id("c1"); })},
    {"ColumnsRequest", Builder<pb::ColumnsRequest>(
                           [](auto& m)
                           {
                               m.set_catalog("k");
                               m.set_schema_pattern("S");
                               m.set_table_name_pattern("T");
                               m.set_column_name_pattern("%");
                               m.set_connection_id("c1");
                           })},
};

const RoundTripCase kResponses[] = {
    {"OpenConnectionResponse",
     Builder<pb::OpenConnectionResponse>([](auto& m) { m.mutable_metadata()->set_server_address("h:1"); })},
    {"ConnectionSyncResponse", Builder<pb::ConnectionSyncResponse>(
                                   [](auto& m)
                                   {
                                       m.mutable_conn_props()->set_auto_commit(true);
                                       m.mutable_conn_props()->set_has_auto_commit(true);
                                       m.mutable_metadata()->set_server_address("h:1");
                                   })},
    {"CloseConnectionResponse",
     Builder<pb::CloseConnectionResponse>([](auto& m) { m.mutable_metadata()->set_server_address("h:1"); })},
    {"CloseStatementResponse",
     Builder<pb::CloseStatementResponse>([](auto& m) { m.mutable_metadata()->set_server_address("h:1"); })},
    {"PrepareResponse", Builder<pb::PrepareResponse>(
                            [](auto& m)
                            {
                                m.mutable_statement()->set_connection_id("c1");
                                m.mutable_statement()->set_id(9);
                                *m.mutable_statement()->mutable_signature() = SampleSignature();
                                m.mutable_metadata()->set_server_address("h:1");
                            })},
    {"ExecuteResponse", Builder<pb::ExecuteResponse>(
                            [](auto& m)
                            {
                                *m.add_results() = SampleResultSet();
                                m.add_results()->set_update_count(3);
                                m.set_missing_statement(true);
                            })},
    {"FetchResponse", Builder<pb::FetchResponse>(
                          [](auto& m)
                          {
                              *m.mutable_frame() = SampleFrame();
                              m.set_missing_statement(true);
                              m.set_missing_results(true);
                          })},
    {"ResultSetResponse", Builder<pb::ResultSetResponse>([](auto& m) { m = SampleResultSet(); })},
};

void ExpectRoundTrip(const RoundTripCase& c, const std::string& prefix)
{
    SCOPED_TRACE(c.name);
    const auto original = c.build();
    ASSERT_GT(original->ByteSizeLong(), 0u);

    pb::WireMessage envelope;
    envelope.set_name(prefix + c.name);
    envelope.set_wrapped_message(original->SerializeAsString());
    const std::string body = envelope.SerializeAsString();

    pb::WireMessage received;
    ASSERT_TRUE(pb::ParseFromNetwork(body, received));
    EXPECT_EQ(received.name(), prefix + c.name);
    std::unique_ptr<MessageLite> parsed(original->New());
    ASSERT_TRUE(pb::ParseFromNetwork(received.wrapped_message(), *parsed));
    EXPECT_TRUE(SameMessage(*original, *parsed)) << DebugText(*parsed);
    EXPECT_EQ(Orvane::Vazedez::MessageTypeName(*parsed), c.name);
}

} // namespace

TEST(WireRoundTrip, RequestsTheDriverSends)
{
    for (const RoundTripCase& c : kRequests)
    {
        ExpectRoundTrip(c, "org.apache.calcite.avatica.proto.Requests$");
    }
}

TEST(WireRoundTrip, ResponsesTheDriverReads)
{
    for (const RoundTripCase& c : kResponses)
    {
        ExpectRoundTrip(c, "org.apache.calcite.avatica.proto.Responses$");
    }
}

TEST(WireRoundTrip, TakenOverSubMessagesAndDefaults)
{
    pb::PrepareResponse empty;
    EXPECT_FALSE(empty.has_statement());
    EXPECT_EQ(&empty.statement(), &pb::StatementHandle::default_instance());
    EXPECT_EQ(empty.release_statement(), nullptr);

    pb::ColumnMetaData column;
    EXPECT_EQ(column.type().id(), 0u);
    EXPECT_EQ(column.type().name(), "");

    pb::PrepareResponse answer;
    answer.mutable_statement()->set_id(9);
    *answer.mutable_statement()->mutable_signature() = SampleSignature();
    std::unique_ptr<pb::StatementHandle> handle(answer.release_statement());
    ASSERT_NE(handle, nullptr);
    std::unique_ptr<pb::Signature> signature(handle->release_signature());
    EXPECT_FALSE(answer.has_statement());
    EXPECT_FALSE(handle->has_signature());
    EXPECT_TRUE(SameMessage(*signature, SampleSignature()));

    pb::TypedValue value;
    value.set_type(pb::STRING);
    value.set_string_value("x");
    value.CopyFrom(value);
    EXPECT_EQ(value.string_value(), "x");
    EXPECT_EQ(value.type(), pb::STRING);
}

TEST(WireRoundTrip, SettersTheDriverCallsCopyExactlyTheirBytes)
{
    // From a NUL-terminated text up to the terminator; from a pointer and a length exactly that
    // many bytes, NUL bytes included; an overwrite replaces the field's own string.
    pb::PrepareRequest prepare;
    prepare.set_connection_id("c1\0ignored");
    prepare.set_sql("");
    EXPECT_EQ(prepare.connection_id(), "c1");
    EXPECT_TRUE(prepare.sql().empty());
    prepare.set_connection_id("c2");
    EXPECT_EQ(prepare.connection_id(), "c2");

    const char name[] = "org.apache.calcite.avatica.proto.Requests$PrepareRequest";
    const unsigned char body[] = {0x0a, 0x00, 0x12};
    pb::WireMessage envelope;
    envelope.set_name(name, sizeof name - 1);
    envelope.set_wrapped_message(static_cast<const void*>(body), sizeof body);
    EXPECT_EQ(envelope.name(), name);
    EXPECT_EQ(envelope.wrapped_message(), std::string("\x0a\x00\x12", 3));

    pb::TypedValue value;
    value.set_string_value("a\0b", 3);
    EXPECT_EQ(value.string_value(), std::string("a\0b", 3));

    // Built sub-messages are attached by ownership transfer.
    pb::ConnectionSyncRequest sync;
    auto props = std::make_unique<pb::ConnectionProperties>();
    props->set_is_dirty(true);
    sync.set_allocated_conn_props(props.release());
    EXPECT_TRUE(sync.conn_props().is_dirty());

    pb::ExecuteRequest execute;
    auto handle = std::make_unique<pb::StatementHandle>();
    handle->set_allocated_signature(std::make_unique<pb::Signature>(SampleSignature()).release());
    execute.set_allocated_statementhandle(handle.release());
    EXPECT_TRUE(SameMessage(execute.statementhandle().signature(), SampleSignature()));
    EXPECT_TRUE(execute.statementhandle().IsInitialized());
    EXPECT_NE(DebugText(execute).find("INTEGER"), std::string::npos);
}
