// Shared helpers of the SQL-engine tests: parsing with a limits record, a compact text dump of a
// parse tree, generating SQL-92 text, and reading an exception's key and parameters.
#pragma once

#include "sqlengine/PSIdentifierParseNode.h"
#include "sqlengine/PSIntervalDataTypeParseNode.h"
#include "sqlengine/PSIntervalLiteralParseNode.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNonTerminalParseNode.h"
#include "sqlengine/PSParameterParseNode.h"
#include "sqlengine/PSParseTree.h"
#include "sqlengine/PSParseTreeBuilder.h"
#include "sqlengine/PSParserLimits.h"
#include "sqlengine/PSSql92Generator.h"
#include "support/exceptions/ErrorException.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvane::SQLEngine::Testing
{
// Goes through a builder that is gone when this returns, while the caller owns the tree. The
// limits are passed by pointer, so the record must last through the call. A refused statement
// leaves as the exception that Key and Parameters read.
inline std::unique_ptr<PSParseTree> Parse(const std::string& sql, PSParserLimits& limits)
{
    // Done on each call, so a test needs no set-up of its own before it parses and dumps; tests
    // that build nodes by hand do it in their fixture.
    InitializeNodeNameMaps();
    PSParseTreeBuilder builder(&limits, Support::orvane_wstring::FromUTF8(sql));
    return builder.Parse();
}

// Parses under the limits of a default-constructed record. That record ends with this call, before
// the caller uses the tree.
inline std::unique_ptr<PSParseTree> Parse(const std::string& sql)
{
    PSParserLimits limits;
    return Parse(sql, limits);
}

// The flag's number is the index into the table, so the entries must stay in the order of
// PSFlagType. The entries "16" and "22" hold their own positions, which keeps the names after them
// in place.
inline std::string FlagName(PSFlagType flag)
{
    static const char* const names[] = {
        "ALL",    "ALL_PRIVILEGES", "AND",          "ANY",    "AS",       "ASC",      "CASCADE", "DEFAULT",
        "DELETE", "DESC",           "DISTINCT",     "IS",     "NOT",      "NOT_NULL", "NULL",    "OR",
        "16",     "PRIMARY_KEY",    "RETURN_VALUE", "PUBLIC", "RESTRICT", "SELECT",   "22",      "STAR",
        "UNIQUE", "USAGE",          "USER",
    };
    const auto index = static_cast<std::size_t>(flag);
    // Index 10 gives DISTINCT; 27, one past the last entry, gives "27" instead of reading outside
    // the table.
    return index < std::size(names) ? names[index] : std::to_string(index);
}

// These short names are part of the dump format, so changing one breaks the golden records that
// contain it.
inline std::string LiteralTypeName(PSLiteralType type)
{
    switch (type)
    {
    case PS_LT_APPROXNUM:
        return "approx";
    case PS_LT_CHARSTR:
        return "str";
    case PS_LT_KEYWORD:
        return "kw";
    case PS_LT_DATE:
        return "date";
    case PS_LT_DECIMAL:
        return "dec";
    case PS_LT_GUID:
        return "guid";
    case PS_LT_TIME:
        return "time";
    case PS_LT_TIMESTAMP:
        return "ts";
    case PS_LT_USINT:
        return "usint";
    case PS_LT_NULL:
        return "null";
    default:
        // A type without a short name shows its number, so it still differs from the others in a
        // dump.
        return "lit" + std::to_string(type);
    }
}

// NT: KIND(child, ...) without the PS_NT_ prefix; NULL placeholder: NULL; identifier: name, or
// "name" when quoted; flag: #NAME; function name: fn:NAME; literal: type:text; parameter: ?n or
// ?default; interval literal: interval<kind>[value|leading|fractional]; interval data type:
// {its SQL text}.
inline std::string Dump(PSParseNode* node)
{
    // Flags are dumped by value: some have no text.
    const std::string text = node->GetDataType() == PS_DT_FLAG ? "" : node->GetStringValue().GetAsUTF8();
    switch (node->GetDataType())
    {
    case PS_DT_NONTERMINAL:
    {
        // Six is the length of "PS_NT_": PS_NT_WHERE_CLAUSE becomes WHERE_CLAUSE. A name shorter
        // than that would make substr throw.
        std::string dump = static_cast<PSNonTerminalParseNode*>(node)->GetName().GetAsUTF8().substr(6) + "(";
        for (std::uint32_t i = 0; i < node->GetChildCount(); ++i)
        {
            // Each child is dumped by recursion, in order, with the separator before all but the
            // first. A node without children gives KIND().
            dump += (i > 0 ? ", " : "") + Dump(node->GetChild(i));
        }
        return dump + ")";
    }
    case PS_DT_NULL:
        return "NULL";
    case PS_DT_IDENTIFIER:
        // A quote inside the name is not doubled here, unlike in the generated SQL.
        return static_cast<PSIdentifierParseNode*>(node)->IsQuoted() ? "\"" + text + "\"" : text;
    case PS_DT_FLAG:
        return "#" + FlagName(node->GetFlagValue());
    case PS_DT_SCALARORAGGRFN:
        return "fn:" + text;
    case PS_DT_LITERAL:
        return LiteralTypeName(node->GetLiteralType()) + ":" + text;
    case PS_DT_PARAMETER:
    {
        const auto* parameter = static_cast<PSParameterParseNode*>(node);
        return parameter->IsDefaultParameter() ? "?default"
                                               : "?" + std::to_string(parameter->GetParameterNumber());
    }
    case PS_DT_INTERVAL_LITERAL:
    {
        const auto* interval = static_cast<PSIntervalLiteralParseNode*>(node);
        // The kind is printed as its number, not through LiteralTypeName. Precisions 2 and 6 end
        // the dump with |2|6].
        return "interval" + std::to_string(interval->GetLiteralType()) + "[" + text + "|" +
               std::to_string(interval->GetLeadingPrecision()) + "|" +
               std::to_string(interval->GetFractionalSecondsPrecision()) + "]";
    }
    case PS_DT_INTERVAL_DATATYPE:
        return "{" + text + "}";
    }
    // A data type without a case above gives a bare "?", which no parameter does, since its mark
    // is followed by a number or "default".
    return "?";
}

// Makes a new generator for each call, so no state passes between two texts of one tree. With
// limitAtEnd the row limit is written as LIMIT at the end, otherwise as TOP after SELECT.
inline std::string GenerateSql92(PSParseNode* root, bool limitAtEnd = false)
{
    PSSql92Generator generator(true, limitAtEnd);
    return generator.GenerateSql(root).GetAsUTF8();
}

inline std::string Key(const Support::ErrorException& e)
{
    return e.GetMessageKeyOrText().GetAsUTF8();
}

// Keeps the order of the exception's parameters, because tests pick them by position.
inline std::vector<std::string> Parameters(const Support::ErrorException& e)
{
    std::vector<std::string> parameters;
    for (const Support::orvane_wstring& parameter : e.GetMessageParameters())
    {
        parameters.push_back(parameter.GetAsUTF8());
    }
    return parameters;
}
} // namespace Orvane::SQLEngine::Testing
