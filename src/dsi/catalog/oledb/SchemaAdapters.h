// The schema adapters that convert values while they are read: each is a table of replacement
// columns and of value rules over the wrapped catalog result's OLE DB column list.
#pragma once

#include "dsi/catalog/oledb/ColumnsMetadataAdapter.h"
#include "dsi/catalog/oledb/SchemaResultAdapter.h"
#include "support/typed_data/SqlData.h"

#include <map>
#include <span>

namespace Orvane::DSI
{
enum class SchemaValueRule : std::uint8_t
{
    kYesFlag,   // 1 when the value is "YES" (a text) or a set bit, else 0
    kRuleText,  // a foreign key's rule code as its text, unknown codes NULL
    kOleDbType, // an ODBC SQL type as an OLE DB type code, signed unless the unsigned column says so
    kPlusOne,   // a procedure type counted from 1
    kWiden,     // a small integer delivered as the 32-bit integer its column now is
};

struct SchemaConversion
{
    std::uint16_t column;
    SchemaValueRule rule;
    std::uint16_t unsignedColumn = 0; // for kOleDbType
};

class ConvertingSchemaAdapter : public SchemaResultAdapter
{
public:
    // Also needs the unsigned column of a type code that is needed.
    void SetColumnNeeded(std::uint16_t column, bool needed) override;
    bool RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override;
    // The column adapter, or the wrapped result's columns for an adapter that retypes none.
    IColumns* GetSelectColumns() override;
    void SetResult(std::unique_ptr<IResult> result) override;

protected:
    ConvertingSchemaAdapter(std::span<const SchemaReplacement> replacements,
                            std::span<const SchemaConversion> conversions);

private:
    // The whole wrapped value of the column in its buffer; false when it is NULL.
    bool ReadWrapped(std::uint16_t column);
    Support::SqlData& Buffer(std::uint16_t column) { return *m_buffers.at(column); }

    std::span<const SchemaReplacement> m_replacements;
    std::span<const SchemaConversion> m_conversions;
    // Destroyed before the wrapped result: the column adapter first, then the buffers.
    std::map<std::uint16_t, std::unique_ptr<Support::SqlData>> m_buffers;
    std::unique_ptr<ColumnsMetadataAdapter> m_columns;
};

class TablePrivilegesSchemaAdapter final : public ConvertingSchemaAdapter
{
public:
    TablePrivilegesSchemaAdapter();
};

class ColumnsSchemaAdapter final : public ConvertingSchemaAdapter
{
public:
    ColumnsSchemaAdapter();
};

class ColumnPrivilegesSchemaAdapter final : public ConvertingSchemaAdapter
{
public:
    ColumnPrivilegesSchemaAdapter();
};

class ForeignKeysSchemaAdapter final : public ConvertingSchemaAdapter
{
public:
    ForeignKeysSchemaAdapter();
};

class PrimaryKeysSchemaAdapter final : public ConvertingSchemaAdapter
{
public:
    PrimaryKeysSchemaAdapter();
};

class ProceduresSchemaAdapter final : public ConvertingSchemaAdapter
{
public:
    ProceduresSchemaAdapter();
};

class ProcedureColumnsSchemaAdapter final : public ConvertingSchemaAdapter
{
public:
    ProcedureColumnsSchemaAdapter();
};
} // namespace Orvane::DSI
