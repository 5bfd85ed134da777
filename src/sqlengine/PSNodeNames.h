// The process-wide names of the parse tree: the two kind maps that give every non-terminal node
// its name and its SQL text, and the constant texts of data types, flags and interval kinds.
#pragma once

#include "sqlengine/PSTypes.h"
#include "support/text/orvane_wstring.h"

#include <cstddef>

namespace Orvane::SQLEngine
{
// Fills both kind maps once per process, under a lock; later calls only test them. Every parse
// calls it before it makes a node.
void InitializeNodeNameMaps();

// Builds the constant texts of the parse tree (made on first use otherwise); the library's load
// unit calls it in the SQL-engine stage of its load-time initializer.
void BuildParseTreeConstants();

// The entry of a kind in the name map and in the SQL-text map; null when the kind is absent
// (kinds 128 and 136, or maps not filled yet). The texts live until the process ends.
const Support::orvane_wstring* FindNodeName(PSNonTerminalType kind) noexcept;
const Support::orvane_wstring* FindNodeSqlText(PSNonTerminalType kind) noexcept;
std::size_t GetNodeNameMapSize() noexcept;
std::size_t GetNodeSqlTextMapSize() noexcept;

// The SQL text of a flag value; null for the values that have none.
const Support::orvane_wstring* FindFlagSqlText(PSFlagType flag) noexcept;

// "PS_DT_IDENTIFIER" ... "PS_DT_INTERVAL_DATATYPE" for data types 1 to 8; empty for the others.
const Support::orvane_wstring& GetDataTypeName(PSDataType type);

// "Year Interval" ... "Second Interval" for the interval kinds 10 to 22; null for the others.
const Support::orvane_wstring* FindIntervalLabel(PSLiteralType kind) noexcept;

// Constant texts shared by several node classes.
const Support::orvane_wstring& GetEmptyText();
const Support::orvane_wstring& GetNullText();      // "NULL"
const Support::orvane_wstring& GetParameterText(); // "?"
} // namespace Orvane::SQLEngine
