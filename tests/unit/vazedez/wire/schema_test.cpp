// The schema the classes are generated from is exactly the wire schema: files, declaration order
// of messages, enums and fields, and a fingerprint of each file's serialized descriptor, read from
// the descriptor set of the build. The classes are those of the lite runtime: one for each message
// type, and none known to libprotobuf's generated pool.
#include "../WireSchemaTestSupport.h"
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "orvane/vazedez/unknown_fields.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb = Orvane::Vazedez::Protobuf;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

namespace
{

const google::protobuf::Descriptor* Type(const std::string& name)
{
    return &OrvaneTest::WireSchemaType("Orvane.Vazedez.Protobuf." + name);
}

const FileDescriptor* File(const std::string& name)
{
    return OrvaneTest::WireSchemaPool().FindFileByName(name);
}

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
        {File("orvane/vazedez/common.proto"),
         "orvane/vazedez/common.proto",
         {},
         {"ConnectionProperties", "StatementHandle", "Signature", "ColumnMetaData", "AvaticaType",
          "AvaticaParameter", "CursorFactory", "Frame", "Row", "DatabaseProperty", "WireMessage",
          "ColumnValue", "TypedValue", "MetaDataOperationArgument", "QueryState"},
         {"StatementType", "Rep", "Severity", "MetaDataOperation", "StateType"},
         4303},
        {File("orvane/vazedez/requests.proto"),
         "orvane/vazedez/requests.proto",
         {"orvane/vazedez/common.proto"},
         {"CatalogsRequest", "DatabasePropertyRequest", "SchemasRequest", "TablesRequest",
          "TableTypesRequest", "ColumnsRequest", "TypeInfoRequest", "PrepareAndExecuteRequest",
          "PrepareRequest", "FetchRequest", "CreateStatementRequest", "CloseStatementRequest",
          "OpenConnectionRequest", "CloseConnectionRequest", "ConnectionSyncRequest", "ExecuteRequest",
          "SyncResultsRequest", "CommitRequest", "RollbackRequest"},
         {},
         1842},
        {File("orvane/vazedez/responses.proto"),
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

// Clears the JSON names protoc writes into a descriptor set for every field (each derived from
// the field's name), which a descriptor of generated classes leaves out.
void DropJsonNames(google::protobuf::DescriptorProto& message)
{
    for (google::protobuf::FieldDescriptorProto& field : *message.mutable_field())
        field.clear_json_name();
    for (google::protobuf::DescriptorProto& nested : *message.mutable_nested_type())
        DropJsonNames(nested);
}

// The full names of message and of the types nested in it, map entries aside, in declaration order.
void AddTypeNames(const google::protobuf::Descriptor& message, std::vector<std::string>& names)
{
    if (message.options().map_entry())
        return;
    names.push_back(message.full_name());
    for (int i = 0; i < message.nested_type_count(); ++i)
        AddTypeNames(*message.nested_type(i), names);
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
        for (google::protobuf::DescriptorProto& message : *proto.mutable_message_type())
            DropJsonNames(message);
        EXPECT_EQ(proto.ByteSizeLong(), c.descriptorBytes);
    }
}

TEST(WireSchema, TheSetHoldsTheSchemaFilesOnly)
{
    std::vector<std::string> names;
    for (const google::protobuf::FileDescriptorProto& file : OrvaneTest::WireSchemaFiles().file())
        names.push_back(file.name());
    EXPECT_EQ(names, (std::vector<std::string>{"orvane/vazedez/common.proto", "orvane/vazedez/requests.proto",
                                               "orvane/vazedez/responses.proto"}));
    EXPECT_EQ(Type("OpenConnectionRequest.InfoEntry"),
              Type("OpenConnectionRequest")->FindFieldByName("info")->message_type());
}

// Each message type of the schema has its class, listed in the order of the schema files; a map's
// entries have none of their own.
TEST(WireSchema, EveryMessageTypeHasItsClassInDeclarationOrder)
{
    std::vector<std::string> schemaTypes;
    for (const char* file :
         {"orvane/vazedez/common.proto", "orvane/vazedez/requests.proto", "orvane/vazedez/responses.proto"})
    {
        for (int i = 0; i < File(file)->message_type_count(); ++i)
            AddTypeNames(*File(file)->message_type(i), schemaTypes);
    }
    std::vector<std::string> classes;
    for (const google::protobuf::MessageLite* prototype : pb::SchemaMessageTypes())
        classes.push_back(prototype->GetTypeName());
    EXPECT_EQ(classes, schemaTypes);
    EXPECT_EQ(pb::Frame::default_instance().GetTypeName(), "Orvane.Vazedez.Protobuf.Frame");
}

// The classes take no name in libprotobuf's process-wide pool of generated descriptors: another
// library's file of the same name, or a second copy of the driver's classes, ends the process
// that registers a name twice. The test binary links the classes; had they registered, the pool
// would find them.
TEST(WireSchema, TheClassesRegisterNothingInTheGeneratedPool)
{
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    for (const char* name :
         {"orvane/vazedez/common.proto", "orvane/vazedez/requests.proto", "orvane/vazedez/responses.proto",
          "common.proto", "requests.proto", "responses.proto"})
    {
        EXPECT_EQ(pool->FindFileByName(name), nullptr) << name;
    }
    for (const google::protobuf::MessageLite* prototype : pb::SchemaMessageTypes())
    {
        EXPECT_EQ(pool->FindMessageTypeByName(prototype->GetTypeName()), nullptr) << prototype->GetTypeName();
    }
    EXPECT_EQ(pool->FindEnumTypeByName("Orvane.Vazedez.Protobuf.Rep"), nullptr);
}

TEST(WireSchema, FieldsKeepDeclarationOrderWhereItDiffersFromNumbers)
{
    struct Case
    {
        const google::protobuf::Descriptor* message;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {Type("ConnectionProperties"),
         {"is_dirty=1", "auto_commit=2", "has_auto_commit=7", "read_only=3", "has_read_only=8",
          "transaction_isolation=4", "catalog=5", "schema=6"}},
        {Type("ErrorResponse"),
         {"exceptions=1", "has_exceptions=7", "error_message=2", "severity=3", "error_code=4", "sql_state=5",
          "metadata=6"}},
        {Type("TablesRequest"),
         {"catalog=1", "schema_pattern=2", "table_name_pattern=3", "type_list=4", "has_type_list=6",
          "connection_id=7"}},
        {Type("TypedValue"),
         {"type=1", "bool_value=2", "string_value=3", "number_value=4", "bytes_values=5", "double_value=6",
          "null=7"}},
        {Type("ExecuteRequest"),
         {"statementHandle=1", "parameter_values=2", "max_row_count=3", "has_parameter_values=4"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FieldList(c.message), c.fields) << c.message->name();
    }
    EXPECT_EQ(Type("ColumnMetaData")->field_count(), 20);
    EXPECT_EQ(Type("ColumnMetaData")->field(19)->message_type(), Type("AvaticaType"));
    EXPECT_EQ(Type("TypedValue")->FindFieldByName("number_value")->type(), FieldDescriptor::TYPE_SINT64);
    const FieldDescriptor* intArray = Type("MetaDataOperationArgument")->FindFieldByName("int_array_values");
    EXPECT_EQ(intArray->type(), FieldDescriptor::TYPE_SINT32);
    EXPECT_TRUE(intArray->is_packed());
    EXPECT_TRUE(Type("OpenConnectionRequest")->FindFieldByName("info")->is_map());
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
    const auto* rep = OrvaneTest::WireSchemaPool().FindEnumTypeByName("Orvane.Vazedez.Protobuf.Rep");
    ASSERT_NE(rep, nullptr);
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
