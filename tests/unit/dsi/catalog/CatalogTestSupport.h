// What the catalog tests share: the typed-data objects, a DSI tree with one statement, and the
// names of a column list.
#pragma once

#include "../../common/TestDSIObjects.h"
#include "../../support/typed_data/TypedDataTestSupport.h"
#include "dsi/catalog/DSIOutputMetadataColumn.h"
#include "dsi/results/IColumns.h"

#include <string>

namespace OrvaneTest
{
class CatalogTest : public TypedDataTest
{
protected:
    TestDSITree tree;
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

inline std::string ColumnNames(const Orvane::DSI::DSIOutputMetadataColumns& columns)
{
    std::string names;
    for (const auto& column : columns)
    {
        names += (names.empty() ? "" : ",") + column->GetName().GetAsUTF8();
    }
    return names;
}
} // namespace OrvaneTest
