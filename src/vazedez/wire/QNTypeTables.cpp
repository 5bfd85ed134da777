#include "vazedez/wire/QNTypeTables.h"

#include "vazedez/wire/QNTypeMapping.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace Orvane::Vazedez
{
namespace
{
using namespace VazedezTypeCode;
using Protobuf::Rep;

constexpr TypeNameEntry kTypeNames[] = {
    {"BIGINT", SQL_BIGINT},
    {"INTEGER", SQL_INTEGER},
    {"SMALLINT", SQL_SMALLINT},
    {"TINYINT", SQL_TINYINT},
    {"FLOAT", SQL_FLOAT},
    {"DOUBLE", SQL_DOUBLE},
    {"DATE", SQL_TYPE_DATE},
    {"TIME", SQL_TYPE_TIME},
    {"TIMESTAMP", SQL_TYPE_TIMESTAMP},
    {"DECIMAL", SQL_DECIMAL},
    {"CHAR", SQL_CHAR},
    {"WCHAR", SQL_CHAR},
    {"BINARY", SQL_BINARY},
    {"UNSIGNED_LONG", kUnsignedLong},
    {"UNSIGNED_INT", kUnsignedInt},
    {"UNSIGNED_SMALLINT", kUnsignedSmallint},
    {"UNSIGNED_TINYINT", kUnsignedTinyint},
    {"UNSIGNED_FLOAT", kUnsignedFloat},
    {"UNSIGNED_DOUBLE", kUnsignedDouble},
    {"UNSIGNED_DATE", kUnsignedDate},
    {"UNSIGNED_TIME", kUnsignedTime},
    {"UNSIGNED_TIMESTAMP", kUnsignedTimestamp},
    {"BOOLEAN", kBoolean},
    {"VARCHAR", SQL_VARCHAR},
    {"WVARCHAR", SQL_VARCHAR},
    {"VARBINARY", SQL_VARBINARY},
};

// DECIMAL is "NUMBER", not "DOUBLE": its value keeps its exact digits on the wire.
constexpr RepNameEntry kRepNames[] = {
    {SQL_BIGINT, "LONG"},
    {kUnsignedLong, "LONG"},
    {SQL_INTEGER, "INTEGER"},
    {kUnsignedInt, "INTEGER"},
    {SQL_SMALLINT, "SHORT"},
    {kUnsignedSmallint, "SHORT"},
    {SQL_TINYINT, "BYTE"},
    {kUnsignedTinyint, "BYTE"},
    {SQL_FLOAT, "FLOAT"},
    {kUnsignedFloat, "FLOAT"},
    {SQL_DECIMAL, "NUMBER"},
    {SQL_DOUBLE, "DOUBLE"},
    {kUnsignedDouble, "DOUBLE"},
    {kBoolean, "BOOLEAN"},
    {SQL_CHAR, "STRING"},
    {SQL_VARCHAR, "STRING"},
    {SQL_TYPE_DATE, "JAVA_SQL_DATE"},
    {kUnsignedDate, "JAVA_SQL_DATE"},
    {SQL_TYPE_TIME, "JAVA_SQL_TIME"},
    {kUnsignedTime, "JAVA_SQL_TIME"},
    {SQL_TYPE_TIMESTAMP, "JAVA_SQL_TIMESTAMP"},
    {kUnsignedTimestamp, "JAVA_SQL_TIMESTAMP"},
    {SQL_BINARY, "BYTE_STRING"},
    {SQL_VARBINARY, "BYTE_STRING"},
};

// Floating values travel as doubles; decimals as BIG_DECIMAL, whose text keeps every digit.
constexpr ProtobufRepEntry kProtobufReps[] = {
    {"LONG", Protobuf::REP_LONG},
    {"BOOLEAN", Protobuf::REP_BOOLEAN},
    {"STRING", Protobuf::STRING},
    {"NUMBER", Protobuf::BIG_DECIMAL},
    {"BIG_DECIMAL", Protobuf::BIG_DECIMAL},
    {"DOUBLE", Protobuf::DOUBLE},
    {"FLOAT", Protobuf::DOUBLE},
    {"INTEGER", Protobuf::INTEGER},
    {"BYTE", Protobuf::REP_BYTE},
    {"JAVA_SQL_DATE", Protobuf::JAVA_SQL_DATE},
    {"JAVA_SQL_TIME", Protobuf::JAVA_SQL_TIME},
    {"JAVA_SQL_TIMESTAMP", Protobuf::JAVA_SQL_TIMESTAMP},
    {"BYTE_STRING", Protobuf::BYTE_STRING},
    {"OBJECT", Protobuf::OBJECT},
    {"NULL", Protobuf::NULL_},
    {"SHORT", Protobuf::REP_SHORT},
};

constexpr OdbcTypeEntry kOdbcTypes[] = {
    {SQL_BIGINT, SQL_BIGINT},
    {kUnsignedLong, SQL_BIGINT},
    {SQL_INTEGER, SQL_INTEGER},
    {kUnsignedInt, SQL_INTEGER},
    {SQL_SMALLINT, SQL_SMALLINT},
    {kUnsignedSmallint, SQL_SMALLINT},
    {SQL_TINYINT, SQL_TINYINT},
    {kUnsignedTinyint, SQL_TINYINT},
    {SQL_FLOAT, SQL_FLOAT},
    {kUnsignedFloat, SQL_FLOAT},
    {SQL_DOUBLE, SQL_DOUBLE},
    {kUnsignedDouble, SQL_DOUBLE},
    {SQL_DECIMAL, SQL_DECIMAL},
    {kBoolean, SQL_BIT},
    {SQL_CHAR, SQL_CHAR},
    {SQL_VARCHAR, SQL_VARCHAR},
    {SQL_WCHAR, SQL_WCHAR},
    {SQL_WVARCHAR, SQL_WVARCHAR},
    {SQL_BINARY, SQL_BINARY},
    {SQL_VARBINARY, SQL_VARBINARY},
    {SQL_TYPE_DATE, SQL_DATE},
    {kUnsignedDate, SQL_DATE},
    {SQL_TYPE_TIME, SQL_TIME},
    {kUnsignedTime, SQL_TIME},
    {SQL_TYPE_TIMESTAMP, SQL_TIMESTAMP},
    {kUnsignedTimestamp, SQL_TIMESTAMP},
    {kArray, SQL_VARCHAR}, // arrays are presented as text
};

constexpr VazedezNameEntry kVazedezNames[] = {
    {SQL_CHAR, "CHAR", "CHAR"},
    {SQL_VARCHAR, "VARCHAR", "VARCHAR"},
    {SQL_WCHAR, "WCHAR", "WCHAR"},
    {SQL_WVARCHAR, "WVARCHAR", "WVARCHAR"},
    {SQL_DECIMAL, "DECIMAL", "DECIMAL"},
    {SQL_BIT, "BOOLEAN", "BOOLEAN"},
    {SQL_TINYINT, "TINYINT", "UNSIGNED_TINYINT"},
    {SQL_SMALLINT, "SMALLINT", "UNSIGNED_SMALLINT"},
    {SQL_INTEGER, "INTEGER", "UNSIGNED_INT"},
    {SQL_BIGINT, "BIGINT", "UNSIGNED_LONG"},
    {SQL_FLOAT, "FLOAT", "UNSIGNED_FLOAT"},
    {SQL_DOUBLE, "DOUBLE", "UNSIGNED_DOUBLE"},
    {SQL_DATE, "DATE", "UNSIGNED_DATE"},
    {SQL_TIME, "TIME", "UNSIGNED_TIME"},
    {SQL_TIMESTAMP, "TIMESTAMP", "UNSIGNED_TIMESTAMP"},
    {SQL_BINARY, "BINARY", "BINARY"},
    {SQL_VARBINARY, "VARBINARY", "VARBINARY"},
};
} // namespace

std::span<const TypeNameEntry> TypeNameTable()
{
    return kTypeNames;
}

std::span<const RepNameEntry> RepNameTable()
{
    return kRepNames;
}

std::span<const ProtobufRepEntry> ProtobufRepTable()
{
    return kProtobufReps;
}

std::span<const OdbcTypeEntry> OdbcTypeTable()
{
    return kOdbcTypes;
}

std::span<const VazedezNameEntry> VazedezNameTable()
{
    return kVazedezNames;
}
} // namespace Orvane::Vazedez
