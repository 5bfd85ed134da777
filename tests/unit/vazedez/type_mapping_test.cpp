// The type tables between Vazedez names and codes, Avatica reps and ODBC SQL types: their sizes
// and known rows, the derived lookups with their failures, DECIMAL's exact representation, and
// the shared type metadata under concurrent first use.
#include "VazedezTestSupport.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNTypeMapping.h"
#include "vazedez/wire/QNTypeTables.h"
#include "vazedez/wire/QNWireTypes.h"
#include "support/typed_data/TDWType.h"

#include <gtest/gtest.h>
#include <set>
#include <sqlext.h>
#include <sqlucode.h>
#include <thread>

using namespace Orvane;
using namespace Orvane::Vazedez;
using OrvaneTest::FailureOf;
using Support::orvane_wstring;

namespace
{
QNConnectionSettings Settings(bool unicode)
{
    QNConnectionSettings settings;
    settings.UseUnicodeSqlCharacterTypes = unicode;
    return settings;
}

orvane_wstring W(const char* text)
{
    return orvane_wstring(text);
}

void ExpectUnknownType(const std::function<void()>& body, const std::string& vocabulary, const std::string& what)
{
    const OrvaneTest::Failure failure = FailureOf(body);
    ASSERT_TRUE(failure.thrown);
    EXPECT_EQ(failure.key, "QNUnknownType");
    EXPECT_EQ(failure.parameters, (std::vector<std::string>{vocabulary, what}));
    EXPECT_EQ(failure.component, kVazedezComponent);
    EXPECT_EQ(failure.sqlState, "HY000");
}

class TypedData : public testing::Test
{
protected:
    static void SetUpTestSuite() { Support::TypedDataGlobals::Install(s_factory); }
    static void TearDownTestSuite() { Support::TypedDataGlobals::Uninstall(); }
    static inline Support::TypedDataObjectFactory s_factory;
};
} // namespace

TEST(TypeTables, HaveTheirSizesAndDistinctKeys)
{
    EXPECT_EQ(TypeNameTable().size(), 26u);
    EXPECT_EQ(RepNameTable().size(), 24u);
    EXPECT_EQ(ProtobufRepTable().size(), 16u);
    EXPECT_EQ(OdbcTypeTable().size(), 27u);
    EXPECT_EQ(VazedezNameTable().size(), 17u);
    std::set<std::string_view> names;
    for (const auto& entry : TypeNameTable())
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    std::set<std::int16_t> codes;
    for (const auto& entry : RepNameTable())
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
    codes.clear();
    for (const auto& entry : OdbcTypeTable())
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
    // Every name's code has an ODBC type.
    for (const auto& entry : TypeNameTable())
        EXPECT_NO_THROW(GetOdbcSqlType(entry.code, Settings(false), false)) << entry.name;
}

TEST(TypeMapping, NamesToCodesRepsAndOdbcTypes)
{
    const struct
    {
        const char* name;
        std::int16_t code;
        const char* rep;
        std::int16_t odbc3;
        std::int16_t odbc2;
        std::int16_t odbcUnicode;
        bool isUnsigned;
    } cases[] = {
        {"BIGINT", SQL_BIGINT, "LONG", SQL_BIGINT, SQL_BIGINT, SQL_BIGINT, false},
        {"UNSIGNED_LONG", 10, "LONG", SQL_BIGINT, SQL_BIGINT, SQL_BIGINT, true},
        {"TINYINT", SQL_TINYINT, "BYTE", SQL_TINYINT, SQL_TINYINT, SQL_TINYINT, false},
        {"UNSIGNED_DOUBLE", 15, "DOUBLE", SQL_DOUBLE, SQL_DOUBLE, SQL_DOUBLE, true},
        {"DECIMAL", SQL_DECIMAL, "NUMBER", SQL_DECIMAL, SQL_DECIMAL, SQL_DECIMAL, false},
        {"BOOLEAN", 16, "BOOLEAN", SQL_BIT, SQL_BIT, SQL_BIT, false},
        {"UNSIGNED_DATE", 19, "JAVA_SQL_DATE", SQL_TYPE_DATE, SQL_DATE, SQL_TYPE_DATE, true},
        {"TIME", SQL_TYPE_TIME, "JAVA_SQL_TIME", SQL_TYPE_TIME, SQL_TIME, SQL_TYPE_TIME, false},
        {"UNSIGNED_TIMESTAMP", 20, "JAVA_SQL_TIMESTAMP", SQL_TYPE_TIMESTAMP, SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP, true},
        {"WCHAR", SQL_CHAR, "STRING", SQL_CHAR, SQL_CHAR, SQL_WCHAR, false},
        {"VARCHAR", SQL_VARCHAR, "STRING", SQL_VARCHAR, SQL_VARCHAR, SQL_WVARCHAR, false},
        {"VARBINARY", SQL_VARBINARY, "BYTE_STRING", SQL_VARBINARY, SQL_VARBINARY, SQL_VARBINARY, false},
    };
    for (const auto& c : cases)
    {
        const std::int16_t code = GetSqlTypeFromTypeName(W(c.name));
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(GetRepName(code), c.rep) << c.name;
        EXPECT_EQ(GetOdbcSqlType(code, Settings(false), false), c.odbc3) << c.name;
        EXPECT_EQ(GetOdbcSqlType(code, Settings(false), true), c.odbc2) << c.name;
        EXPECT_EQ(GetOdbcSqlType(code, Settings(true), false), c.odbcUnicode) << c.name;
        EXPECT_EQ(IsUnsignedVazedezType(code), c.isUnsigned) << c.name;
    }
}

TEST(TypeMapping, ArraysAreTextWithAnElementType)
{
    EXPECT_EQ(GetSqlTypeFromTypeName(W("INTEGER ARRAY")), VazedezTypeCode::kArray);
    EXPECT_EQ(GetOdbcSqlType(VazedezTypeCode::kArray, Settings(false), false), SQL_VARCHAR);
    EXPECT_EQ(GetOdbcSqlType(VazedezTypeCode::kArray, Settings(true), false), SQL_WVARCHAR);
    EXPECT_EQ(GetArrayElementTypeCode(W("INTEGER ARRAY")), SQL_INTEGER);
    EXPECT_EQ(GetArrayElementTypeCode(W("VARCHAR ARRAY")), SQL_VARCHAR);

    const OrvaneTest::Failure noArray = FailureOf([] { GetArrayElementTypeCode(W("INTEGER")); });
    EXPECT_EQ(noArray.key, "QNSubArrayTypeError");
    EXPECT_EQ(noArray.parameters, std::vector<std::string>{"INTEGER"});
    // An element type the table lacks (or none) is text.
    EXPECT_EQ(GetArrayElementTypeCode(W("ARRAY")), SQL_VARCHAR);
    EXPECT_EQ(GetArrayElementTypeCode(W("UUID ARRAY")), SQL_VARCHAR);
}

TEST(TypeMapping, UnknownNamesCodesRepsAndTypesFailClearly)
{
    ExpectUnknownType([] { GetSqlTypeFromTypeName(W("integer")); }, "Vazedez", "integer");
    ExpectUnknownType([] { GetRepName(2003); }, "Vazedez", "2003");
    ExpectUnknownType([] { GetOdbcSqlType(SQL_REAL, Settings(false), false); }, "Vazedez", "7");
    ExpectUnknownType([] { GetOdbcSqlType(1234, Settings(false), false); }, "Vazedez", "1234");
    ExpectUnknownType([] { GetProtobufRep("PRIMITIVE_INT"); }, "Vazedez", "PRIMITIVE_INT");
    for (const std::int16_t odbc : {SQL_NUMERIC, SQL_REAL, SQL_LONGVARCHAR, SQL_LONGVARBINARY, SQL_WLONGVARCHAR,
                                    SQL_GUID, SQL_INTERVAL_DAY})
    {
        EXPECT_EQ(GetVazedezTypeName(odbc, false), "UNKNOWN_TYPE") << odbc;
        ExpectUnknownType([odbc] { GetVazedezTypeCode(odbc, false); }, "Vazedez", "UNKNOWN_TYPE");
    }
}

TEST(TypeMapping, OdbcTypesToVazedezNamesAndCodes)
{
    const struct
    {
        std::int16_t odbc;
        const char* signedName;
        const char* unsignedName;
    } cases[] = {
        {SQL_BIT, "BOOLEAN", "BOOLEAN"},
        {SQL_TYPE_DATE, "DATE", "UNSIGNED_DATE"},
        {SQL_DATE, "DATE", "UNSIGNED_DATE"},
        {SQL_TYPE_TIMESTAMP, "TIMESTAMP", "UNSIGNED_TIMESTAMP"},
        {SQL_INTEGER, "INTEGER", "UNSIGNED_INT"},
        {SQL_WVARCHAR, "WVARCHAR", "WVARCHAR"},
        {SQL_DECIMAL, "DECIMAL", "DECIMAL"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetVazedezTypeName(c.odbc, false), c.signedName) << c.odbc;
        EXPECT_EQ(GetVazedezTypeName(c.odbc, true), c.unsignedName) << c.odbc;
        EXPECT_EQ(GetVazedezTypeCode(c.odbc, true), GetSqlTypeFromTypeName(W(c.unsignedName))) << c.odbc;
    }
    EXPECT_EQ(ToOdbc2DatetimeCode(SQL_TYPE_TIME), SQL_TIME);
    EXPECT_EQ(ToOdbc2DatetimeCode(SQL_VARCHAR), SQL_VARCHAR);
    EXPECT_EQ(ToOdbcNullable(0), SQL_NO_NULLS);
    EXPECT_EQ(ToOdbcNullable(1), SQL_NULLABLE);
    EXPECT_EQ(ToOdbcNullable(2), SQL_NULLABLE_UNKNOWN);
    EXPECT_EQ(ToOdbcNullable(-5), SQL_NULLABLE_UNKNOWN);
}

TEST(TypeMapping, DecimalsTravelExactlyAndFloatsAsDoubles)
{
    // A decimal parameter's rep: NUMBER in JSON, BIG_DECIMAL (text in string_value) in protobuf.
    EXPECT_EQ(GetRepName(GetVazedezTypeCode(SQL_DECIMAL, false)), "NUMBER");
    EXPECT_EQ(GetProtobufRep("NUMBER"), Protobuf::BIG_DECIMAL);
    EXPECT_EQ(GetProtobufRep("BIG_DECIMAL"), Protobuf::BIG_DECIMAL);
    EXPECT_EQ(GetProtobufRep("FLOAT"), Protobuf::DOUBLE);
    EXPECT_EQ(GetProtobufRep("DOUBLE"), Protobuf::DOUBLE);
    EXPECT_EQ(GetProtobufRep("NULL"), Protobuf::NULL_);
    EXPECT_EQ(GetProtobufRep("JAVA_SQL_TIMESTAMP"), Protobuf::JAVA_SQL_TIMESTAMP);
}

// First in the suite, so that the threads race to build the cache.
TEST_F(TypedData, ManyConnectionsAskingAtOnceGetTheSameMetadata)
{
    constexpr int kThreads = 8;
    const std::int16_t types[] = {SQL_BIGINT, SQL_WVARCHAR, SQL_DATE, SQL_DECIMAL, SQL_BIT};
    std::vector<std::vector<const Support::SqlTypeMetadata*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (const std::int16_t type : types)
                    seen[t].push_back(&GetCachedSqlTypeMetadata(type));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
}

TEST_F(TypedData, CachedMetadataIsSharedAndTakesBothDatetimeCodes)
{
    const Support::SqlTypeMetadata& timestamp = GetCachedSqlTypeMetadata(SQL_TYPE_TIMESTAMP);
    EXPECT_EQ(&timestamp, &GetCachedSqlTypeMetadata(SQL_TIMESTAMP));
    EXPECT_TRUE(timestamp.IsDatetimeType());
    EXPECT_FALSE(GetCachedSqlTypeMetadata(SQL_BIGINT).IsUnsigned());
    ExpectUnknownType([] { GetCachedSqlTypeMetadata(SQL_NUMERIC); }, "SQL", "2");
}

// Each integer type's range at its edges, and its 64 wire bits read from and written to the
// driver's buffer of its width (narrow signed values sign-extended, unsigned ones not).
TEST(WireTypes, IntegersKeepTheirRangeAndBitsThroughTheDriversBuffers)
{
    struct Case
    {
        std::int32_t tdwType;
        std::int64_t lowest;
        std::int64_t highest; // the 64-bit types take every value
    };
    const Case cases[] = {
        {Support::TDW_SQL_STINYINT, -128, 127},       {Support::TDW_SQL_UTINYINT, 0, 255},
        {Support::TDW_SQL_SSMALLINT, -32768, 32767},  {Support::TDW_SQL_USMALLINT, 0, 65535},
        {Support::TDW_SQL_SINTEGER, INT32_MIN, INT32_MAX}, {Support::TDW_SQL_UINTEGER, 0, UINT32_MAX},
        {Support::TDW_SQL_SBIGINT, INT64_MIN, INT64_MAX}, {Support::TDW_SQL_UBIGINT, INT64_MIN, INT64_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tdwType);
        const QNWireType& type = WireTypeOf(c.tdwType);
        ASSERT_EQ(type.rep, QNWireRep::kInteger);
        EXPECT_EQ(type.TakesUnsignedLong(), c.tdwType == Support::TDW_SQL_UBIGINT);
        EXPECT_TRUE(type.FitsInteger(c.lowest));
        EXPECT_TRUE(type.FitsInteger(c.highest));
        if (type.integerBytes < 8)
        {
            EXPECT_FALSE(type.FitsInteger(c.lowest - 1));
            EXPECT_FALSE(type.FitsInteger(c.highest + 1));
        }
        for (const std::int64_t value : {c.lowest, c.highest, std::int64_t{0}})
        {
            std::uint8_t buffer[8] = {};
            WriteWireInteger(type, value, buffer);
            EXPECT_EQ(ReadWireInteger(type, buffer), value);
        }
    }
    EXPECT_EQ(WireTypeOf(Support::TDW_SQL_REAL).rep, QNWireRep::kNone);
    EXPECT_EQ(WireTypeOf(-1).rep, QNWireRep::kNone);
    EXPECT_TRUE(WireTypeOf(Support::TDW_SQL_WCHAR).padded);
    EXPECT_FALSE(WireTypeOf(Support::TDW_SQL_WVARCHAR).padded);
    EXPECT_TRUE(ElementWireTypeOf(VazedezTypeCode::kUnsignedLong).TakesUnsignedLong());
    EXPECT_EQ(ElementWireTypeOf(VazedezTypeCode::kUnsignedDate).rep, QNWireRep::kAsSent);
    EXPECT_EQ(ElementWireTypeOf(2003).rep, QNWireRep::kNone);
}

// A type name the table does not hold is described by the standard type id beside it: a type the
// table reads those values as, text for an id of no such type, binary data where the signature
// says the values are bytes; the name stays the type's name (IsServerOnlyTypeName). A name the
// table holds keeps its own code whatever the id says, and the driver names the type.
TEST(TypeMapping, NamesTheTableLacksAreDescribedByTheirStandardTypeId)
{
    const struct
    {
        const char* name;
        std::int32_t typeId;
        bool bytes;
        std::int16_t code;
        bool serverOnly;
    } cases[] = {
        {"CHARACTER", 1, false, SQL_CHAR, true},
        {"NCHAR", -15, false, SQL_CHAR, true},
        {"NUMERIC", 2, false, SQL_DECIMAL, true},
        {"REAL", 7, false, SQL_FLOAT, true},
        {"BIT", -7, false, VazedezTypeCode::kBoolean, true},
        {"CLOB", 2005, false, SQL_VARCHAR, true},
        {"LONGVARCHAR", -1, false, SQL_VARCHAR, true},
        {"BLOB", 2004, false, SQL_VARBINARY, true},
        {"BLOB", 2004, true, SQL_VARBINARY, true},
        {"TIMESTAMP WITH TIME ZONE", 2014, false, SQL_VARCHAR, true},
        {"UUID", 1111, false, SQL_VARCHAR, true},
        {"INTERVAL", 1111, false, SQL_VARCHAR, true},
        {"JSON", 1111, false, SQL_VARCHAR, true},
        {"BSON", 1111, true, SQL_VARBINARY, true},
        {"NUMERIC", 2, true, SQL_DECIMAL, true},      // a standard id decides over the representation
        {"MYSTERY", 0, false, SQL_VARCHAR, true},     // no id at all
        {"MYSTERY", 123456, false, SQL_VARCHAR, true},
        {"integer", 4, false, SQL_INTEGER, true},     // names are exact: this one is known by its id
        {"", 4, false, SQL_INTEGER, false},           // no name: the driver names the type
        {"INTEGER", 12, false, SQL_INTEGER, false},   // a known name keeps its code
        {"WVARCHAR", 12, false, SQL_VARCHAR, false},
        {"UNSIGNED_INT", 4, false, VazedezTypeCode::kUnsignedInt, false},
        {"UUID ARRAY", 2003, false, VazedezTypeCode::kArray, false}, // every array is an ARRAY
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetSqlTypeFromDescription(W(c.name), c.typeId, nullptr, c.bytes), c.code)
            << c.name << " " << c.typeId << (c.bytes ? " bytes" : "");
        EXPECT_EQ(IsServerOnlyTypeName(c.name), c.serverOnly) << c.name;
    }
}

// Catalog answers give codes: the table's own codes stay, others are read as their standard type.
TEST(TypeMapping, CatalogCodesTheTableLacksAreTheirStandardTypes)
{
    const std::pair<std::int32_t, std::int16_t> cases[] = {
        {SQL_INTEGER, SQL_INTEGER},
        {VazedezTypeCode::kUnsignedSmallint, VazedezTypeCode::kUnsignedSmallint},
        {VazedezTypeCode::kArray, VazedezTypeCode::kArray},
        {2, SQL_DECIMAL},
        {2005, SQL_VARCHAR},
        {2004, SQL_VARBINARY},
        {2014, SQL_VARCHAR},
        {1111, SQL_VARCHAR},
        {-100000, SQL_VARCHAR},
    };
    for (const auto& [code, known] : cases)
    {
        EXPECT_EQ(GetKnownTypeCode(code, nullptr), known) << code;
        EXPECT_NO_THROW(GetOdbcSqlType(known, Settings(false), false)) << code;
    }
}
