// What the catalog tests share: the typed-data objects, a DSI tree with one statement, and the
// names of a column list.
#pragma once

#include "../../common/TestDSIObjects.h"
#include "../../support/typed_data/TypedDataTestSupport.h"
#include "dsi/catalog/DSIOutputMetadataColumn.h"
#include "dsi/results/IColumns.h"
#include "dsi/results/IResult.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"

#include <cstring>

#include <string>

namespace OrvaneTest
{
class CatalogTest : public TypedDataTest
{
protected:
    TestDSITree tree;
    // Uses tree.connection, so it must stay declared after tree. Members are destroyed in reverse
    // order, so the statement goes before the tree that created it.
    std::unique_ptr<Orvane::DSI::IStatement> statement = tree.connection->CreateStatement();
};

// "A,B,C": the names of the columns, in order.
inline std::string ColumnNames(Orvane::DSI::IColumns& columns)
{
    std::string names;
    for (std::uint16_t i = 0; i < columns.GetColumnCount(); ++i)
    {
        names += (i == 0 ? "" : ",") + columns.GetColumn(i)->GetName().GetAsUTF8();
    }
    return names;
}

// One row of the result as "a|b|NULL".
inline std::string Row(Orvane::DSI::IResult& result)
{
    // The result must already stand on a row, as it does after a Move that returned true.
    Orvane::DSI::IColumns& columns = *result.GetSelectColumns();
    std::string row;
    for (std::uint16_t i = 0; i < columns.GetColumnCount(); ++i)
    {
        const Orvane::Support::SqlTypeMetadata* type = columns.GetColumn(i)->GetTypeMetadata();
        // A new value for each cell, so no NULL flag or length is left over from the cell before.
        auto value = Orvane::Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(type);
        result.RetrieveData(i, *value, 0, -1);
        // Stays "NULL" for a null value, and also for a non-character value whose length is not 1,
        // 2 or 4 bytes.
        std::string text = "NULL";
        if (!value->IsNull() && type->IsCharacterType())
        {
            text = Orvane::Support::orvane_wstring(value->GetBuffer(), value->GetLength(), type->GetEncoding()).GetAsUTF8();
        }
        else if (!value->IsNull() && value->GetLength() == 1)
        {
            // Read as unsigned char and widened by to_string, so a bit of 1 prints as "1" and not
            // as a control character.
            text = std::to_string(*static_cast<const unsigned char*>(value->GetBuffer()));
        }
        else if (!value->IsNull() && value->GetLength() == 2)
        {
            std::int16_t small;
            // Copied out because the buffer is untyped and need not be aligned for the integer.
            std::memcpy(&small, value->GetBuffer(), 2);
            text = std::to_string(small);
        }
        else if (!value->IsNull() && value->GetLength() == 4)
        {
            std::int32_t integer;
            std::memcpy(&integer, value->GetBuffer(), 4);
            text = std::to_string(integer);
        }
        row += (i == 0 ? "" : "|") + text;
    }
    return row;
}

// Reads from the cursor's present position and leaves it past the last row. The move comes before
// each read, so a new result starts with its first row.
inline std::vector<std::string> Rows(Orvane::DSI::IResult& result)
{
    std::vector<std::string> rows;
    while (result.Move(Orvane::DSI::kMoveNext, 0))
    {
        rows.push_back(Row(result));
    }
    return rows;
}

inline std::string ColumnNames(const Orvane::DSI::DSIOutputMetadataColumns& columns)
{
    std::string names;
    for (const auto& column : columns)
    {
        // Separates by whether text was already written, since this loop has no index.
        names += (names.empty() ? "" : ",") + column->GetName().GetAsUTF8();
    }
    return names;
}
} // namespace OrvaneTest
