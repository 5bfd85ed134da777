// The connection and statement attribute tables: types, where attributes live, read-only ids,
// names and the asynchronous-function table.
#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "support/OdbcTypes.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;

// Each row pins one attribute's answers to three separate lookups: its value type, whether it is
// kept locally, and whether it is read-only. In this table no attribute is both kept and
// read-only.
TEST(ConnectionAttributesInfo, TypesAndHomesOfTheFifteenAttributes)
{
    struct Case
    {
        std::int32_t attribute;
        AttributeType type;
        bool kept;
        bool readOnly;
    };
    const Case cases[] = {
        {SQL_ATTR_ASYNC_ENABLE, kAttrUintNative, true, false},
        {SQL_ATTR_ACCESS_MODE, kAttrUint32, false, false},
        {SQL_ATTR_AUTOCOMMIT, kAttrUint32, false, false},
        {SQL_ATTR_LOGIN_TIMEOUT, kAttrUint32, false, false},
        {SQL_ATTR_TXN_ISOLATION, kAttrUint32, false, false},
        {SQL_ATTR_CURRENT_CATALOG, kAttrWstring, false, false},
        {SQL_ATTR_QUIET_MODE, kAttrUintNative, false, false}, // a window handle: pointer width
        {SQL_ATTR_PACKET_SIZE, kAttrUint32, false, false},
        {SQL_ATTR_CONNECTION_TIMEOUT, kAttrUint32, false, false},
        {SQL_ATTR_ANSI_APP, kAttrInt32, false, false},
        {SQL_ATTR_RESET_CONNECTION, kAttrUint32, true, false},
        {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, kAttrUint32, true, false},
        {SQL_ATTR_CONNECTION_DEAD, kAttrUint32, false, true},
        {SQL_ATTR_AUTO_IPD, kAttrUint32, false, true},
        {SQL_ATTR_METADATA_ID, kAttrUint32, true, false},
    };
    for (const Case& c : cases)
    {
        // The attribute id is streamed into each expectation because all fifteen rows share these
        // three lines, and the id is the only thing that tells which row failed.
        EXPECT_EQ(ConnectionAttributesInfo::GetAttributeType(c.attribute), c.type) << c.attribute;
        EXPECT_EQ(ConnectionAttributesInfo::IsLocallyKept(c.attribute), c.kept) << c.attribute;
        EXPECT_EQ(ConnectionAttributesInfo::IsReadOnly(c.attribute), c.readOnly) << c.attribute;
    }
    // An id without a type is an error for the type lookup, while the name lookup below answers
    // the same id with a fallback text instead of throwing.
    EXPECT_THROW(ConnectionAttributesInfo::GetAttributeType(SQL_ATTR_TRACE), ErrorException);
    EXPECT_STREQ(ConnectionAttributesInfo::GetAttributeName(SQL_ATTR_ENLIST_IN_XA), "SQL_ATTR_ENLIST_IN_XA");
    // The name lookup covers more ids than the rows above: it also names a statement attribute.
    EXPECT_STREQ(ConnectionAttributesInfo::GetAttributeName(SQL_ATTR_QUERY_TIMEOUT), "SQL_ATTR_QUERY_TIMEOUT");
    EXPECT_STREQ(ConnectionAttributesInfo::GetAttributeName(SQL_ATTR_TRACE), "Unknown Attribute");

    const auto async = GetAsyncFunctionTable();
    // A fatal check, so the loop below, which runs to the table's actual size, starts only when
    // there are exactly 32 entries.
    ASSERT_EQ(async.size(), 32u);
    for (std::size_t i = 0; i < async.size(); ++i)
    {
        // The conditional binds more loosely than ||, so this reads as (i == 18 || i == 19) ? 0 :
        // -1. Entries 18 and 19 must hold 0 and the other thirty must hold -1.
        EXPECT_EQ(async[i], i == 18 || i == 19 ? 0 : -1) << i;
    }
}

TEST(StatementAttributesInfo, EveryAttributeLivesInExactlyOnePlace)
{
    int kinds[4] = {};
    // The range starts below zero because ODBC gives some statement attributes negative ids, and
    // passes 10000 because the descriptor handles have ids just above it.
    for (std::int32_t id = -10; id < 10100; ++id)
    {
        if (!StatementAttributesInfo::IsStatementAttribute(id))
        {
            continue;
        }
        // Each predicate's bool counts as 0 or 1, so the sum is the number of places that claim
        // the id: 0 means nobody handles it, 2 means two places would.
        const int homes = StatementAttributesInfo::IsLocal(id) + StatementAttributesInfo::IsDsiKept(id) +
                          StatementAttributesInfo::IsDescriptorHeader(id) +
                          StatementAttributesInfo::IsDescriptorHandle(id);
        EXPECT_EQ(homes, 1) << id;
        kinds[0] += StatementAttributesInfo::IsLocal(id);
        kinds[1] += StatementAttributesInfo::IsDsiKept(id);
        kinds[2] += StatementAttributesInfo::IsDescriptorHeader(id);
        kinds[3] += StatementAttributesInfo::IsDescriptorHandle(id);
    }
    // The four counts add up to 31 statement attributes. A new attribute must raise exactly one of
    // them.
    EXPECT_EQ(kinds[0], 11);
    EXPECT_EQ(kinds[1], 4);
    EXPECT_EQ(kinds[2], 12);
    EXPECT_EQ(kinds[3], 4);
    for (const std::int32_t id : {SQL_ATTR_ROW_NUMBER, SQL_ATTR_IMP_ROW_DESC, SQL_ATTR_IMP_PARAM_DESC})
    {
        EXPECT_TRUE(StatementAttributesInfo::IsReadOnly(id)) << id;
    }
    EXPECT_EQ(StatementAttributesInfo::GetDsiProperty(SQL_ATTR_QUERY_TIMEOUT), 3);
    EXPECT_EQ(StatementAttributesInfo::GetDsiProperty(SQL_ATTR_RETRIEVE_DATA), 5);
    // These ids lie inside the range scanned above, so the loop skipped them. Here they must be
    // refused by both lookups, one returning false and the other throwing.
    for (const std::int32_t unknown : {SQL_KEYSET_SIZE, SQL_SIMULATE_CURSOR, SQL_GET_BOOKMARK, SQL_ATTR_FETCH_BOOKMARK_PTR})
    {
        EXPECT_FALSE(StatementAttributesInfo::IsStatementAttribute(unknown)) << unknown;
        EXPECT_THROW(StatementAttributesInfo::GetAttributeType(unknown), ErrorException);
    }
}

TEST(StatementAttributesInfo, KeptAttributesAcceptOnlyTheValuesTheDriverOffers)
{
    struct Case
    {
        std::int32_t attribute;
        std::uintptr_t value;
        bool accepted;
    };
    const Case cases[] = {
        {SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY, true}, {SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC, false},
        {SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY, true},   {SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, false},
        {SQL_ATTR_CURSOR_SENSITIVITY, SQL_INSENSITIVE, true}, {SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED, false},
        {SQL_ATTR_ASYNC_ENABLE, 1, true},                     {SQL_ATTR_ASYNC_ENABLE, 2, false},
        {SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE, false},     {SQL_ATTR_QUERY_TIMEOUT, 99, true},
    };
    for (const Case& c : cases)
    {
        // The same attribute appears with an accepted and a refused value, for example
        // asynchronous execution with 1 and with 2, so an answer that ignored the value would
        // fail.
        EXPECT_EQ(StatementAttributesInfo::IsSupportedValue(c.attribute, c.value), c.accepted) << c.attribute;
    }
    // The default of 1 is SQL_CONCUR_READ_ONLY, and the 0 below is SQL_CURSOR_FORWARD_ONLY. Both
    // are values the table above accepts, so a fresh statement starts with settings it could also
    // be given.
    EXPECT_EQ(StatementAttributesInfo::GetNewODBCSpecDefaultValue(SQL_ATTR_CONCURRENCY)->GetUIntNativeValue(), 1u);
    EXPECT_EQ(StatementAttributesInfo::GetNewODBCSpecDefaultValue(SQL_ATTR_CURSOR_TYPE)->GetUIntNativeValue(), 0u);
    // Being a statement attribute is not enough to have a default here: this lookup throws for the
    // row array size instead of returning an empty pointer.
    EXPECT_THROW(StatementAttributesInfo::GetNewODBCSpecDefaultValue(SQL_ATTR_ROW_ARRAY_SIZE), ErrorException);
}
} // namespace
