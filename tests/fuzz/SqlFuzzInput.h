// One fuzz input: the bytes as an SQL statement through the scanner, the parser and both
// generators. Every failure must be an ErrorException (a diagnostic); anything else escapes and
// is a finding. The first byte, when it is a control byte, picks tighter connection limits so
// that the limit checks are fuzzed too.
#pragma once

#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSParseTree.h"
#include "sqlengine/PSParseTreeBuilder.h"
#include "sqlengine/PSParserLimits.h"
#include "sqlengine/PSSql92Generator.h"
#include "support/exceptions/ErrorException.h"
#include "vazedez/engine/QNSql92Generator.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvane::SQLEngine::Fuzzing
{
inline void SetLimits(std::uint8_t choice, PSParserLimits& limits)
{
    limits.m_maxIdentifierLength = (choice & 1) != 0 ? 8 : 255;
    limits.m_maxColumnsInSelect = (choice & 2) != 0 ? 3 : 0;
    limits.m_maxTablesInSelect = (choice & 2) != 0 ? 2 : 0;
    limits.m_maxColumnNameLength = (choice & 4) != 0 ? 4 : 0;
    limits.m_maxCharLiteralLength = (choice & 4) != 0 ? 6 : 0;
    limits.m_maxColumnsInGroupBy = (choice & 8) != 0 ? 1 : 0;
    limits.m_maxColumnsInOrderBy = (choice & 8) != 0 ? 1 : 0;
    limits.m_maxStatementLength = (choice & 16) != 0 ? 64 : 0;
    if ((choice & 16) != 0)
    {
        limits.m_reservedKeywordText = Support::orvane_wstring(u"UPSERT,INSTR,LPAD,X");
        limits.BuildReservedKeywords();
    }
}

inline void FuzzSqlOnce(const std::uint8_t* data, std::size_t size)
{
    InitializeNodeNameMaps();
    PSParserLimits limits;
    if (size > 0 && data[0] < 0x20 && data[0] != '\t' && data[0] != '\n' && data[0] != '\r')
    {
        SetLimits(data[0], limits);
        ++data;
        --size;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<PSParseTree> tree;
    try
    {
        PSParseTreeBuilder builder(&limits, Support::orvane_wstring::FromUTF8(text));
        tree = builder.Parse();
    }
    catch (const Support::ErrorException&)
    {
        return;
    }
    if (tree == nullptr)
    {
        return;
    }
    for (const bool limitAtEnd : {false, true})
    {
        try
        {
            PSSql92Generator generator(true, limitAtEnd);
            generator.GenerateSql(tree->GetRoot());
        }
        catch (const Support::ErrorException&)
        {
        }
    }
    try
    {
        Vazedez::QNSql92Generator generator(tree->GetRoot(), true, true);
        generator.GenerateSql(tree->GetRoot());
    }
    catch (const Support::ErrorException&)
    {
    }
}
} // namespace Orvane::SQLEngine::Fuzzing
