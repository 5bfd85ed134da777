// An interval literal: its value text (sign included, no quotes), its kind and its precisions.
#pragma once

#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
class PSIntervalLiteralParseNode final : public PSParseNode
{
public:
    PSIntervalLiteralParseNode(PSLiteralType kind, const Support::orvane_wstring& value,
                               std::uint32_t leadingPrecision, std::uint32_t fractionalPrecision);

    PSDataType GetDataType() const override { return PS_DT_INTERVAL_LITERAL; }
    void Accept(IParseTreeVisitor& visitor) override;
    // The interval kind, PS_LT_INTERVAL_YEAR to PS_LT_INTERVAL_SECOND.
    PSLiteralType GetLiteralType() const override { return m_kind; }
    Support::orvane_wstring ToString() const override;
    PSParseNode* CloneNode(PSNodeStore& store) const override;

    std::uint32_t GetLeadingPrecision() const { return m_leadingPrecision; }
    std::uint32_t GetFractionalSecondsPrecision() const { return m_fractionalPrecision; }

private:
    PSLiteralType m_kind;
    std::uint32_t m_leadingPrecision;
    std::uint32_t m_fractionalPrecision;
};
} // namespace Orvane::SQLEngine
