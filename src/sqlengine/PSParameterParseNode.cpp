/*
 * Implements the parameter marker, whose number and default flag are set once by the constructor.
 * The SQL text is the same constant for each marker; the number appears in ToString.
 */
#include "sqlengine/PSParameterParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"
#include "support/numbers/NumberConverter.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSParameterParseNode::PSParameterParseNode(std::int16_t number, bool isDefault)
    : m_number(number), m_isDefault(isDefault)
{
}

void PSParameterParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitParameterParseNode(this);
}

orvane_wstring PSParameterParseNode::ToString() const
{
    // The number is shown as an unsigned 16-bit value, so the default marker -1 reads 65535.
    return GetDataTypeName(PS_DT_PARAMETER) + orvane_wstring(u": ") +
           Support::NumberConverter::ConvertUInt16ToWString(static_cast<std::uint16_t>(m_number));
}

const orvane_wstring& PSParameterParseNode::GetStringValue() const
{
    return GetParameterText();
}

PSParseNode* PSParameterParseNode::CloneNode(PSNodeStore& store) const
{
    // Number and flag have no setters and so go through the constructor, while a text stored in
    // the base has to be copied separately.
    auto copy = store.Make<PSParameterParseNode>(m_number, m_isDefault);
    copy->CopyBaseText(*this);
    return copy;
}
} // namespace Orvane::SQLEngine
