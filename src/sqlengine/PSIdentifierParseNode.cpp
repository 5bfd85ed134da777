/*
 * An identifier node holds its name either as a wide string in its base class or as a pointer and
 * length into units kept elsewhere. Reading and cloning ask HasBaseText first and fall back to the
 * stored units.
 */
#include "sqlengine/PSIdentifierParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"
#include "sqlengine/PSSqlText.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSIdentifierParseNode::PSIdentifierParseNode(const orvane_wstring& identifier, bool isQuoted)
    : m_isQuoted(isQuoted)
{
    SetStringValue(identifier);
}

PSIdentifierParseNode::PSIdentifierParseNode(std::u16string_view storedIdentifier, bool isQuoted)
    : m_isQuoted(isQuoted), m_length(static_cast<std::uint32_t>(storedIdentifier.size())),
      m_units(storedIdentifier.data())
{
}

void PSIdentifierParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitIdentifierParseNode(this);
}

std::u16string_view PSIdentifierParseNode::GetStringView() const
{
    // Does not create the wide string, which GetStringValue would do for a stored name.
    return HasBaseText() ? ViewOf(GetBaseText()) : StoredValue();
}

orvane_wstring PSIdentifierParseNode::ToString() const
{
    return GetDataTypeName(PS_DT_IDENTIFIER) + orvane_wstring(u": ") + GetStringValue();
}

PSParseNode* PSIdentifierParseNode::CloneNode(PSNodeStore& store) const
{
    if (HasBaseText())
    {
        return store.Make<PSIdentifierParseNode>(GetBaseText(), m_isQuoted);
    }
    // The units are copied into the target store, so the clone does not depend on the memory
    // behind this node's name.
    return store.Make<PSIdentifierParseNode>(store.CopyText(StoredValue()), m_isQuoted);
}
} // namespace Orvane::SQLEngine
