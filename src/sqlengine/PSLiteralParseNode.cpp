/*
 * A literal node keeps its text either as a wide string in the base class or as a view of units
 * stored outside the node. Reading and cloning prefer the wide string when there is one. The text
 * is not interpreted here; the literal type travels beside it.
 */
#include "sqlengine/PSLiteralParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"
#include "sqlengine/PSSqlText.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSLiteralParseNode::PSLiteralParseNode(const orvane_wstring& text, PSLiteralType type) : m_type(type)
{
    SetStringValue(text);
}

// Only the pointer and length are kept, so the units must stay in place while the node is used.
PSLiteralParseNode::PSLiteralParseNode(std::u16string_view storedText, PSLiteralType type)
    : m_type(type), m_length(static_cast<std::uint32_t>(storedText.size())), m_units(storedText.data())
{
}

void PSLiteralParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitLiteralParseNode(this);
}

std::u16string_view PSLiteralParseNode::GetStringView() const
{
    return HasBaseText() ? ViewOf(GetBaseText()) : StoredValue();
}

orvane_wstring PSLiteralParseNode::ToString() const
{
    return GetDataTypeName(PS_DT_LITERAL) + orvane_wstring(u": ") + GetStringValue();
}

PSParseNode* PSLiteralParseNode::CloneNode(PSNodeStore& store) const
{
    if (HasBaseText())
    {
        return store.Make<PSLiteralParseNode>(GetBaseText(), m_type);
    }
    // A fresh copy in the target store frees the clone from the lifetime of the original units.
    return store.Make<PSLiteralParseNode>(store.CopyText(StoredValue()), m_type);
}
} // namespace Orvane::SQLEngine
