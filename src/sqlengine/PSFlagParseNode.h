// A marker such as DISTINCT, ASC, NOT or "*", with the kind of construct it belongs to.
#pragma once

#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
class PSFlagParseNode final : public PSParseNode
{
public:
    PSFlagParseNode(PSNonTerminalType ownerKind, PSFlagType flag);

    PSDataType GetDataType() const override { return PS_DT_FLAG; }
    void Accept(IParseTreeVisitor& visitor) override;
    PSFlagType GetFlagValue() const override { return m_flag; }
    // The owner kind.
    PSNonTerminalType GetNonTerminalType() const override { return m_ownerKind; }
    Support::orvane_wstring ToString() const override;
    // The flag's SQL text; throws SEInvalidArgumentException for a flag that has none.
    const Support::orvane_wstring& GetStringValue() const override;
    PSParseNode* CloneNode(PSNodeStore& store) const override;

private:
    PSFlagType m_flag;
    PSNonTerminalType m_ownerKind;
};
} // namespace Orvane::SQLEngine
