// The name of a called function.
#pragma once

#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
// A leaf that holds just the called function's name, set at construction and not changed
// afterwards. GetStringValue returns a reference into the node, so it must not be used once the
// node is gone.
class PSScalarOrAggrFnParseNode final : public PSParseNode
{
public:
    explicit PSScalarOrAggrFnParseNode(const Support::orvane_wstring& functionName);

    PSDataType GetDataType() const override { return PS_DT_SCALARORAGGRFN; }
    void Accept(IParseTreeVisitor& visitor) override;
    Support::orvane_wstring ToString() const override;
    // The function name.
    const Support::orvane_wstring& GetStringValue() const override { return m_functionName; }
    PSParseNode* CloneNode(PSNodeStore& store) const override;

private:
    Support::orvane_wstring m_functionName;
};
} // namespace Orvane::SQLEngine
