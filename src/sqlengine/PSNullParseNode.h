// The placeholder of an optional element that the statement leaves out, so that every
// non-terminal of a kind has its children at fixed positions.
#pragma once

#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
class PSNullParseNode final : public PSParseNode
{
public:
    PSNullParseNode() = default;

    PSDataType GetDataType() const override { return PS_DT_NULL; }
    void Accept(IParseTreeVisitor& visitor) override;
    Support::orvane_wstring ToString() const override;
    // "NULL".
    const Support::orvane_wstring& GetStringValue() const override;
    // The store's shared placeholder.
    PSParseNode* CloneNode(PSNodeStore& store) const override;
};
} // namespace Orvane::SQLEngine
