/*
 * Turns the cells of a wrapped catalog result into their OLE DB form while a client reads them.
 * Constant tables say which columns get a new description and which values need a rule, and the
 * final adapters just hand their tables to ConvertingSchemaAdapter. SetResult has to come first:
 * it takes the result, lays the new descriptions over its columns and makes a buffer for each
 * column a rule reads. RetrieveData then finds the rule, reads the wrapped value into its buffer
 * and writes the converted value to the caller's target. Columns without a rule go straight
 * through.
 */
#include "dsi/catalog/oledb/SchemaAdapters.h"

#include "dsi/results/DSITypeUtilities.h"
#include "dsi/results/IColumn.h"
#include "support/OdbcTypes.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::DSI
{
using Support::orvane_wstring;
using Support::SqlData;
using Rule = SchemaValueRule;

namespace
{
// The OLE DB column lists of the tables (indices into them).
constexpr SchemaReplacement kTablePrivilegesColumns[] = {{6, u"IS_GRANTABLE", SQL_BIT, false, 0}};
constexpr SchemaConversion kTablePrivilegesRules[] = {{6, Rule::kYesFlag}};

constexpr SchemaReplacement kColumnPrivilegesColumns[] = {{9, u"IS_GRANTABLE", SQL_BIT, false, 0}};
constexpr SchemaConversion kColumnPrivilegesRules[] = {{9, Rule::kYesFlag}};

constexpr SchemaReplacement kForeignKeysColumns[] = {{12, u"ORDINAL", SQL_INTEGER, true, 0},
                                                     {13, u"UPDATE_RULE", SQL_WVARCHAR, false, 1},
                                                     {14, u"DELETE_RULE", SQL_WVARCHAR, false, 1}};
// Column 12 is widened because the table above now declares it SQL_INTEGER; 13 and 14 turn from
// codes into the text their SQL_WVARCHAR columns announce.
constexpr SchemaConversion kForeignKeysRules[] = {
    {12, Rule::kWiden}, {13, Rule::kRuleText}, {14, Rule::kRuleText}};

constexpr SchemaReplacement kPrimaryKeysColumns[] = {{6, u"ORDINAL", SQL_INTEGER, true, 0}};
constexpr SchemaConversion kPrimaryKeysRules[] = {{6, Rule::kWiden}};

constexpr SchemaReplacement kColumnsColumns[] = {{6, u"ORDINAL_POSITION", SQL_INTEGER, true, 1},
                                                 {10, u"IS_NULLABLE", SQL_BIT, false, 0},
                                                 {11, u"DATA_TYPE", SQL_SMALLINT, true, 0},
                                                 {14, u"CHARACTER_OCTET_LENGTH", SQL_INTEGER, true, 1},
                                                 {15, u"NUMERIC_PRECISION", SQL_SMALLINT, true, 1}};
// Columns 6, 14 and 15 have a new description but no rule, so the wrapped result writes their
// values directly into the caller's target. The 28 is the column that tells whether the type in
// column 11 is unsigned.
constexpr SchemaConversion kColumnsRules[] = {{10, Rule::kYesFlag}, {11, Rule::kOleDbType, 28}};

constexpr SchemaReplacement kProcedureColumnsColumns[] = {{7, u"ORDINAL_POSITION", SQL_INTEGER, true, 1},
                                                          {8, u"IS_NULLABLE", SQL_BIT, false, 0},
                                                          {9, u"DATA_TYPE", SQL_SMALLINT, true, 0},
                                                          {12, u"CHARACTER_OCTET_LENGTH", SQL_INTEGER, true, 0},
                                                          {13, u"NUMERIC_PRECISION", SQL_INTEGER, true, 0}};
constexpr SchemaConversion kProcedureColumnsRules[] = {{8, Rule::kYesFlag}, {9, Rule::kOleDbType, 16}};

// No column is retyped for procedures, so this table has no replacement list beside it and the
// wrapped columns are shown as they are.
constexpr SchemaConversion kProceduresRules[] = {{3, Rule::kPlusOne}};

// SQL_CASCADE is 0 in ODBC, so a zero code is a real rule and a NULL must be ruled out before the
// call. A null return makes RetrieveData deliver NULL.
const char16_t* RuleText(std::int64_t code)
{
    switch (code)
    {
    case SQL_CASCADE:
        return u"CASCADE";
    case SQL_SET_NULL:
        return u"SET NULL";
    case SQL_NO_ACTION:
        return u"NO ACTION";
    case SQL_SET_DEFAULT:
        return u"SET DEFAULT";
    default:
        return nullptr;
    }
}

// The integer reader comes in as a pointer because ReadInteger is a protected member of the
// adapter base, which this free function cannot name.
bool IsYes(SqlData& value, std::int64_t (*readInteger)(SqlData&))
{
    if (value.GetBuffer() == nullptr)
    {
        return false;
    }
    const Support::SqlTypeMetadata* metadata = value.GetMetadata();
    if (metadata != nullptr && metadata->IsCharacterType())
    {
        return orvane_wstring(value.GetBuffer(), value.GetLength(), metadata->GetEncoding()) == orvane_wstring(u"YES");
    }
    return readInteger(value) != 0; // a bit (or a number) says it itself
}
} // namespace

// The spans are kept without copying the tables, so the arrays behind them must outlive the
// adapter; the constants above last for the whole program.
ConvertingSchemaAdapter::ConvertingSchemaAdapter(std::span<const SchemaReplacement> replacements,
                                                 std::span<const SchemaConversion> conversions)
    : m_replacements(replacements), m_conversions(conversions)
{
}

void ConvertingSchemaAdapter::SetResult(std::unique_ptr<IResult> result)
{
    // The column adapter was built on the old result's columns, so it and the buffers go before
    // Wrap deletes that result.
    m_columns.reset();
    m_buffers.clear();
    Wrap(std::move(result));
    IColumns* wrapped = Wrapped().GetSelectColumns();
    if (wrapped == nullptr)
    {
        ORVANE_THROW(Support::InvalidOperationException(
            Support::kDsiComponent, Support::SupportError(Support::SI_ERR_INVALID_OPR),
            {orvane_wstring("ConvertingSchemaAdapter::SetResult"), orvane_wstring("dsi/catalog/oledb/SchemaAdapters.cpp"),
             Support::NumberConverter::ConvertInt32ToWString(__LINE__)}));
    }
    if (!m_replacements.empty())
    {
        m_columns = std::make_unique<ColumnsMetadataAdapter>(*wrapped);
        m_columns->SetColumns(m_replacements);
    }
    Support::SqlDataFactory& values = Support::TypedDataGlobals::GetSqlDataFactory();
    const auto addBuffer = [&](std::uint16_t column) {
        // The buffer takes the wrapped column's own type, not the replacement's, because the
        // wrapped result fills it and the rule converts afterwards.
        m_buffers[column] = values.CreateNewSqlData(wrapped->GetColumn(column)->GetTypeMetadata());
    };
    for (const SchemaConversion& conversion : m_conversions)
    {
        addBuffer(conversion.column);
        if (conversion.rule == Rule::kOleDbType)
        {
            // The unsigned column needs a buffer even though it has no rule of its own; without
            // one, Buffer would throw from at(). For kColumnsRules the buffers are 10, 11 and 28.
            addBuffer(conversion.unsignedColumn);
        }
    }
}

IColumns* ConvertingSchemaAdapter::GetSelectColumns()
{
    return m_columns ? static_cast<IColumns*>(m_columns.get()) : Wrapped().GetSelectColumns();
}

void ConvertingSchemaAdapter::SetColumnNeeded(std::uint16_t column, bool needed)
{
    for (const SchemaConversion& conversion : m_conversions)
    {
        if (needed && conversion.column == column && conversion.rule == Rule::kOleDbType)
        {
            // The client asks for the type code alone and does not know that it depends on a
            // second column: needing 11 in kColumnsRules also requests 28 from the wrapped result.
            Wrapped().SetColumnNeeded(conversion.unsignedColumn, true);
        }
    }
    Wrapped().SetColumnNeeded(column, needed);
}

bool ConvertingSchemaAdapter::ReadWrapped(std::uint16_t column)
{
    SqlData& buffer = Buffer(column);
    // The buffer is reused from row to row, so a NULL left by an earlier row is cleared before the
    // read.
    buffer.SetNull(false);
    Wrapped().RetrieveData(column, buffer, 0, kRetrieveAll);
    return !buffer.IsNull();
}

bool ConvertingSchemaAdapter::RetrieveData(std::uint16_t column, SqlData& target, std::int64_t offset,
                                           std::int64_t maxSize)
{
    const SchemaConversion* conversion = nullptr;
    for (const SchemaConversion& candidate : m_conversions)
    {
        conversion = candidate.column == column ? &candidate : conversion;
    }
    if (conversion == nullptr)
    {
        return Wrapped().RetrieveData(column, target, offset, maxSize);
    }
    // The wrapped value is read whole whatever offset the caller passes, since an offset into the
    // converted value means nothing in the source value.
    if (!ReadWrapped(column))
    {
        target.SetNull(true);
        return false;
    }
    SqlData& value = Buffer(column);
    switch (conversion->rule)
    {
    case Rule::kYesFlag:
        return DSITypeUtilities::CopyFixedToSqlData(static_cast<std::uint8_t>(IsYes(value, &ReadInteger) ? 1 : 0),
                                                    target);
    case Rule::kRuleText:
    {
        const char16_t* text = RuleText(ReadInteger(value));
        if (text == nullptr)
        {
            target.SetNull(true);
            return false;
        }
        // Offset and maxSize apply to the text, not to the code it came from, so a client can
        // fetch "SET DEFAULT" in pieces. The fixed-size results of the other rules are written
        // whole.
        return DSITypeUtilities::CopyWideStringToSqlData(orvane_wstring(text), target, offset, maxSize);
    }
    case Rule::kOleDbType:
    {
        const std::int64_t sqlType = ReadInteger(value);
        // A NULL in the unsigned column counts as signed. The second read uses another buffer, so
        // it leaves the type code's buffer alone.
        const bool isUnsigned = ReadWrapped(conversion->unsignedColumn) && ReadInteger(Buffer(conversion->unsignedColumn)) != 0;
        // The range is checked before the cast to 16 bits: 65532 would otherwise wrap to -4 and
        // pass for a real type. Anything outside the range gives code 0.
        const std::uint16_t oleDbType =
            sqlType >= -11 && sqlType <= 113
                ? Support::SqlTypeUtilities::GetDBTypeForSqlType(static_cast<std::int16_t>(sqlType), isUnsigned)
                : 0;
        return DSITypeUtilities::CopyFixedToSqlData(oleDbType, target);
    }
    case Rule::kPlusOne:
        // For example, 0 becomes 1 and 2 becomes 3, delivered as a 16-bit integer.
        return DSITypeUtilities::CopyFixedToSqlData(static_cast<std::int16_t>(ReadInteger(value) + 1), target);
    case Rule::kWiden:
        return DSITypeUtilities::CopyFixedToSqlData(static_cast<std::int32_t>(ReadInteger(value)), target);
    }
    return false;
}

TablePrivilegesSchemaAdapter::TablePrivilegesSchemaAdapter()
    : ConvertingSchemaAdapter(kTablePrivilegesColumns, kTablePrivilegesRules)
{
}

ColumnsSchemaAdapter::ColumnsSchemaAdapter() : ConvertingSchemaAdapter(kColumnsColumns, kColumnsRules) {}

ColumnPrivilegesSchemaAdapter::ColumnPrivilegesSchemaAdapter()
    : ConvertingSchemaAdapter(kColumnPrivilegesColumns, kColumnPrivilegesRules)
{
}

ForeignKeysSchemaAdapter::ForeignKeysSchemaAdapter() : ConvertingSchemaAdapter(kForeignKeysColumns, kForeignKeysRules)
{
}

PrimaryKeysSchemaAdapter::PrimaryKeysSchemaAdapter() : ConvertingSchemaAdapter(kPrimaryKeysColumns, kPrimaryKeysRules)
{
}

ProceduresSchemaAdapter::ProceduresSchemaAdapter() : ConvertingSchemaAdapter({}, kProceduresRules) {}

ProcedureColumnsSchemaAdapter::ProcedureColumnsSchemaAdapter()
    : ConvertingSchemaAdapter(kProcedureColumnsColumns, kProcedureColumnsRules)
{
}
} // namespace Orvane::DSI
