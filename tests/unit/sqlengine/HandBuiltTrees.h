// A fixture for tests of the generators on trees the parser does not make: it makes nodes
// through a builder, which owns them.
#pragma once

#include "SqlEngineTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace Orvane::SQLEngine::Testing
{
class HandBuiltTrees : public testing::Test
{
protected:
    void SetUp() override { InitializeNodeNameMaps(); }

    PSParseNode* NT(PSNonTerminalType kind, std::initializer_list<PSParseNode*> children = {})
    {
        return m_builder.MakeNode(kind, children);
    }
    PSParseNode* Id(const char* text, bool quoted = false)
    {
        return m_builder.MakeIdentifierNode(text, quoted);
    }
    PSParseNode* Lit(const char* text, PSLiteralType type = PS_LT_USINT)
    {
        return m_builder.MakeLiteralNode(text, type);
    }
    PSParseNode* Null() { return m_builder.MakeNullNode(); }
    PSParseNode* Column(const char* name)
    {
        return NT(PS_NT_COLUMN_REFERENCE, {Null(), Null(), Null(), Id(name)});
    }

    // The key (with the operation of an InvalidOperation) of the failure of generate, or its text.
    static std::string Outcome(const std::function<std::string()>& generate)
    {
        try
        {
            return generate();
        }
        catch (const Support::ErrorException& e)
        {
            std::string text = "! " + Key(e);
            const std::vector<std::string> parameters = Parameters(e);
            if (Key(e) == "InvalidOperation")
            {
                text += " " + parameters.at(0);
            }
            return text;
        }
    }
    // The same for the SQL-92 text of the node.
    static std::string Outcome(PSParseNode* node)
    {
        return Outcome([node] { return GenerateSql92(node, false); });
    }

    PSParserLimits m_limits;
    PSParseTreeBuilder m_builder{&m_limits, Support::orvane_wstring(u"")};
    PSNodeStore m_nodes;
};
} // namespace Orvane::SQLEngine::Testing
