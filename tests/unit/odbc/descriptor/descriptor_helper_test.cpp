// The field table, the type-code rules and the writes at each field's own width.
#include "DescriptorTestSupport.h"
#include "odbc/descriptor/DescriptorHeader.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "support/exceptions/ErrorException.h"

namespace
{
using namespace Orvane::ODBC;
using Orvane::Support::ErrorException;
using OrvaneTest::FilledBuffer;

// The kind decides the width, so a field listed under the wrong kind would be read or written with
// the wrong number of bytes. Strings have no fixed width and report 0. SQL_DESC_BIND_TYPE is 8
// bytes wide here, although SQLGetDescFieldW hands it to the application as 4.
TEST(DescriptorHelper, FieldKindsAndWidths)
{
    struct Row
    {
        SQLSMALLINT field;
        FieldKind kind;
        std::int32_t width;
    };
    const Row rows[] = {
        {SQL_DESC_DATA_PTR, FieldKind::kPointer, 8},  {SQL_DESC_ARRAY_STATUS_PTR, FieldKind::kPointer, 8},
        {SQL_DESC_NAME, FieldKind::kString, 0},       {SQL_DESC_COUNT, FieldKind::kInt16, 2},
        {SQL_DESC_DATA_SOURCE_TYPE, FieldKind::kInt16, 2}, {SQL_DESC_NUM_PREC_RADIX, FieldKind::kInt32, 4},
        {kDescEncodingField, FieldKind::kInt32, 4},   {SQL_DESC_OCTET_LENGTH, FieldKind::kLen, 8},
        {SQL_DESC_DISPLAY_SIZE, FieldKind::kLen, 8},  {SQL_COLUMN_LENGTH, FieldKind::kLen, 8},
        {SQL_DESC_LENGTH, FieldKind::kULen, 8},       {SQL_DESC_ARRAY_SIZE, FieldKind::kULen, 8},
        {SQL_DESC_BIND_TYPE, FieldKind::kULen, 8},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(DescriptorHelper::GetFieldType(row.field), row.kind);
        EXPECT_EQ(DescriptorHelper::GetKindWidth(row.kind), row.width);
        EXPECT_EQ(DescriptorHelper::IsStringField(row.field), row.kind == FieldKind::kString);
    }
    for (SQLSMALLINT unknown : {SQLSMALLINT{SQL_DESC_MAXIMUM_SCALE}, SQLSMALLINT{SQL_DESC_MINIMUM_SCALE},
                                SQLSMALLINT{19}, SQLSMALLINT{16388}})
    {
        // Written as try and catch instead of EXPECT_THROW because the diagnostic state inside the
        // exception is checked too. ADD_FAILURE covers the case where nothing is thrown.
        try
        {
            DescriptorHelper::GetFieldType(unknown);
            ADD_FAILURE() << unknown;
        }
        catch (const ErrorException& error)
        {
            EXPECT_EQ(error.GetDiagState(), Orvane::Support::DIAG_INVALID_DSCPTR_FIELD_IDENT);
        }
    }
    // Names and kinds are looked up independently. The encoding field has a kind but no name,
    // while SQL_DESC_MAXIMUM_SCALE has a name although GetFieldType refuses it.
    EXPECT_STREQ(DescriptorHelper::GetFieldIdentifierName(kDescEncodingField), "Unknown FieldIdentifier");
    EXPECT_STREQ(DescriptorHelper::GetFieldIdentifierName(SQL_DESC_MAXIMUM_SCALE), "SQL_DESC_MAXIMUM_SCALE");
    EXPECT_STREQ(DescriptorHelper::GetFieldIdentifierName(SQL_COLUMN_LENGTH), "SQL_COLUMN_LENGTH");
}

TEST(DescriptorHelper, TypeCodes)
{
    struct Row
    {
        SQLSMALLINT concise, verbose, code, odbc2, odbc3;
    };
    // Each row gives a concise type, its verbose type and code, then what it becomes for an ODBC 2
    // and an ODBC 3 application. SQL_DATE and SQL_DATETIME are both 9, so that row has equal
    // concise and verbose values and only the code 1 marks it as a date. Types without a separate
    // ODBC 2 form pass through unchanged.
    const Row rows[] = {
        {SQL_TYPE_TIMESTAMP, SQL_DATETIME, 3, SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {SQL_TIMESTAMP, SQL_DATETIME, 3, SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {SQL_DATE, SQL_DATETIME, 1, SQL_DATE, SQL_TYPE_DATE},
        {SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL, 10, SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_SECOND},
        {SQL_INTEGER, SQL_INTEGER, 0, SQL_INTEGER, SQL_INTEGER},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.concise);
        EXPECT_EQ(DescriptorHelper::GetVerboseType(row.concise), row.verbose);
        EXPECT_EQ(DescriptorHelper::GetDateTimeIntervalCode(row.concise), row.code);
        EXPECT_EQ(DescriptorHelper::AdaptConciseTypeWithOdbcVersion(row.concise, 2), row.odbc2);
        EXPECT_EQ(DescriptorHelper::AdaptConciseTypeWithOdbcVersion(row.concise, 380), row.odbc3);
    }
    // The way back from a code to a concise type gives the ODBC 3 form. Codes outside the group
    // throw: datetime codes end at 3 and interval codes do not include 0.
    EXPECT_EQ(DescriptorHelper::GetDatetimeConciseType(3), SQL_TYPE_TIMESTAMP);
    EXPECT_EQ(DescriptorHelper::GetIntervalConciseType(13), SQL_INTERVAL_MINUTE_TO_SECOND);
    EXPECT_THROW(DescriptorHelper::GetDatetimeConciseType(4), ErrorException);
    EXPECT_THROW(DescriptorHelper::GetIntervalConciseType(0), ErrorException);
    // The version must be one the helper knows: 2 and 380 work above, a bare 4 does not.
    EXPECT_THROW(DescriptorHelper::AdaptConciseTypeWithOdbcVersion(SQL_DATE, 4), ErrorException);
}

// Every header field comes out at its own width: a pointer or SQLULEN whole, the count as 16 bits.
TEST(DescriptorHeader, WritesEachFieldAtItsWidth)
{
    DescriptorHeader header(SQL_DESC_ALLOC_USER, 1);
    // The low 32 bits are just 7, so a header that stored or returned only half the value would be
    // noticed.
    SQLULEN big = (SQLULEN{1} << 33) + 7;
    header.SetField(SQL_DESC_ARRAY_SIZE, &big);
    header.SetField(SQL_DESC_BIND_TYPE, &big);
    int target = 0;
    // For integer fields SetField gets the address of the value, but for pointer fields the
    // argument is itself the value to store. That is why &target comes back unchanged below.
    header.SetField(SQL_DESC_ROWS_PROCESSED_PTR, &target);
    header.SetField(SQL_DESC_ARRAY_STATUS_PTR, &target);
    header.SetField(SQL_DESC_BIND_OFFSET_PTR, &target);
    for (SQLSMALLINT field : {SQLSMALLINT{SQL_DESC_ARRAY_SIZE}, SQLSMALLINT{SQL_DESC_BIND_TYPE}})
    {
        FilledBuffer out;
        SQLINTEGER length = 0;
        header.GetField(field, out.data(), &length);
        EXPECT_EQ(out.As<SQLULEN>(), big);
        EXPECT_EQ(length, 8);
    }
    for (SQLSMALLINT field : {SQLSMALLINT{SQL_DESC_ROWS_PROCESSED_PTR}, SQLSMALLINT{SQL_DESC_ARRAY_STATUS_PTR},
                              SQLSMALLINT{SQL_DESC_BIND_OFFSET_PTR}})
    {
        FilledBuffer out;
        // The length output is optional and may be null.
        header.GetField(field, out.data(), nullptr);
        EXPECT_EQ(out.As<void*>(), &target);
    }
    FilledBuffer count;
    SQLINTEGER length = 0;
    header.GetField(SQL_DESC_ALLOC_TYPE, count.data(), &length);
    // Two bytes and no more: a wider write would spill over the caller's SQLSMALLINT.
    EXPECT_EQ(count.WrittenPrefix(), 2u);
    EXPECT_EQ(count.As<SQLSMALLINT>(), SQL_DESC_ALLOC_USER);
    EXPECT_EQ(length, 2);
    // The value is a valid allocation type, so the throw comes from the field being read-only.
    // SQL_DESC_NAME throws because it belongs to a record, not to the header.
    SQLSMALLINT allocType = SQL_DESC_ALLOC_AUTO;
    EXPECT_THROW(header.SetField(SQL_DESC_ALLOC_TYPE, &allocType), ErrorException);
    EXPECT_THROW(header.GetField(SQL_DESC_NAME, count.data(), nullptr), ErrorException);
}
} // namespace
