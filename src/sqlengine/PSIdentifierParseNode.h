// A name: a column, table, schema, alias or type name, marked when it was written in quotes.
#pragma once

#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
class PSIdentifierParseNode : public PSParseNode
{
public:
    PSIdentifierParseNode(const Support::orvane_wstring& identifier, bool isQuoted);

    PSDataType GetDataType() const override { return PS_DT_IDENTIFIER; }
    void Accept(IParseTreeVisitor& visitor) override;
    Support::orvane_wstring ToString() const override;
    PSParseNode* CloneNode(PSNodeStore& store) const override;

    bool IsQuoted() const { return m_isQuoted; }

private:
    bool m_isQuoted;
};
} // namespace Orvane::SQLEngine
