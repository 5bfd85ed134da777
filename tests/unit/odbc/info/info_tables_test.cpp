// The static tables behind SQLGetInfo and SQLGetFunctions: which object answers each information
// type under which key, the value types the entry points convert by, the names, and the function
// lists in both of SQLGetFunctions' layouts.
#include "odbc/OdbcConstants.h"
#include "odbc/info/InfoTypeTable.h"
#include "odbc/info/PropertyKeyMaps.h"
#include "odbc/info/SupportedFunctions.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;

// Distinct numbers and entries per owner are counted separately. The five owner counts, 8 + 1 +
// 155 + 12 + 9, add up to 185, the same as the number of distinct types, so a type listed twice
// would upset one of the totals.
TEST(InfoTypeTable, EveryKnownTypeHasOneAnsweringObject)
{
    std::map<InfoOwner, int> owners;
    std::set<int> numbers;
    for (const InfoTypeEntry& entry : GetInfoTypeTable())
    {
        ++owners[entry.m_owner];
        numbers.insert(entry.m_type);
    }
    EXPECT_EQ(numbers.size(), 185u);
    // The numbers 0 to 173 must be present without a gap. They make up 174 of the 185 types, which
    // leaves 11 outside this run.
    for (int n = 0; n <= 173; ++n)
    {
        EXPECT_EQ(numbers.count(n), 1u) << n;
    }
    // Indexing a std::map adds a missing owner with count 0, so an owner without entries shows up
    // as a failed comparison.
    EXPECT_EQ(owners[InfoOwner::kDriver], 8);
    EXPECT_EQ(owners[InfoOwner::kEnvironment], 1);
    EXPECT_EQ(owners[InfoOwner::kConnection], 155);
    EXPECT_EQ(owners[InfoOwner::kConnectionOwn], 12); // eleven fixed values and SQL_DATA_SOURCE_NAME
    EXPECT_EQ(owners[InfoOwner::kNone], 9);          // the driver manager's seven, and two answered inline

    struct Case
    {
        SQLUSMALLINT type;
        InfoOwner owner;
        // The property key under which the owner is asked. It is 0 in the rows for kConnectionOwn
        // and kNone.
        std::int32_t key;
    };
    const Case cases[] = {
        {SQL_ACTIVE_ENVIRONMENTS, InfoOwner::kDriver, 1}, {SQL_ASYNC_MODE, InfoOwner::kDriver, 2},
        {SQL_DRIVER_ODBC_VER, InfoOwner::kDriver, 4},     {SQL_ASYNC_DBC_FUNCTIONS, InfoOwner::kDriver, 28},
        {SQL_MAX_DRIVER_CONNECTIONS, InfoOwner::kEnvironment, 2},
        {SQL_ACTIVE_STATEMENTS, InfoOwner::kConnection, 74},
        {SQL_DATABASE_NAME, InfoOwner::kConnection, 22}, // the current catalog's key
        {SQL_TXN_CAPABLE, InfoOwner::kConnection, 136},   {SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, InfoOwner::kConnection, 64},
        {SQL_CONVERT_GUID, InfoOwner::kConnection, 110},  {SQL_CURSOR_SENSITIVITY, InfoOwner::kConnection, 39},
        {SQL_GETDATA_EXTENSIONS, InfoOwner::kConnectionOwn, 0}, {SQL_DATA_SOURCE_NAME, InfoOwner::kConnectionOwn, 0},
        {SQL_ODBC_VER, InfoOwner::kNone, 0},              {SQL_DM_VER, InfoOwner::kNone, 0},
    };
    for (const Case& c : cases)
    {
        const InfoTypeEntry* entry = FindInfoType(c.type);
        // Stops the test before the pointer is used if the type is not in the table.
        ASSERT_NE(entry, nullptr) << c.type;
        EXPECT_EQ(entry->m_owner, c.owner) << c.type;
        EXPECT_EQ(entry->m_propertyKey, c.key) << c.type;
    }
    // The key maps are checked directly as well, since they are a second way to the same keys: the
    // environment map gives 2 for SQL_ACTIVE_CONNECTIONS, as the table does above under the name
    // SQL_MAX_DRIVER_CONNECTIONS.
    EXPECT_EQ(DriverPropertyKeyMap::FindInfo(SQL_XOPEN_CLI_YEAR), 16);
    EXPECT_EQ(EnvironmentPropertyKeyMap::FindInfo(SQL_ACTIVE_CONNECTIONS), 2);
    EXPECT_EQ(ConnectionPropertyKeyMap::FindInfo(SQL_DBMS_NAME), 41);
    // Each map answers only for its own object: a driver type is not found in the connection map,
    // nor a connection type in the driver map.
    EXPECT_FALSE(ConnectionPropertyKeyMap::FindInfo(SQL_DRIVER_ODBC_VER));
    EXPECT_FALSE(DriverPropertyKeyMap::FindInfo(SQL_DBMS_NAME));
}

// The value type decides how many bytes an entry point writes into the application's buffer, so a
// 16-bit answer listed as 32-bit would write past a variable of the right size.
TEST(InfoTypeTable, ValueTypesFollowTheWidthsOfTheAnswers)
{
    struct Case
    {
        SQLUSMALLINT type;
        AttributeType valueType;
    };
    const Case cases[] = {
        {SQL_DATA_SOURCE_NAME, kAttrWstring}, {SQL_DRIVER_ODBC_VER, kAttrWstring}, {SQL_DM_VER, kAttrWstring},
        {SQL_XOPEN_CLI_YEAR, kAttrWstring},   {SQL_COLLATION_SEQ, kAttrWstring},   {SQL_FETCH_DIRECTION, kAttrInt32},
        {SQL_ALTER_TABLE, kAttrInt32},        {SQL_ODBC_API_CONFORMANCE, kAttrInt16},
        {SQL_ODBC_SQL_CONFORMANCE, kAttrInt16}, {SQL_ACTIVE_CONNECTIONS, kAttrUint16},
        {SQL_TXN_CAPABLE, kAttrUint16},       {SQL_MAX_IDENTIFIER_LEN, kAttrUint16},
        {SQL_DRIVER_HDBC, kAttrUintNative},  {SQL_DRIVER_HLIB, kAttrUintNative}, {SQL_DRIVER_HDESC, kAttrUintNative},
        {SQL_GETDATA_EXTENSIONS, kAttrUint32}, {SQL_CURSOR_SENSITIVITY, kAttrUint32}, {SQL_ASYNC_NOTIFICATION, kAttrUint32},
        {SQL_CONVERT_GUID, kAttrUint32},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CInterfaceUtilities::GetInfoSqlType(c.type), c.valueType) << c.type;
    }
    // 174 is the first number after the unbroken run from 0, and 65535 is the largest
    // SQLUSMALLINT. For an unknown number the type lookup throws, while the name lookup returns a
    // fixed text.
    for (const SQLUSMALLINT unknown : {174, 9999, 10006, 10020, 10026, 65535})
    {
        EXPECT_THROW(CInterfaceUtilities::GetInfoSqlType(unknown), ErrorException) << unknown;
        EXPECT_STREQ(GetInfoTypeName(unknown), "Unknown InfoType");
    }
    // Where a number has two names, the first one stays.
    EXPECT_STREQ(GetInfoTypeName(SQL_MAX_DRIVER_CONNECTIONS), "SQL_ACTIVE_CONNECTIONS");
    EXPECT_STREQ(GetInfoTypeName(SQL_SCHEMA_TERM), "SQL_OWNER_TERM");
    EXPECT_STREQ(GetInfoTypeName(SQL_ASYNC_NOTIFICATION), "SQL_ASYNC_NOTIFICATION");
}

TEST(PropertyKeyMaps, AttributeHalvesMapToTheirDsiKeys)
{
    const std::pair<std::int32_t, std::int32_t> environment[] = {
        {SQL_ATTR_OUTPUT_NTS, 1}, {SQL_ATTR_ODBC_VERSION, 3}, {kSqlAttrApplicationKey, 5},
        {kSqlAttrPrivateDriverLocation, 6}};
    for (const auto& [attribute, key] : environment)
    {
        EXPECT_EQ(EnvironmentPropertyKeyMap::FindAttribute(attribute), key) << attribute;
    }
    // An attribute without a property key gives an empty result, not key 0, so callers have to
    // test the result before using it.
    EXPECT_FALSE(EnvironmentPropertyKeyMap::FindAttribute(SQL_ATTR_CONNECTION_POOLING));
    // Eleven of these keys run from 16 to 26, and the last two are 167 and 168, so a key cannot be
    // worked out from its position in the list.
    const std::pair<std::int32_t, std::int32_t> connection[] = {
        {SQL_ATTR_ACCESS_MODE, 16}, {SQL_ATTR_ANSI_APP, 17},         {SQL_ATTR_AUTO_IPD, 18},
        {SQL_ATTR_AUTOCOMMIT, 19},  {SQL_ATTR_CONNECTION_DEAD, 20},  {SQL_ATTR_CONNECTION_TIMEOUT, 21},
        {SQL_ATTR_CURRENT_CATALOG, 22}, {SQL_ATTR_LOGIN_TIMEOUT, 23}, {SQL_ATTR_PACKET_SIZE, 24},
        {SQL_ATTR_QUIET_MODE, 25},  {SQL_ATTR_TXN_ISOLATION, 26},    {SQL_ATTR_RESET_CONNECTION, 167},
        {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, 168}};
    for (const auto& [attribute, key] : connection)
    {
        EXPECT_EQ(ConnectionPropertyKeyMap::FindAttribute(attribute), key) << attribute;
    }
    EXPECT_FALSE(ConnectionPropertyKeyMap::FindAttribute(SQL_ATTR_METADATA_ID));
}

// SQL_FUNC_EXISTS takes the word at id / 16 and tests the bit at id % 16. SQLTransact, id 23, is
// therefore bit 7 of word 1.
bool FunctionExists(const SQLUSMALLINT* bitmap, SQLUSMALLINT id)
{
    return SQL_FUNC_EXISTS(bitmap, id) == SQL_TRUE;
}

TEST(SupportedFunctions, TheOdbc3BitmapHoldsExactlyTheSupportedFunctions)
{
    // One word more than the bitmap needs, all preset to 0xAAAA. The extra word shows a write past
    // the end, and the pattern leaves stray bits in any word the fill does not overwrite.
    std::vector<SQLUSMALLINT> bitmap(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE + 1, 0xAAAA);
    FillOdbc3AllFunctions(bitmap.data());
    EXPECT_EQ(bitmap.back(), 0xAAAA); // exactly 250 words
    // The set drops duplicates, so its size of 59 also shows that the list names at least that
    // many different functions.
    const std::set<SQLUSMALLINT> supported(GetSupportedFunctions().begin(), GetSupportedFunctions().end());
    EXPECT_EQ(supported.size(), 59u);
    int bits = 0;
    // Goes over all 4000 bit positions, 250 words of 16 bits, so a bit set for an unsupported
    // function is found as surely as a missing one.
    for (SQLUSMALLINT id = 0; id < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16; ++id)
    {
        const bool exists = FunctionExists(bitmap.data(), id);
        bits += exists;
        EXPECT_EQ(exists, supported.count(id) == 1) << id;
    }
    EXPECT_EQ(bits, 59);
    EXPECT_TRUE(FunctionExists(bitmap.data(), SQL_API_SQLCANCELHANDLE));
    EXPECT_TRUE(FunctionExists(bitmap.data(), SQL_API_SQLGETDIAGREC));
    EXPECT_TRUE(FunctionExists(bitmap.data(), SQL_API_SQLSETPOS));
    // SQLSetPos is offered but SQLBulkOperations is not, so support for one must not be taken to
    // mean support for the other.
    EXPECT_FALSE(FunctionExists(bitmap.data(), SQL_API_SQLBULKOPERATIONS));
}

TEST(SupportedFunctions, TheOdbc2ListCountsForAllFunctionsAndForOdbc2Applications)
{
    // This layout has one word for each id from 0 to 99, holding SQL_TRUE or SQL_FALSE instead of
    // a bit. The word at index 100 guards the end.
    std::vector<SQLUSMALLINT> all(101, 0xAAAA);
    FillAllFunctions(all.data());
    EXPECT_EQ(all[100], 0xAAAA);
    EXPECT_EQ(all[SQL_API_SQLTRANSACT], SQL_TRUE);
    EXPECT_EQ(all[SQL_API_SQLERROR], SQL_TRUE);
    EXPECT_EQ(all[SQL_API_SQLTABLES], SQL_TRUE);
    EXPECT_EQ(all[SQL_API_SQLSETPOS], SQL_TRUE);
    // 40 supported ids below 100 and 13 more of ODBC 2 (SQLColAttributes shares 6 with SQLColAttribute).
    EXPECT_EQ(std::count(all.begin(), all.end() - 1, SQL_TRUE), 53);

    // SQLTransact is reported as supported only to an ODBC 2 application, although the array above
    // lists it whatever the version. SQLEndTran and SQLSetPos are reported to all three versions.
    const std::pair<std::int32_t, SQLUSMALLINT> versions[] = {
        {SQL_OV_ODBC2, SQL_TRUE}, {SQL_OV_ODBC3, SQL_FALSE}, {SQL_OV_ODBC3_80, SQL_FALSE}};
    for (const auto& [version, expected] : versions)
    {
        // 7 is neither SQL_TRUE nor SQL_FALSE, so the first check fails if the call leaves its
        // output untouched.
        SQLUSMALLINT out = 7;
        IsFunctionSupported(SQL_API_SQLTRANSACT, &out, version);
        EXPECT_EQ(out, expected) << version;
        IsFunctionSupported(SQL_API_SQLENDTRAN, &out, version);
        EXPECT_EQ(out, SQL_TRUE);
        IsFunctionSupported(SQL_API_SQLSETPOS, &out, version);
        EXPECT_EQ(out, SQL_TRUE);
    }
}
} // namespace

namespace
{
using namespace Orvane::ODBC;

// A property's id with the information type it serves. A negative number in the second field means
// that it serves none. The attribute table further down uses the same field for an attribute id.
struct DsiServed
{
    std::int32_t property;
    int infoType;
};

// The macro turns each line of the included list into an initializer that keeps only the id and
// the information type. It is undefined afterwards so that the same list can be included again
// below with another definition.
constexpr DsiServed kConnectionServed[] = {
#define ORVANE_DSI_CONN_PROPERTY(id, name, kind, number, text, infoType, attribute) {id, infoType},
#include "dsi/DSIConnProperties.inc"
#undef ORVANE_DSI_CONN_PROPERTY
};
constexpr DsiServed kDriverServed[] = {
#define ORVANE_DSI_DRIVER_PROPERTY(id, name, kind, number, text, infoType) {id, infoType},
#include "dsi/DSIDriverProperties.inc"
#undef ORVANE_DSI_DRIVER_PROPERTY
};

// The information map and the DSI property tables name the same pairs from both sides.
void ExpectSamePairs(const DsiServed* begin, const DsiServed* end, InfoOwner owner)
{
    int served = 0;
    for (const DsiServed* p = begin; p != end; ++p)
    {
        // Has to come before the cast below: as a SQLUSMALLINT, -1 would become 65535 and be
        // looked up as a real type.
        if (p->infoType < 0)
        {
            continue;
        }
        ++served;
        const InfoTypeEntry* entry = FindInfoType(static_cast<SQLUSMALLINT>(p->infoType));
        // A fatal failure returns from this helper only. The calling test goes on, so the second
        // call still runs.
        ASSERT_NE(entry, nullptr) << p->infoType;
        EXPECT_EQ(entry->m_owner, owner) << p->infoType;
        EXPECT_EQ(entry->m_propertyKey, p->property) << p->infoType;
    }
    int mapped = 0;
    for (const InfoTypeEntry& entry : GetInfoTypeTable())
    {
        mapped += entry.m_owner == owner;
    }
    EXPECT_EQ(served, mapped);
}

// Includes the connection list a second time, now keeping the last column. Here infoType holds a
// connection attribute id, again negative where there is none.
constexpr DsiServed kAttributesServed[] = {
#define ORVANE_DSI_CONN_PROPERTY(id, name, kind, number, text, infoType, attribute) {id, attribute},
#include "dsi/DSIConnProperties.inc"
#undef ORVANE_DSI_CONN_PROPERTY
};

TEST(InfoTypeTable, AgreesWithTheInformationTypesTheDsiPropertiesServe)
{
    ExpectSamePairs(std::begin(kConnectionServed), std::end(kConnectionServed), InfoOwner::kConnection);
    ExpectSamePairs(std::begin(kDriverServed), std::end(kDriverServed), InfoOwner::kDriver);
    int attributes = 0;
    for (const DsiServed& served : kAttributesServed)
    {
        if (served.infoType >= 0)
        {
            ++attributes;
            EXPECT_EQ(ConnectionPropertyKeyMap::FindAttribute(served.infoType), served.property) << served.infoType;
        }
    }
    // Thirteen is also the number of connection pairs written out in
    // AttributeHalvesMapToTheirDsiKeys. A property that gains an attribute needs a change in both
    // places.
    EXPECT_EQ(attributes, 13);
}
} // namespace
