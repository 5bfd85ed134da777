/*
 * An interval literal node carries its value text unchanged, with the interval kind and precisions
 * stored beside it. The precisions are never worked into the text; they are only kept, returned
 * and passed on to clones.
 */
#include "sqlengine/PSIntervalLiteralParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSIntervalLiteralParseNode::PSIntervalLiteralParseNode(PSLiteralType kind, const orvane_wstring& value,
                                                       std::uint32_t leadingPrecision,
                                                       std::uint32_t fractionalPrecision)
    : m_kind(kind), m_leadingPrecision(leadingPrecision), m_fractionalPrecision(fractionalPrecision)
{
    SetStringValue(value);
}

void PSIntervalLiteralParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitIntervalLiteralParseNode(this);
}

orvane_wstring PSIntervalLiteralParseNode::ToString() const
{
    orvane_wstring text = GetDataTypeName(PS_DT_INTERVAL_LITERAL) + orvane_wstring(u": ") + GetStringValue() +
                          orvane_wstring(u"; ");
    // The value "-5" of kind PS_LT_INTERVAL_YEAR ends in ": -5; Year Interval". A kind outside the
    // interval range has no label, and the text then stops after "; ".
    if (const orvane_wstring* label = FindIntervalLabel(m_kind))
    {
        text += *label;
    }
    return text;
}

PSParseNode* PSIntervalLiteralParseNode::CloneNode(PSNodeStore& store) const
{
    // The constructor always sets the base text, so it is read here without asking HasBaseText.
    return store.Make<PSIntervalLiteralParseNode>(m_kind, GetBaseText(), m_leadingPrecision,
                                                  m_fractionalPrecision);
}
} // namespace Orvane::SQLEngine
