#include "vazedez/engine/QNSql92Generator.h"

#include "sqlengine/PSErrors.h"
#include "sqlengine/PSIdentifierParseNode.h"
#include "sqlengine/PSNonTerminalParseNode.h"

namespace Orvane::Vazedez
{
using namespace SQLEngine;

namespace
{
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Whether the opening parenthesis at the start of the text is closed by its last character, so
// that the two enclose the whole text. "(a) EXCEPT (b)" starts and ends with parentheses that do
// not. Quoted names and character literals are skipped.
bool IsEnclosedInParentheses(std::u16string_view text)
{
    if (text.size() < 2 || text.front() != u'(' || text.back() != u')')
    {
        return false;
    }
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c == u'\'' || c == u'"')
        {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::u16string_view::npos)
            {
                return false;
            }
            i = close;
        }
        else if (c == u'(')
        {
            ++depth;
        }
        else if (c == u')' && --depth == 0)
        {
            return i == text.size() - 1;
        }
    }
    return false;
}

// A SELECT with a row limit or an ORDER BY: its parentheses keep the limit or the ordering to it.
bool CarriesRowLimitOrOrdering(PSParseNode* operand)
{
    if (operand->GetDataType() != PS_DT_NONTERMINAL)
    {
        return false;
    }
    const PSNonTerminalType kind = operand->GetNonTerminalType();
    return kind == PS_NT_SORTED_SELECT_STATEMENT ||
           (kind == PS_NT_SELECT_STATEMENT && operand->GetChild(1)->GetDataType() != PS_DT_NULL);
}
} // namespace

QNSql92Generator::QNSql92Generator(PSParseNode* root, bool firstOption, bool limitAtEnd)
    : PSSql92Generator(firstOption, limitAtEnd), m_root(root)
{
}

const PSParseNode* QNSql92Generator::FindParent(const PSParseNode* node, const PSParseNode* metUnder)
{
    if (m_root != nullptr && GetGenerationRoot() == m_root)
    {
        return metUnder;
    }
    if (m_parents == nullptr)
    {
        m_parents = std::make_unique<QNParentMap>(m_root);
    }
    return m_parents->Find(node);
}

bool QNSql92Generator::HasParentOfKind(const PSParseNode* parent, PSNonTerminalType kind,
                                       PSNonTerminalType other) const
{
    // A node without a parent (the root, or a node outside the tree given at construction) keeps
    // its parentheses.
    if (parent == nullptr)
    {
        return false;
    }
    const PSNonTerminalType parentKind = parent->GetNonTerminalType();
    return parentKind == kind || parentKind == other;
}

PSInfixParts QNSql92Generator::GetInfixParts(PSParseNode* node, const PSParseNode* parent)
{
    switch (node->GetNonTerminalType())
    {
    case PS_NT_AND:
        return HasParentOfKind(FindParent(node, parent), PS_NT_AND, PS_NT_OR)
                   ? PSInfixParts{u"", u"AND", u""}
                   : PSInfixParts{u"(", u"AND", u")"};
    case PS_NT_OR:
        return HasParentOfKind(FindParent(node, parent), PS_NT_OR, PS_NT_OR)
                   ? PSInfixParts{u"", u"OR", u""}
                   : PSInfixParts{u"(", u"OR", u")"};
    case PS_NT_CROSS_JOIN:
        return {u"(", u",", u")"};
    case PS_NT_CONCAT_SIGN:
        return {u"", u"||", u""};
    case PS_NT_UNION:
        return SetOperationParts({u"", u"UNION", u""}, parent);
    case PS_NT_UNION_ALL:
        return SetOperationParts({u"", u"UNION ALL", u""}, parent);
    default:
        return PSSql92Generator::GetInfixParts(node, parent);
    }
}

void QNSql92Generator::GenerateTableReferenceList(PSParseNode* node, PSSqlText& out)
{
    CheckKind(node, PS_NT_TABLE_REFERENCE_LIST);
    RenderChildren(node, u" , ", out);
}

void QNSql92Generator::RenderUnwrapped(PSParseNode* operand, PSSqlText& out)
{
    const std::size_t start = out.Size();
    Render(operand, out);
    while (out.Size() > start && IsWhiteSpace(out.At(out.Size() - 1)))
    {
        out.PopBack();
    }
    std::size_t lead = start;
    while (lead < out.Size() && IsWhiteSpace(out.At(lead)))
    {
        ++lead;
    }
    // Only the parentheses of a plain operand go: those around a SELECT with its own LIMIT or
    // ORDER BY keep the limit to it, and a pair must enclose the whole operand.
    if (!CarriesRowLimitOrOrdering(operand) && IsEnclosedInParentheses(out.View(lead)))
    {
        out.PopBack();
        ++lead;
    }
    out.Erase(start, lead - start);
}

void QNSql92Generator::RenderOperand(PSNonTerminalType kind, PSParseNode* operand, PSSqlText& out)
{
    if (kind == PS_NT_UNION || kind == PS_NT_UNION_ALL)
    {
        RenderUnwrapped(operand, out);
        return;
    }
    Render(operand, out);
}

void QNSql92Generator::GenerateIdentifier(PSParseNode* node, PSSqlText& out)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    if (node->GetDataType() == PS_DT_IDENTIFIER && static_cast<PSIdentifierParseNode*>(node)->IsQuoted())
    {
        out.AppendQuoted(node->GetStringView(), u'"');
        return;
    }
    out.Append(node->GetStringView());
}
} // namespace Orvane::Vazedez
