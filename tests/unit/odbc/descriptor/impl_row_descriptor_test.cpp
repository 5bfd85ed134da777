// The implementation row descriptor over a result's columns: before and after populating, the
// record fields by type, full-width size fields, the ODBC 2 type codes and its read-only rules.
#include "DescriptorTestSupport.h"
#include "dsi/results/DSIColumn.h"
#include "dsi/results/DSIResultSetColumns.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"

namespace
{
using namespace Orvane::ODBC;
using Orvane::Support::orvane_wstring;
using OrvaneTest::Carried;
using OrvaneTest::FilledBuffer;
using OrvaneTest::FirstMessage;
using OrvaneTest::FirstState;

class ImplRowDescriptorTest : public OrvaneTest::DescriptorTest
{
protected:
    void AddColumn(SQLSMALLINT type, std::uint32_t length, std::int16_t precision, const char* name)
    {
        auto metadata =
            Orvane::Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(type);
        if (length != 0)
        {
            metadata->SetLengthOrIntervalPrecision(length);
        }
        if (precision >= 0)
        {
            metadata->SetPrecision(precision);
        }
        auto attributes = std::make_unique<Orvane::DSI::DSIColumnMetadata>();
        attributes->name = orvane_wstring(name);
        attributes->unnamed = name[0] == '\0';
        attributes->nullable = SQL_NULLABLE;
        attributes->columnLength = static_cast<std::int32_t>(length);
        m_columns.AddColumn(std::make_unique<Orvane::DSI::DSIColumn>(std::move(metadata), std::move(attributes)));
    }
    SQLLEN ReadLen(SQLSMALLINT record, SQLSMALLINT field)
    {
        FilledBuffer out;
        SQLINTEGER length = 0;
        EXPECT_EQ(m_ird.SQLGetDescFieldW(record, field, out.data(), 0, &length), SQL_SUCCESS);
        const std::int32_t width = DescriptorHelper::GetKindWidth(DescriptorHelper::GetFieldType(field));
        EXPECT_EQ(length, width);
        EXPECT_EQ(out.WrittenPrefix() <= static_cast<std::size_t>(width), true);
        return width == 2 ? out.As<SQLSMALLINT>() : width == 4 ? out.As<SQLINTEGER>() : out.As<SQLLEN>();
    }

    OrvaneTest::FakeDescriptorStatement m_statement;
    ImplRowDescriptor m_ird{40, m_source, nullptr, &m_statement, nullptr};
    Orvane::DSI::DSIResultSetColumns m_columns;
};

TEST_F(ImplRowDescriptorTest, CountBeforeAndAfterPopulating)
{
    SQLSMALLINT count = 0;
    EXPECT_EQ(m_ird.SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(FirstState(m_ird.GetDiagManager()), "HY007");
    m_ird.Populate(nullptr);
    EXPECT_EQ(m_ird.SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_NO_DATA);
    AddColumn(SQL_INTEGER, 0, -1, "id");
    m_ird.Populate(&m_columns);
    EXPECT_EQ(m_ird.SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(count, 1);
    char name[16];
    EXPECT_EQ(m_ird.SQLGetDescFieldW(0, SQL_DESC_TYPE_NAME, name, 16, nullptr), SQL_ERROR);
    EXPECT_EQ(FirstMessage(m_ird.GetDiagManager()), "[Test] BookmarkColumnNotSupported");
    EXPECT_EQ(FirstState(m_ird.GetDiagManager()), "07009");
}

TEST_F(ImplRowDescriptorTest, RecordFieldsByType)
{
    AddColumn(SQL_TYPE_TIMESTAMP, 0, 6, "ts");
    AddColumn(SQL_TYPE_DATE, 0, -1, "d");
    AddColumn(SQL_WVARCHAR, 10, -1, "w");
    AddColumn(SQL_DECIMAL, 0, 12, "");
    m_ird.Populate(&m_columns);
    EXPECT_EQ(ReadLen(1, SQL_DESC_SCALE), 6);
    EXPECT_EQ(ReadLen(1, SQL_DESC_PRECISION), 6);
    EXPECT_EQ(ReadLen(1, SQL_DESC_CONCISE_TYPE), SQL_TYPE_TIMESTAMP);
    EXPECT_EQ(ReadLen(2, SQL_DESC_PRECISION), ReadLen(2, SQL_DESC_LENGTH)); // the column size
    EXPECT_EQ(ReadLen(3, SQL_DESC_OCTET_LENGTH), 20); // ten UTF-16 code units
    EXPECT_EQ(ReadLen(3, SQL_COLUMN_LENGTH), 20);
    EXPECT_EQ(ReadLen(3, SQL_DESC_LENGTH), 10);
    EXPECT_GT(ReadLen(4, SQL_DESC_DISPLAY_SIZE), 12);
    EXPECT_EQ(ReadLen(4, SQL_DESC_LENGTH), 12);
    EXPECT_EQ(ReadLen(4, SQL_DESC_UNNAMED), SQL_UNNAMED);
    EXPECT_EQ(ReadLen(1, SQL_DESC_NULLABLE), SQL_NULLABLE);

    SQLWCHAR text[8] = {};
    SQLINTEGER length = 0;
    ASSERT_EQ(m_ird.SQLGetDescFieldW(1, SQL_DESC_NAME, text, sizeof text, &length), SQL_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"ts");
    EXPECT_EQ(length, 4);
    ASSERT_EQ(m_ird.SQLGetDescFieldW(4, SQL_DESC_NAME, text, sizeof text, &length), SQL_SUCCESS);
    EXPECT_EQ(length, 0);

    m_statement.odbcVersion = 2;
    EXPECT_EQ(ReadLen(1, SQL_DESC_CONCISE_TYPE), SQL_TIMESTAMP);
    EXPECT_EQ(ReadLen(1, SQL_DESC_TYPE), SQL_DATETIME);

    SQLSMALLINT type = 0;
    SQLLEN octets = 0;
    SQLSMALLINT nameLength = 0;
    ASSERT_EQ(m_ird.SQLGetDescRecW(3, text, 8, &nameLength, &type, nullptr, &octets, nullptr, nullptr, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(type, SQL_WVARCHAR);
    EXPECT_EQ(octets, 20);
    EXPECT_EQ(nameLength, 1);
    EXPECT_EQ(m_ird.SQLGetDescRecW(5, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr),
              SQL_NO_DATA);
}

TEST_F(ImplRowDescriptorTest, OnlyTheHeaderPointersCanBeSet)
{
    AddColumn(SQL_INTEGER, 0, -1, "id");
    m_ird.Populate(&m_columns);
    SQLUSMALLINT statuses[2];
    EXPECT_EQ(m_ird.SQLSetDescFieldW(0, SQL_DESC_ARRAY_STATUS_PTR, statuses, SQL_IS_POINTER), SQL_SUCCESS);
    FilledBuffer pointer;
    m_ird.GetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, pointer.data(), nullptr);
    EXPECT_EQ(pointer.As<void*>(), statuses);
    struct Row
    {
        SQLSMALLINT record, field;
    };
    for (const Row& row : {Row{1, SQL_DESC_TYPE}, Row{0, SQL_DESC_COUNT}, Row{1, SQL_DESC_MAXIMUM_SCALE}})
    {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(m_ird.SQLSetDescFieldW(row.record, row.field, Carried(1), 0), SQL_ERROR);
        EXPECT_EQ(FirstState(m_ird.GetDiagManager()), "HY016");
    }
    EXPECT_EQ(m_ird.SQLSetDescRec(1, SQL_INTEGER, 0, 4, 0, 0, nullptr, nullptr, nullptr), SQL_ERROR);
    EXPECT_EQ(FirstState(m_ird.GetDiagManager()), "HY016");
    EXPECT_THROW(m_ird.DropRecord(1), Orvane::Support::ErrorException);
}
} // namespace
