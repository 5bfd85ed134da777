// The generated classes describe exactly the schema: files, declaration order of messages,
// enums and fields, and a fingerprint of each file's serialized descriptor.
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb = Orvane::Vazedez::Protobuf;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

namespace
{

struct FileCase
{
    const FileDescriptor* file;
    std::string name;
    std::vector<std::string> dependencies;
    std::vector<std::string> messages;
    std::vector<std::string> enums;
    // Size of the serialized descriptor; any change of a name, number, type or order moves it.
    std::size_t descriptorBytes;
};

std::vector<FileCase> FileCases()
{
    return {
        {pb::WireMessage::descriptor()->file(),
         "orvane/vazedez/common.proto",
         {},
         {"ConnectionProperties", "StatementHandle", "Signature", "ColumnMetaData", "AvaticaType",
          "AvaticaParameter", "CursorFactory", "Frame", "Row", "DatabaseProperty", "WireMessage",
          "ColumnValue", "TypedValue", "MetaDataOperationArgument", "QueryState"},
         {"StatementType", "Rep", "Severity", "MetaDataOperation", "StateType"},
         4303},
        {pb::PrepareRequest::descriptor()->file(),
         "orvane/vazedez/requests.proto",
         {"orvane/vazedez/common.proto"},
         {"CatalogsRequest", "DatabasePropertyRequest", "SchemasRequest", "TablesRequest",
          "TableTypesRequest", "ColumnsRequest", "TypeInfoRequest", "PrepareAndExecuteRequest",
          "PrepareRequest", "FetchRequest", "CreateStatementRequest", "CloseStatementRequest",
          "OpenConnectionRequest", "CloseConnectionRequest", "ConnectionSyncRequest", "ExecuteRequest",
          "SyncResultsRequest", "CommitRequest", "RollbackRequest"},
         {},
         1842},
        {pb::PrepareResponse::descriptor()->file(),
         "orvane/vazedez/responses.proto",
         {"orvane/vazedez/common.proto"},
         {"ResultSetResponse", "ExecuteResponse", "PrepareResponse", "FetchResponse",
          "CreateStatementResponse", "CloseStatementResponse", "OpenConnectionResponse",
          "CloseConnectionResponse", "ConnectionSyncResponse", "DatabasePropertyElement",
          "DatabasePropertyResponse", "ErrorResponse", "SyncResultsResponse", "RpcMetadata", "CommitResponse",
          "RollbackResponse"},
         {},
         2185},
    };
}

std::vector<std::string> FieldList(const google::protobuf::Descriptor* message)
{
    std::vector<std::string> fields;
    for (int i = 0; i < message->field_count(); ++i)
    {
        const FieldDescriptor* f = message->field(i);
        fields.push_back(f->name() + "=" + std::to_string(f->number()));
    }
    return fields;
}

} // namespace

TEST(WireSchema, FilesDeclareTheirMessagesAndEnumsInOrder)
{
    for (const FileCase& c : FileCases())
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.file, nullptr);
        EXPECT_EQ(c.file->name(), c.name);
        EXPECT_EQ(c.file->package(), "Orvane.Vazedez.Protobuf");
        EXPECT_EQ(c.file->syntax(), FileDescriptor::SYNTAX_PROTO3);
        EXPECT_EQ(c.file->options().java_package(), "org.apache.calcite.avatica.proto");
        std::vector<std::string> dependencies, messages, enums;
        for (int i = 0; i < c.file->dependency_count(); ++i)
            dependencies.push_back(c.file->dependency(i)->name());
        for (int i = 0; i < c.file->message_type_count(); ++i)
            messages.push_back(c.file->message_type(i)->name());
        for (int i = 0; i < c.file->enum_type_count(); ++i)
            enums.push_back(c.file->enum_type(i)->name());
        EXPECT_EQ(dependencies, c.dependencies);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(enums, c.enums);
        EXPECT_EQ(c.file->service_count(), 0);
        EXPECT_EQ(c.file->extension_count(), 0);

        google::protobuf::FileDescriptorProto proto;
        c.file->CopyTo(&proto);
        EXPECT_EQ(proto.ByteSizeLong(), c.descriptorBytes);
    }
}

TEST(WireSchema, FilesAreKnownToTheGeneratedPoolByName)
{
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    for (const char* name :
         {"orvane/vazedez/common.proto", "orvane/vazedez/requests.proto", "orvane/vazedez/responses.proto"})
    {
        EXPECT_NE(pool->FindFileByName(name), nullptr) << name;
    }
    EXPECT_EQ(pool->FindMessageTypeByName("Orvane.Vazedez.Protobuf.OpenConnectionRequest.InfoEntry"),
              pb::OpenConnectionRequest::descriptor()->FindFieldByName("info")->message_type());
}

TEST(WireSchema, FieldsKeepDeclarationOrderWhereItDiffersFromNumbers)
{
    struct Case
    {
        const google::protobuf::Descriptor* message;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {pb::ConnectionProperties::descriptor(),
         {"is_dirty=1", "auto_commit=2", "has_auto_commit=7", "read_only=3", "has_read_only=8",
          "transaction_isolation=4", "catalog=5", "schema=6"}},
        {pb::ErrorResponse::descriptor(),
         {"exceptions=1", "has_exceptions=7", "error_message=2", "severity=3", "error_code=4", "sql_state=5",
          "metadata=6"}},
        {pb::TablesRequest::descriptor(),
         {"catalog=1", "schema_pattern=2", "table_name_pattern=3", "type_list=4", "has_type_list=6",
          "connection_id=7"}},
        {pb::TypedValue::descriptor(),
         {"type=1", "bool_value=2", "string_value=3", "number_value=4", "bytes_values=5", "double_value=6",
          "null=7"}},
        {pb::ExecuteRequest::descriptor(),
         {"statementHandle=1", "parameter_values=2", "max_row_count=3", "has_parameter_values=4"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FieldList(c.message), c.fields) << c.message->name();
    }
    EXPECT_EQ(pb::ColumnMetaData::descriptor()->field_count(), 20);
    EXPECT_EQ(pb::ColumnMetaData::descriptor()->field(19)->message_type(), pb::AvaticaType::descriptor());
    EXPECT_EQ(pb::TypedValue::descriptor()->FindFieldByName("number_value")->type(),
              FieldDescriptor::TYPE_SINT64);
    const FieldDescriptor* intArray =
        pb::MetaDataOperationArgument::descriptor()->FindFieldByName("int_array_values");
    EXPECT_EQ(intArray->type(), FieldDescriptor::TYPE_SINT32);
    EXPECT_TRUE(intArray->is_packed());
    EXPECT_TRUE(pb::OpenConnectionRequest::descriptor()->FindFieldByName("info")->is_map());
}

TEST(WireSchema, RepKeepsItsDeclarationOrderAndNumbers)
{
    const std::vector<std::pair<std::string, int>> expected = {
        {"PRIMITIVE_BOOLEAN", 0}, {"PRIMITIVE_BYTE", 1},  {"PRIMITIVE_CHAR", 2},  {"PRIMITIVE_SHORT", 3},
        {"PRIMITIVE_INT", 4},     {"PRIMITIVE_LONG", 5},  {"PRIMITIVE_FLOAT", 6}, {"PRIMITIVE_DOUBLE", 7},
        {"REP_BOOLEAN", 8},       {"REP_BYTE", 9},        {"CHARACTER", 10},      {"REP_SHORT", 11},
        {"INTEGER", 12},          {"REP_LONG", 13},       {"FLOAT", 14},          {"DOUBLE", 15},
        {"BIG_INTEGER", 25},      {"BIG_DECIMAL", 26},    {"JAVA_SQL_TIME", 16},  {"JAVA_SQL_TIMESTAMP", 17},
        {"JAVA_SQL_DATE", 18},    {"JAVA_UTIL_DATE", 19}, {"BYTE_STRING", 20},    {"STRING", 21},
        {"NUMBER", 22},           {"OBJECT", 23},         {"NULL", 24},           {"ARRAY", 27},
        {"STRUCT", 28},           {"MULTISET", 29},
    };
    const auto* rep = pb::Rep_descriptor();
    ASSERT_EQ(rep->value_count(), static_cast<int>(expected.size()));
    for (int i = 0; i < rep->value_count(); ++i)
    {
        EXPECT_EQ(rep->value(i)->name(), expected[i].first);
        EXPECT_EQ(rep->value(i)->number(), expected[i].second);
    }
    EXPECT_EQ(pb::NULL_, 24);
    EXPECT_EQ(pb::MetaDataOperationArgument::NULL_, 5);
    EXPECT_EQ(pb::CursorFactory::MAP, 5);
    EXPECT_EQ(pb::ST_DELETE, 3);
    EXPECT_EQ(pb::GET_VERSION_COLUMNS, 25);
    EXPECT_EQ(pb::WARNING_SEVERITY, 3);
    EXPECT_EQ(pb::METADATA, 1);
}
